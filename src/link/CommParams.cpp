/*
 * Turns the "Communication parameters" form into settings and back. LoadCommParamForm fills a
 * CommParamForm from AppSettings and the run-time values. CommitCommParams compares each form
 * field with its AppSettings value and writes it through ChangeWriter only when it differs. Each
 * write updates both the field and the SettingsStore, and its result decides the CommChanges
 * flags. Typed numbers go through IntegerText or DecimalText, and a text that does not convert
 * keeps the old value or takes a fallback.
 */
#include "CommParams.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "data/SettingsRegistry.h"
#include "link/InstrumentPort.h"

namespace vx {

namespace {

constexpr std::string_view kComm = "Comm";
constexpr std::string_view kAuxComm = "AuxComm";
constexpr std::string_view kRefInst = "RefInst";
constexpr std::string_view kSonarParam = "SonarParam";
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kLx560 = "Lx560";
constexpr std::string_view kModem = "Modem";
constexpr std::string_view kMail = "eMail";
constexpr std::string_view kOptions = "Options";

// Only blanks and tabs are stripped; other white space such as a line end stays and makes a number
// fail to convert.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// std::from_chars takes no leading "+", so one is dropped first: "+12 " gives 12. An empty text,
// trailing characters ("12a") or a value out of int range all give nullopt.
std::optional<int> IntegerText(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Trims the text and passes it through NormaliseDecimalSeparator before ParseDecimalText; nullopt
// when it does not convert.
std::optional<double> DecimalText(std::string_view text) {
    return ParseDecimalText(NormaliseDecimalSeparator(Trimmed(text)));
}

// The shortest text that reads back as the same double.
std::string NumberText(double value) {
    // std::to_chars without a format gives the shortest round-trip form, so 760.0 becomes "760".
    // 64 characters fit any double; "0" is only the fallback for a failed conversion.
    std::array<char, 64> buf{};
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return ec == std::errc() ? std::string(buf.data(), end) : std::string("0");
}

std::string TwoDigits(std::int32_t n) {
    std::array<char, 16> buf{};
    // "%02d" pads to two digits but never cuts: 1 gives "01", 123 gives "123".
    std::snprintf(buf.data(), buf.size(), "%02d", static_cast<int>(n));
    return buf.data();
}

// Air pressure as the dialog shows it: mm Hg as stored, or mbar with 2 decimals.

bool IsNoParity(char c) {
    // Only 'n' or 'N' means no parity; any other stored letter counts as parity.
    return c == 'n' || c == 'N';
}

// Writes a value to the store and to the field it came from, when it differs.
class ChangeWriter {
  public:
    // Every method returns true only when the value differed. That result is what sets the
    // CommChanges flags, so an unchanged value never reopens a port.
    explicit ChangeWriter(SettingsStore& store) : store_(store) {}
    bool Int(std::string_view section, std::string_view name, std::int32_t& field,
             std::int32_t value) {
        if (field == value)
            return false;
        field = value;
        store_.WriteInteger(section, name, value);
        return true;
    }
    bool Bool(std::string_view section, std::string_view name, bool& field, bool value) {
        if (field == value)
            return false;
        field = value;
        store_.WriteBool(section, name, value);
        return true;
    }
    bool Text(std::string_view section, std::string_view name, std::string& field,
              const std::string& value) {
        if (field == value)
            return false;
        field = value;
        store_.WriteString(section, name, value);
        return true;
    }
    bool Letter(std::string_view section, std::string_view name, char& field, char value) {
        if (field == value)
            return false;
        field = value;
        // Stored as a one-character string, because the store has no character type.
        store_.WriteString(section, name, std::string(1, value));
        return true;
    }
    // A float kept as text, in its shortest "." form.
    bool Float(std::string_view section, std::string_view name, double& field, double value) {
        if (field == value)
            return false;
        field = value;
        store_.WriteString(section, name, NumberText(value));
        return true;
    }

  private:
    SettingsStore& store_;
};

// SelectPort on the stored port number and mode.
void SelectPortName(const std::string& name, std::int32_t& port, bool& network) {
    // The network name sets only the mode and leaves the port number as it was. A name
    // PortNumberOfName does not know (result 0 or less) changes neither.
    if (name == kNetworkPortName) {
        network = true;
    } else if (name == kDisabledPortName) {
        port = 0;
        network = false;
    } else if (const int n = PortNumberOfName(name); n > 0) {
        port = n;
        network = false;
    }
}

}  // namespace

std::string AirPressureFieldText(double mmHg, bool mbar) {
    // The stored value is always mm Hg. In mbar, 760 mm Hg shows as 760 / 0.7500616, which is
    // 1013.25.
    return mbar ? FixedText(mmHg / kMmHgPerMbar, 2) : NumberText(mmHg);
}

int AuxParityIndex(char letter) {
    // Upper-case letters are lowered first, so 'M' gives 3. An unknown letter gives 2, the index
    // of "None".
    const std::size_t at = kAuxParityLetters.find(
        static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter));
    return at == std::string_view::npos ? 2 : static_cast<int>(at);
}

std::string RadioAddress(std::string_view typed) {
    std::string addr(Trimmed(typed).substr(0, 4));
    // The cut to 4 keeps the size at 4 or less, so the pad count cannot go negative; an empty
    // entry gives "0000".
    addr.insert(0, 4 - addr.size(), '0');
    return addr;
}

CommParamForm LoadCommParamForm(const AppSettings& v, const LinkRuntime& rt,
                                const PortBindings& bindings) {
    CommParamForm f;
    // A network link shows as "TCP/IP" whatever CommPort holds.
    f.InstPort = v.UseIp ? std::string(kNetworkPortName) : ComPortName(v.CommPort);
    f.InstBaud = v.Vx800Baud;
    f.InstParity = !IsNoParity(v.Vx800Parity);
    f.XonXoff = v.Vx800XonXoff;
    f.RadioOn = v.InstRadioOn;
    f.RadioAddr = v.InstRadioAddr;
    f.InstHost = v.CommIp;
    f.InstTcpPort = v.CommTcpPort;
    f.UseHttp = v.UseHttp;
    f.SavePassword = v.SavePassword;
    f.InstHistory = v.CommIpHistory;
    f.RefPort = ComPortName(v.RefInstPort);
    f.AuxPort = ComPortName(v.AuxPort);
    f.AuxBaud = v.AuxBaud;
    f.AuxParity = v.AuxParity;
    f.AuxWordLen = v.AuxWordLen;
    f.SendUdp = v.SendUdp;
    f.AuxHost = v.AuxIp;
    f.AuxUdpPort = v.UdpPort;
    f.AuxHistory = v.AuxIpHistory;
    f.SonarLineFormat = v.SonarLineFormat;
    f.SourceId = TwoDigits(v.SonarSourceId);
    f.DestId = TwoDigits(v.SonarDestId);
    f.GpsSentence = v.GpsStringHeader;
    f.GpsUdpOn = v.GpsUdpOn;
    f.GpsUdpPort = std::to_string(v.GpsUdpPort);
    f.FileNameStationNo = v.FileNameStationNo;
    f.FileNameStationName = v.FileNameStationName;
    f.FnChannelNo = v.FnChannelNo;
    f.FnInstType = v.FnInstType;
    f.FnInstNo = v.FnInstNo;
    f.FnDateTime = v.FnDateTime;
    f.Lx560Path = v.Lx560FilePath;
    // Any stored type other than 1 shows as the standard modem (0).
    f.ModemType = v.ModemType == 1 ? 1 : 0;
    f.InitString1 = v.InitString1;
    f.InitString2 = v.InitString2;
    f.FixBaud1 = v.FixBaud1;
    f.FixBaud2 = v.FixBaud2;
    f.IriHsBufMax = std::to_string(v.IriHsBufMax);
    f.IriHsDelay = std::to_string(v.IriHsDelay);
    f.Smtp = v.Smtp;
    f.Sender = v.MailSender;
    f.Recipients = v.MailRecipients;
    f.Subject = v.MailSubject;
    f.DisplayCalc = v.DisplayCalc;
    f.APfromInst = v.APfromInst;
    f.PressureInMbar = rt.PressureInMbar;
    f.AirPressure = AirPressureFieldText(v.CalcBarPressHg, rt.PressureInMbar);
    f.AirPressureMmHg = v.CalcBarPressHg;
    f.CalcSal = NumberText(v.CalcSal);
    f.ChartDatum = NumberText(rt.ChartDatum);
    f.Bindings = bindings;
    return f;
}

// The history stores the joined host:port, so an entry typed without a port is kept with the
// default port added.
HostPort TakeHostEntry(std::string_view typed, int defaultPort, HostHistory& history) {
    const HostPort hp = SplitHostPort(typed, defaultPort);
    MoveToTop(history, JoinHostPort(hp.Host, hp.Port));
    return hp;
}

bool DropUnsavedPassword(SettingsStore& store) {
    // Reads the store, not AppSettings. It returns false when saving is on or when no password is
    // stored, so only a real change reports true.
    if (store.ReadBool(kComm, "SavePW", false) || store.ReadString(kComm, "Password", "").empty())
        return false;
    store.WriteString(kComm, "Password", "");
    return true;
}

CommChanges CommitCommParams(const CommParamForm& f, AppSettings& v, LinkRuntime& rt,
                             SettingsStore& store) {
    ChangeWriter put(store);
    CommChanges c;

    // 1. The ids of the "Digiquartz psi" sentence.
    const auto id = [](const std::string& text, int fallback) {
        // Text that is not a number, or a number outside 0..99, takes the fallback: "100" as
        // source id gives 1.
        const auto n = IntegerText(text);
        return n && *n >= 0 && *n <= 99 ? *n : fallback;
    };
    put.Int(kSonarParam, "SourceID", v.SonarSourceId, id(f.SourceId, 1));
    put.Int(kSonarParam, "DestID", v.SonarDestId, id(f.DestId, 0));

    // 2. The reference instrument: -1 for "Disabled".
    const int ref = f.RefPort == kDisabledPortName ? -1 : PortNumberOfName(f.RefPort);
    // When both old and new mean "no port" (0 or less), nothing is written, so a stored 0 is not
    // turned into -1. A port name PortNumberOfName does not know is stored as -1.
    if (!(ref <= 0 && v.RefInstPort <= 0))
        put.Int(kRefInst, "Port", v.RefInstPort, ref > 0 ? ref : -1);

    // 3. The instrument port. A network link is always made again.
    const std::string shownInst = v.UseIp ? std::string(kNetworkPortName) : ComPortName(v.CommPort);
    // While a network link is in use this block always runs, so InstChanged is always set and the
    // link is made again.
    if (v.UseIp || f.InstPort != shownInst) {
        c.InstChanged = true;
        std::int32_t port = v.CommPort;
        bool network = v.UseIp;
        SelectPortName(f.InstPort, port, network);
        put.Bool(kComm, "UseIP", v.UseIp, network);
        put.Bool(kComm, "UseHTTP", v.UseHttp, f.UseHttp);
        put.Bool(kComm, "SavePW", v.SavePassword, f.SavePassword);
        if (network) {
            // The user name stays; the password is kept only when it is to be saved.
            put.Text(kComm, "Password", v.Password, f.SavePassword ? v.Password : std::string());
            put.Text(kComm, "IP", v.CommIp, f.InstHost);
            put.Int(kComm, "TCPPort", v.CommTcpPort, f.InstTcpPort);
        }
        // The port number is written last, after the mode flags that decide how it is read.
        put.Int(kComm, "Port", v.CommPort, port);
    }

    // 4. Speed, parity, DC1/DC3. The parity box says parity or none; a
    // stored parity of the same kind is kept as it is.
    c.InstChanged |= put.Int(kComm, "Vx800Baud", v.Vx800Baud, f.InstBaud);
    char parity = v.Vx800Parity;
    // The letter is replaced only when the box and the stored letter disagree. With 'o' stored, a
    // checked box keeps 'o' and an unchecked one gives 'n'.
    if (f.InstParity == IsNoParity(parity))
        parity = f.InstParity ? 'e' : 'n';
    if (put.Letter(kComm, "Vx800Parity", v.Vx800Parity, parity)) {
        c.InstChanged = true;
        // The word length follows only a changed letter; it is set in `v` and not written to the
        // store here.
        v.Vx800WordLength = WordLengthForParity(parity);
    }
    c.InstChanged |= put.Bool(kComm, "Vx800XonXoff", v.Vx800XonXoff, f.XonXoff);

    // 5. The radio dongle.
    c.InstChanged |= put.Bool(kComm, "InstRadioOn", v.InstRadioOn, f.RadioOn);
    // The typed address is normalised first, so "12" against a stored "0012" is no change.
    c.InstChanged |= put.Text(kComm, "InstRadioAddr", v.InstRadioAddr, RadioAddress(f.RadioAddr));

    // 6. The auxiliary port.
    if (f.AuxPort != ComPortName(v.AuxPort)) {
        c.AuxChanged = true;
        std::int32_t port = v.AuxPort;
        bool network = false;
        // The auxiliary port has no network mode: the flag set by SelectPortName is dropped.
        SelectPortName(f.AuxPort, port, network);
        put.Int(kAuxComm, "Port", v.AuxPort, port);
    }
    c.AuxChanged |= put.Int(kAuxComm, "AuxBaud", v.AuxBaud, f.AuxBaud);
    const char auxParity = kAuxParityLetters[static_cast<std::size_t>(AuxParityIndex(f.AuxParity))];
    // Old and new letters are compared by index, so 'E' stored against 'e' is not written again.
    // An unknown form letter is stored as 'n'.
    if (AuxParityIndex(v.AuxParity) != AuxParityIndex(auxParity))
        c.AuxChanged |= put.Letter(kAuxComm, "AuxParity", v.AuxParity, auxParity);
    // A word length outside 4..8 becomes 8.
    const int wordLen = f.AuxWordLen >= kMinAuxWordLen && f.AuxWordLen <= kMaxAuxWordLen
                            ? f.AuxWordLen
                            : kMaxAuxWordLen;
    c.AuxChanged |= put.Int(kAuxComm, "AuxWordLen", v.AuxWordLen, wordLen);
    put.Bool(kAuxComm, "SendUDP", v.SendUdp, f.SendUdp);
    // With UDP output on, the auxiliary port is always reopened, even when no value changed.
    if (f.SendUdp) {
        c.AuxChanged = true;
        put.Text(kAuxComm, "IP", v.AuxIp, f.AuxHost);
        put.Int(kAuxComm, "UDPPort", v.UdpPort, f.AuxUdpPort);
    }
    put.Int(kSettings, "SonarLineFormat", v.SonarLineFormat, f.SonarLineFormat);

    // 7. GPS input.
    put.Text(kSettings, "GPSstringHeader", v.GpsStringHeader, f.GpsSentence);
    c.GpsUdpChanged |= put.Bool(kAuxComm, "GpsUdpOn", v.GpsUdpOn, f.GpsUdpOn);
    const auto gpsPort = IntegerText(f.GpsUdpPort);
    c.GpsUdpChanged |=
        put.Int(kAuxComm, "GpsUdpPort", v.GpsUdpPort,
                gpsPort && *gpsPort > 0 && *gpsPort <= 65535 ? *gpsPort : kDefaultGpsUdpPort);

    // 8. LX560 files, modem, mail.
    put.Bool(kLx560, "fnStnNo", v.FileNameStationNo, f.FileNameStationNo);
    put.Bool(kLx560, "fnStnName", v.FileNameStationName, f.FileNameStationName);
    put.Bool(kLx560, "fnChannelNo", v.FnChannelNo, f.FnChannelNo);
    put.Bool(kLx560, "fnInstType", v.FnInstType, f.FnInstType);
    put.Bool(kLx560, "fnInstNo", v.FnInstNo, f.FnInstNo);
    put.Bool(kLx560, "fnDateTime", v.FnDateTime, f.FnDateTime);
    put.Text(kModem, "InitString1", v.InitString1, f.InitString1);
    put.Text(kModem, "InitString2", v.InitString2, f.InitString2);
    put.Bool(kModem, "FixBaud1", v.FixBaud1, f.FixBaud1);
    put.Bool(kModem, "FixBaud2", v.FixBaud2, f.FixBaud2);
    // A negative or non-numeric entry leaves the stored value untouched.
    if (const auto n = IntegerText(f.IriHsBufMax); n && *n >= 0)
        put.Int(kModem, "IriHsBufMax", v.IriHsBufMax, *n);
    if (const auto n = IntegerText(f.IriHsDelay); n && *n >= 0)
        put.Int(kModem, "IriHsDelay", v.IriHsDelay, *n);
    // A stored type other than 1 reads as the standard modem; keep it when that stays.
    if (f.ModemType != (v.ModemType == 1 ? 1 : 0))
        put.Int(kModem, "Type", v.ModemType, f.ModemType == 1 ? 1 : 0);
    put.Text(kMail, "SMTP", v.Smtp, f.Smtp);
    put.Text(kMail, "Sender", v.MailSender, f.Sender);
    put.Text(kMail, "Recipients", v.MailRecipients, f.Recipients);
    put.Text(kMail, "Subject", v.MailSubject, f.Subject);
    put.Text(kLx560, "FilePath", v.Lx560FilePath, f.Lx560Path);

    // 9. Calculated values. A number that does not convert is ignored.
    put.Bool(kOptions, "DisplayCalc", v.DisplayCalc, f.DisplayCalc);
    put.Bool(kOptions, "APfromInst", v.APfromInst, f.APfromInst);
    // Only a field text that differs from the stored value's text is converted. Otherwise a shown
    // "1013.25" mbar would come back as 1013.25 × 0.7500616 = 759.9999 and replace 760. The
    // comparison uses the form's unit, so a unit switch alone counts as a change.
    if (f.AirPressure != AirPressureFieldText(v.CalcBarPressHg, f.PressureInMbar)) {
        if (const auto p = DecimalText(f.AirPressure))
            put.Float(kOptions, "CalcBarPressHg", v.CalcBarPressHg,
                      f.PressureInMbar ? *p * kMmHgPerMbar : *p);
    }
    // The unit chosen holds for the run (the air-pressure dialog uses it too).
    rt.PressureInMbar = f.PressureInMbar;
    // Air pressure from the instrument: the value for the calculations is
    // reset to the one the instrument gave last.
    if (f.APfromInst && rt.InstrumentAirPressureMmHg > 0)
        put.Float(kOptions, "CalcBarPressHg", v.CalcBarPressHg, rt.InstrumentAirPressureMmHg);
    if (f.CalcSal != NumberText(v.CalcSal)) {
        if (const auto s = DecimalText(f.CalcSal))
            put.Float(kOptions, "CalcSal", v.CalcSal, *s);
    }
    // The chart datum goes only into the run-time values and is never stored; text that does not
    // convert keeps the old datum.
    if (const auto d = DecimalText(f.ChartDatum))
        rt.ChartDatum = *d;

    // The remembered hosts go with the other end-of-run values.
    v.CommIpHistory = f.InstHistory;
    v.AuxIpHistory = f.AuxHistory;

    // Bindings: a port whose device changed is opened again.
    const PortBindings before = ReadPortBindings(store);
    if (WritePortBindings(store, f.Bindings)) {
        c.BindingsChanged = true;
        const auto moved = [&](int number) {
            const auto a = before.find(number);
            const auto b = f.Bindings.find(number);
            const bool inA = a != before.end(), inB = b != f.Bindings.end();
            // A port counts as moved when it is bound on one side only, or bound to a different
            // device on both sides.
            return inA != inB || (inA && a->second != b->second);
        };
        // The instrument's serial port is checked only when no network link is in use; the
        // auxiliary port only when it is enabled (above 0).
        if (!v.UseIp && moved(v.CommPort))
            c.InstChanged = true;
        if (v.AuxPort > 0 && moved(v.AuxPort))
            c.AuxChanged = true;
    }
    return c;
}

}  // namespace vx
