/*
 * Copies the stored AppSettings into the CommProperties of the instrument and auxiliary
 * InstrumentPort objects, and orders the closing and reopening of both ports. Each apply function
 * reads the port's current properties, overwrites the fields the settings own and writes the whole
 * set back, so fields not named here keep their values. ReopenAfterCommParams applies and opens
 * the instrument port before the auxiliary one. WithPortsClosed closes both ports around a
 * callback and then restores the ones that were in use.
 */
#include "LinkApply.h"

#include <algorithm>

namespace vx {

namespace {

std::uint8_t PortNumber(std::int32_t n) {
    // Out-of-range stored numbers are clamped before the byte cast rather than wrapping: -1
    // becomes 0 and 300 becomes 255.
    return static_cast<std::uint8_t>(std::clamp(n, 0, 255));
}

std::uint32_t Speed(std::int32_t baud) {
    // A stored speed below 50, including 0 or a negative value, becomes 50.
    return static_cast<std::uint32_t>(std::max(baud, 50));
}

}  // namespace

void ApplyInstSettings(const AppSettings& v, InstrumentPort& inst) {
    CommProperties p = inst.Properties();
    p.Port = PortNumber(v.CommPort);
    p.Baud = Speed(v.Vx800Baud);
    p.Parity = v.Vx800Parity;
    p.Wlen = static_cast<std::uint8_t>(v.Vx800WordLength);
    p.XonXoff = v.Vx800XonXoff;
    p.IPaddress = v.CommIp;
    p.TCPPort = v.CommTcpPort;
    p.UseIP = v.UseIp;
    // TCP and IP are always enabled on the instrument port, so only UseIp decides whether the
    // network is used.
    p.UseTCP = true;
    p.EnableIP = true;
    p.UseHTTP = v.UseHttp;
    p.SavePW = v.SavePassword;
    inst.SetProperties(p);
    inst.UserName = v.Username;
    inst.Password = v.Password;
    inst.RadioOn = v.InstRadioOn;
    inst.RadioAddr = v.InstRadioAddr;
}

void ApplyAuxSettings(const AppSettings& v, InstrumentPort& aux) {
    CommProperties p = aux.Properties();
    p.Port = PortNumber(v.AuxPort);
    p.Baud = Speed(v.AuxBaud);
    p.Parity = kAuxParityLetters[static_cast<std::size_t>(AuxParityIndex(v.AuxParity))];
    // A word length outside kMinAuxWordLen..kMaxAuxWordLen falls back to the maximum rather than
    // failing.
    p.Wlen = static_cast<std::uint8_t>(
        v.AuxWordLen >= kMinAuxWordLen && v.AuxWordLen <= kMaxAuxWordLen ? v.AuxWordLen
                                                                         : kMaxAuxWordLen);
    p.SendUDP = v.SendUdp;
    p.IPaddress = v.AuxIp;
    p.TCPPort = v.UdpPort;
    // The auxiliary port never connects over IP; its IPaddress and TCPPort only carry AuxIp and
    // UdpPort for the SendUDP output.
    p.UseIP = false;
    p.UseTCP = false;
    p.EnableIP = false;
    aux.SetProperties(p);
}

bool ReopenAfterCommParams(const AppSettings& v, const CommChanges& c, InstrumentPort& inst,
                           InstrumentPort& aux) {
    if (c.InstChanged) {
        inst.Close();
        ApplyInstSettings(v, inst);
    }
    // When both ports name the same serial number and the instrument is not on IP, the auxiliary
    // port is closed even if it did not change, so the instrument port is opened before the
    // auxiliary port tries that number.
    const bool samePort = !v.UseIp && v.AuxPort > 0 && v.AuxPort == v.CommPort;
    if (c.AuxChanged || samePort)
        aux.Close();
    ApplyAuxSettings(v, aux);
    if (!inst.IsOpen() && !inst.Connecting())
        inst.Open();
    if (v.AuxPort == 0) {
        aux.Close();
        return false;
    }
    if (!aux.IsOpen())
        aux.Open();
    return true;
}

void WithPortsClosed(InstrumentPort& inst, InstrumentPort& aux, const std::function<void()>& run) {
    // A port that is still connecting counts as in use, so it is opened again after run.
    const bool instOpen = inst.IsOpen() || inst.Connecting();
    const bool auxOpen = aux.IsOpen() || aux.Connecting();
    inst.Close();
    aux.Close();
    run();
    if (instOpen)
        inst.Open();
    if (auxOpen)
        aux.Open();
}

}  // namespace vx
