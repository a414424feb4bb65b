/*
 * Opens the serial line for commands that drive a modem: a given device is bound to fixed logical
 * port 1 and set to the given speed, 8 data bits, no parity, with tracing on.
 */
#include "cli/ModemLine.h"

#include <cstdint>
#include <cstdio>

namespace vx::cli {

namespace {
constexpr int kModemPort = 1;
}

bool OpenModemLine(PosixTransportFactory& factory, InstrumentPort& comm, Trace& trace,
                   const std::string& device, int baud, const char* command) {
    CommProperties p = InstCommDefaults();
    if (!device.empty())
        factory.Ports().Bind(kModemPort, device);
    p.Port = kModemPort;
    p.Baud = static_cast<std::uint32_t>(baud);
    p.Parity = 'n';
    p.Wlen = 8;
    comm.SetProperties(p);
    comm.SetTrace(&trace);
    // An empty device counts as success and leaves the port closed.
    if (device.empty() || comm.Open())
        return true;
    std::fprintf(stderr, "vx800 %s: cannot open %s\n", command, device.c_str());
    return false;
}

}  // namespace vx::cli
