/*
 * Sends a profile export on the auxiliary port. When the instrument uses that same serial port, it
 * is closed for the send and reopened afterwards, but only if it was open; the auxiliary port is
 * left open or closed as it was found.
 */
#include "link/AuxProfileSend.h"

namespace vx {

bool AuxUsable(const InstrumentPort& aux) {
    return aux.Port() != 0 || aux.SendUDP();
}

AuxSendResult SendProfileOnAux(InstrumentPort& aux, InstrumentPort& inst,
                               const std::vector<std::string>& pieces, bool endWithEmptyLine) {
    // The ports are shared only when neither uses IP or UDP and both name the same nonzero serial
    // port.
    const bool samePort =
        !inst.UseIP() && !aux.SendUDP() && aux.Port() != 0 && inst.Port() == aux.Port();
    const bool instWasOpen = samePort && inst.IsOpen();
    if (samePort)
        inst.Close();
    const bool auxWasOpen = aux.IsOpen();
    AuxSendResult r;
    if (!auxWasOpen && !aux.Open()) {
        r.Ok = false;
        r.Error = "The auxiliary port " + aux.PortName() + " could not be opened.";
    }
    for (std::size_t i = 0; r.Ok && i < pieces.size(); ++i)
        if (!aux.Write(pieces[i])) {
            r.Ok = false;
            r.Error = "Writing to the auxiliary port " + aux.PortName() + " failed.";
        }
    if (r.Ok && endWithEmptyLine && !aux.Write("\r\n")) {
        r.Ok = false;
        r.Error = "Writing to the auxiliary port " + aux.PortName() + " failed.";
    }
    if (!auxWasOpen)
        aux.Close();
    if (instWasOpen)
        inst.Open();
    return r;
}

}  // namespace vx
