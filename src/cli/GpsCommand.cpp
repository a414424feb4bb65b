/*
 * Implements the gps command. RunGps parses the options and sets up an InstrumentPort and a
 * GpsLink that either listen on UDP or read a serial device. Each fix the link reports through
 * OnFix is printed as one line of GpsFixText. The main loop alternates link.Poll with a wait of up
 * to 50 ms, which ends early when a stop signal arrives. The loop stops after the requested count
 * or on a signal, and the exit status is then 0.
 */
#include <optional>

#include "cli/ConsoleUi.h"
#include "cli/SonarFormatCommand.h"
#include "cli/StopSignals.h"
#include "cli/ToolSeries.h"
#include "data/AppSettings.h"
#include "link/GpsLink.h"
#include "link/PosixFactory.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"

namespace vx::cli {
namespace {

constexpr const char* kHelp =
    "usage: vx800 gps (--udp PORT | --port DEVICE) [--count N] [--sentence GGA|RMC|GLL]\n"
    "                 [--baud N]\n"
    "Listens to a GPS and prints each position it accepts, one line each, as the GPS panel\n"
    "shows it: latitude degrees, minutes (4 decimals), N or S, longitude degrees, minutes,\n"
    "E or W (\"60 23.4780 N 5 19.3260 E\").\n"
    "  --udp PORT     NMEA sentences arriving as UDP datagrams on PORT (0: a free port,\n"
    "                 named on standard error)\n"
    "  --port DEVICE  NMEA sentences on a serial device (e.g. /dev/ttyUSB0 or a\n"
    "                 pseudo-terminal), no parity, 8 data bits\n"
    "  --count N      stop after N positions (default: run until interrupted)\n"
    "  --sentence S   the sentence taken, from any talker (GP, GN, GL, ...); default the\n"
    "                 user's setting, else GGA\n"
    "  --baud N       speed of the serial device (default 4800)\n"
    "A sentence with a wrong checksum, a GGA of quality 0 and a GLL or RMC that is not valid\n"
    "(status A) give no position.\n"
    "Exit status: 0 after N positions, 1 the port cannot be used, 2 usage error.\n";

}  // namespace

std::string GpsHelp() {
    return kHelp;
}

int RunGps(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    // udpPort is optional because 0 is a valid port (a free port). So presence, not a sentinel
    // value, marks that --udp was given.
    std::optional<int> udpPort;
    std::string device, sentence;
    // count 0 means run until interrupted. baud is used only on the serial path.
    int count = 0, baud = 4800;
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 gps: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        int n = 0;
        // The help is handled where it appears. An invalid option before it is reported as a usage
        // error first.
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return 0;
        } else if (a == "--udp") {
            if (!hasValue || !ParseInteger(args[++i], n) || n < 0 || n > 65535)
                return usage("--udp needs a port number");
            udpPort = n;
        } else if (a == "--port") {
            if (!hasValue)
                return usage("--port needs a device");
            device = args[++i];
        } else if (a == "--count") {
            if (!hasValue || !ParseInteger(args[++i], count) || count < 1)
                return usage("--count needs a number of positions");
        } else if (a == "--baud") {
            if (!hasValue || !ParseInteger(args[++i], baud) || baud < 50)
                return usage("--baud needs a speed");
        } else if (a == "--sentence") {
            // The value is checked with GpsSentenceOf before i is advanced. The text is then kept
            // exactly as typed and handed to the link later.
            if (!hasValue || !GpsSentenceOf(args[i + 1]))
                return usage("--sentence is GGA, RMC or GLL");
            sentence = args[++i];
        } else {
            return usage("unexpected argument " + a);
        }
    }
    // Exactly one source is required. The comparison is true == true when both are given and false
    // == false when neither is given.
    if (udpPort.has_value() == !device.empty())
        return usage("give either --udp PORT or --port DEVICE");

    SystemClock clock;
    ConsoleTrace trace(verbose, clock);
    Session s;
    const AppSettings settings = ApplyUserSettings(s);
    PosixTransportFactory factory;
    RealWaiter waiter(20);
    InstrumentPort port(factory, waiter, clock);
    port.SetTrace(&trace);
    GpsLink link(&port);
    link.SetSentence(sentence.empty() ? settings.GpsStringHeader : sentence);

    if (udpPort) {
        if (!link.StartUdp(*udpPort)) {
            std::fprintf(err, "vx800 gps: %s\n", link.UdpError().c_str());
            return 1;
        }
        // With port 0 the port actually bound is read back from the link and printed, so a sender
        // can be pointed at it.
        if (*udpPort == 0)
            std::fprintf(err, "vx800 gps: listening on UDP port %d\n", link.UdpPort());
    } else {
        // The device is bound to a fixed number in the factory's port table. The InstrumentPort
        // then opens that number with 8 data bits and no parity.
        constexpr int kPortNumber = 1;
        factory.Ports().Bind(kPortNumber, device);
        port.SetPort(kPortNumber);
        port.SetBaud(static_cast<std::uint32_t>(baud));
        port.SetParity('n');
        port.SetWlen(8);
        if (!port.Open()) {
            std::fprintf(err, "vx800 gps: %s: the port cannot be opened\n", device.c_str());
            return 1;
        }
        link.ReadAux = true;
    }
    // Standard error is flushed before the loop, so the port message appears before any positions.
    std::fflush(err);

    int seen = 0;
    // The guard drops fixes past count, in case one Poll reports several after the limit is
    // reached. Each printed line is flushed at once so that piped readers see it immediately.
    link.OnFix = [&](const GpsFix& f) {
        if (count > 0 && seen >= count)
            return;
        ++seen;
        std::fprintf(out, "%s\n", GpsFixText(f).c_str());
        std::fflush(out);
    };
    // The StopSignals object lives for the whole loop. Its static Requested is checked both in the
    // loop condition and inside the wait.
    const StopSignals stop;
    while (!StopSignals::Requested() && (count == 0 || seen < count)) {
        link.Poll();
        waiter.WaitFor([] { return StopSignals::Requested(); }, 50);
    }
    port.Close();
    return 0;
}

}  // namespace vx::cli
