/*
 * Parses the arguments of the station command into StationSimOptions and serves the resulting
 * StationSim over HTTP until `stop` is set. The kind option and --http are required. Every other
 * option takes one value and is checked before it is used. A bad option prints the help text to
 * stderr and returns exit code 2. Each HTTP request is answered by the station, using the system
 * clock's time at that moment.
 */
#include "sim/StationCommand.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/Interfaces.h"
#include "sim/HttpServe.h"
#include "sim/StationSim.h"

namespace vx::sim {

const char* const kStationHelp =
    "usage: vx800sim station --t55|--qms2 --http PORT [--auth USER:PASS] [--seed N]\n"
    "                        [--stop-after N] [--dead CHANNEL] [--stuck CHANNEL]\n"
    "                        [--fault-from N]\n"
    "\n"
    "Runs a simulated network station on 127.0.0.1:PORT (0: any free port; the port is\n"
    "printed as \"vx800sim: http 127.0.0.1:PORT\") until interrupted (Ctrl-C or SIGTERM).\n"
    "  --t55           a moored sensor station: the pages data.htm (CTD), dcsdata.htm\n"
    "                  (current), OX1data.htm and OX2data.htm (oxygen) list its 7 newest\n"
    "                  samples, newest first, one every 10 minutes of the local time\n"
    "  --qms2          a profiling buoy: cgi-bin/CGI_GET?showDateTime=clock (its clock),\n"
    "                  cgi-bin/CGI_GET?showStatus= (profile number, next run) and\n"
    "                  dump.htm (the last profile); a profile runs every hour from\n"
    "                  00:10 and lasts 15 minutes\n"
    "  --auth U:P      every request needs basic authorization as U with password P;\n"
    "                  others are answered \"401 Unauthorized\"\n"
    "  --seed N        varies the values (default 1)\n"
    "Faults of a --t55 station, counted in samples from its start (sample 0 is the\n"
    "newest when it starts, then one every 10 minutes):\n"
    "  --stop-after N  no new sample after sample N: the pages keep listing the\n"
    "                  samples up to it (a station that went quiet but answers)\n"
    "  --dead CHANNEL  the CTD page's CHANNEL reads -999 (a sensor that died)\n"
    "  --stuck CHANNEL the CTD page's CHANNEL keeps one value (a sensor stuck)\n"
    "  --fault-from N  --dead and --stuck from sample N on (default 0: at once)\n"
    "  CHANNEL is one of Press, Temp, Cond, Sal, Turb, Fluor, Oxygen (any letter case)\n"
    "Try it with: curl -u U:P http://127.0.0.1:PORT/data.htm\n";

namespace {

// Exit code 2 separates a usage error from the 0 of --help and the code that ServeHttp returns.
int Usage(const std::string& complaint) {
    std::fprintf(stderr, "vx800sim station: %s\n%s", complaint.c_str(), kStationHelp);
    return 2;
}

}  // namespace

int RunStationCommand(int argc, char** argv, const volatile std::sig_atomic_t& stop) {
    StationSimOptions options;
    bool kindGiven = false;
    int port = -1;
    // argv[0] and argv[1] are not parsed here. A repeated option overrides the earlier one, so
    // "--t55 --qms2" gives a QMS2 station.
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        // --help stops parsing, so any options after it are never checked.
        if (opt == "--help" || opt == "-h") {
            std::fputs(kStationHelp, stdout);
            return 0;
        }
        if (opt == "--t55" || opt == "--qms2") {
            options.Kind = opt == "--t55" ? StationKind::T55 : StationKind::QMS2;
            kindGiven = true;
            continue;
        }
        // Every option except the kind flags consumes the next argument. A trailing option with no
        // value is rejected.
        if (i + 1 >= argc)
            return Usage("option " + opt + " needs a value");
        const std::string value = argv[++i];
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        // The whole value must be consumed by strtol, so "12x" and "" are not numbers. Negative
        // numbers parse but fail the range checks below, so "--seed -1" is rejected.
        const bool number = !value.empty() && *end == 0;
        // Port 0 is accepted and asks for any free port.
        if (opt == "--http" && number && n >= 0 && n <= 65535) {
            port = static_cast<int>(n);
        } else if (opt == "--auth" && value.find(':') != std::string::npos) {
            // The split is at the first colon, so "a:b:c" gives user "a" and password "b:c".
            options.User = value.substr(0, value.find(':'));
            options.Password = value.substr(value.find(':') + 1);
            if (options.User.empty() || options.Password.empty())
                return Usage("--auth needs USER:PASS, both non-empty");
        } else if (opt == "--seed" && number && n >= 0) {
            options.Seed = static_cast<unsigned>(n);
        } else if (opt == "--stop-after" && number && n >= 0 && n <= 1000000) {
            options.StopAfter = static_cast<int>(n);
        } else if (opt == "--fault-from" && number && n >= 0 && n <= 1000000) {
            options.FaultFrom = static_cast<int>(n);
        } else if ((opt == "--dead" || opt == "--stuck") && T55CtdChannel(value) >= 0) {
            (opt == "--dead" ? options.DeadChannel : options.StuckChannel) = value;
        } else {
            // Reached by any unknown option and by a known option whose value fails its check.
            return Usage("bad option " + opt + " " + value);
        }
    }
    if (!kindGiven)
        return Usage("--t55 or --qms2 is needed");
    if (port < 0)
        return Usage("--http PORT is needed");
    const SystemClock clock;
    // Faults are counted from now.
    options.Start = clock.Now();
    const StationSim station(options);
    // The lambda holds station and clock by reference. Both stay alive until ServeHttp returns.
    return ServeHttp(
        port, [&](std::string_view request) { return station.HttpReply(request, clock.Now()); },
        stop);
}

}  // namespace vx::sim
