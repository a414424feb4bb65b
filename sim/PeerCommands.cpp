#include "PeerCommands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "sim/GpsSim.h"
#include "sim/ModemSim.h"
#include "sim/OnlyAtPeer.h"
#include "sim/Serve.h"

namespace vx::sim {

const char* const kOnlyAtHelp =
    "  --only-at SP     hear and be understood only while the other end of the line\n"
    "                   is set to speed S and parity P (e even, o odd, n none), e.g.\n"
    "                   19200e; at any other setting nothing sent arrives and what\n"
    "                   the device sends arrives as garbage. On a pseudo-terminal the\n"
    "                   speed is read from the terminal settings the program on the\n"
    "                   other end made, and parity from its input parity check\n"
    "                   (INPCK), which a pseudo-terminal keeps while it drops the\n"
    "                   parity bit itself.\n";

namespace {

constexpr const char* kGpsHelp =
    "usage: vx800sim gps [--pty] [--only-at SP] [--baud N] [--rate HZ] [--talker XX]\n"
    "                    [--position LAT,LON]\n"
    "Runs a GPS receiver on a pseudo-terminal until interrupted (Ctrl-C or SIGTERM); its\n"
    "device path is printed as \"vx800sim: pty /dev/pts/N\". It sends a GGA and an RMC\n"
    "sentence (NMEA 0183, with checksums, UTC from the computer's clock) every fix and\n"
    "ignores what it is sent.\n"
    "  --pty            a pseudo-terminal (the default and only choice)\n"
    "%s"
    "  --baud N         line speed the output is paced at (default 4800, or the speed\n"
    "                   of --only-at)\n"
    "  --rate HZ        fixes a second (default 1; 0.01 to 50)\n"
    "  --talker XX      talker identifier of the sentences (default GP; GN, GL, ...)\n"
    "  --position LAT,LON  the fix in decimal degrees (default 60.3913,5.3221)\n";

constexpr const char* kModemHelp =
    "usage: vx800sim modem [--pty] [--only-at SP] [--baud N]\n"
    "Runs a Hayes-command modem on a pseudo-terminal until interrupted (Ctrl-C or\n"
    "SIGTERM); its device path is printed as \"vx800sim: pty /dev/pts/N\". In command\n"
    "mode it echoes what it is sent (ATE0 stops that, ATE1 brings it back) and answers\n"
    "every line beginning with \"AT\" with \"OK\".\n"
    "  --pty            a pseudo-terminal (the default and only choice)\n"
    "%s"
    "  --baud N         line speed the output is paced at (default 9600, or the speed\n"
    "                   of --only-at)\n";

bool ReadNumber(const char* text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (!text[0] || *end)
        return false;
    out = v;
    return true;
}

// The options both devices share, and the rest for the caller.
struct Common {
    std::optional<LineSetting> onlyAt;
    std::optional<int> baud;
};

enum class Parsed { Taken, NotMine, Bad };

Parsed TakeCommon(const std::string& opt, const char* value, Common& c) {
    if (opt == "--only-at") {
        c.onlyAt = value ? ParseLineSetting(value) : std::nullopt;
        return c.onlyAt ? Parsed::Taken : Parsed::Bad;
    }
    if (opt == "--baud") {
        double v = 0;
        if (!value || !ReadNumber(value, v) || v < 50 || v > 4000000 || v != static_cast<int>(v))
            return Parsed::Bad;
        c.baud = static_cast<int>(v);
        return Parsed::Taken;
    }
    return Parsed::NotMine;
}

int Complain(const char* help, const std::string& what) {
    std::fprintf(stderr, "vx800sim: %s\n", what.c_str());
    std::fprintf(stderr, help, kOnlyAtHelp);
    return 2;
}

bool WantsHelp(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
}

// Now in UTC as a day count since 1899-12-30 (the Unix epoch is day 25569).
TDateTime UtcNow() {
    using namespace std::chrono;
    const double seconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return 25569.0 + seconds / kSecondsPerDay;
}

int Serve(LinePeer& device, const std::optional<LineSetting>& onlyAt,
          const volatile std::sig_atomic_t& stop) {
    OnlyAtPeer gate(device, onlyAt);
    return ServeOnPty(gate, stop, &gate);
}

}  // namespace

int RunGpsCommand(int argc, char** argv, const volatile std::sig_atomic_t& stop) {
    if (WantsHelp(argc, argv)) {
        std::printf(kGpsHelp, kOnlyAtHelp);
        return 0;
    }
    Common common;
    GpsOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--pty")
            continue;
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value)
            ++i;
        const Parsed p = TakeCommon(opt, value, common);
        if (p == Parsed::Taken)
            continue;
        double v = 0;
        if (p == Parsed::NotMine && value && opt == "--rate" && ReadNumber(value, v) && v >= 0.01 &&
            v <= 50) {
            options.ratePerSecond = v;
        } else if (p == Parsed::NotMine && value && opt == "--talker" &&
                   std::string(value).size() == 2) {
            options.talker = value;
        } else if (p == Parsed::NotMine && value && opt == "--position") {
            const std::string text = value;
            const std::size_t comma = text.find(',');
            double lat = 0, lon = 0;
            if (comma == std::string::npos || !ReadNumber(text.substr(0, comma).c_str(), lat) ||
                !ReadNumber(text.substr(comma + 1).c_str(), lon) || lat < -90 || lat > 90 ||
                lon < -180 || lon > 180)
                return Complain(kGpsHelp, "bad position " + text);
            options.latitude = lat;
            options.longitude = lon;
        } else {
            return Complain(kGpsHelp,
                            "bad option " + opt + (value ? " " + std::string(value) : ""));
        }
    }
    if (common.baud)
        options.baud = *common.baud;
    else if (common.onlyAt)
        options.baud = common.onlyAt->baud;
    options.clockAtZero = UtcNow();
    GpsSim gps(options);
    return Serve(gps, common.onlyAt, stop);
}

int RunModemCommand(int argc, char** argv, const volatile std::sig_atomic_t& stop) {
    if (WantsHelp(argc, argv)) {
        std::printf(kModemHelp, kOnlyAtHelp);
        return 0;
    }
    Common common;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--pty")
            continue;
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value)
            ++i;
        if (TakeCommon(opt, value, common) != Parsed::Taken)
            return Complain(kModemHelp,
                            "bad option " + opt + (value ? " " + std::string(value) : ""));
    }
    ModemOptions options;
    if (common.baud)
        options.baud = *common.baud;
    else if (common.onlyAt)
        options.baud = common.onlyAt->baud;
    ModemSim modem(options);
    return Serve(modem, common.onlyAt, stop);
}

}  // namespace vx::sim
