/*
 * Implements `vx800 probe`. It reads --ports and --seconds-per-attempt, then builds a numbered
 * port list: either from the given devices through NumberDevices, or from PortMap after loading
 * the port bindings stored in the user's settings. ProbePorts tries all ports at once while a
 * SIGINT handler is installed that raises gStop, whose address ProbePorts receives. One line is
 * printed per result. An interrupted run still prints its results and exits 130.
 */
#include "cli/ProbeCommand.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "cli/ConsoleUi.h"
#include "data/SettingsStore.h"
#include "link/PortBindings.h"
#include "link/PortMap.h"
#include "link/SerialProbe.h"

namespace vx::cli {

namespace {

constexpr const char* kProbeHelp =
    "usage: vx800 probe [--ports DEV,DEV,...] [--seconds-per-attempt S]\n"
    "Finds out what is connected to serial ports, all probed at once: an instrument of the\n"
    "series, a GPS receiver, a modem, or nothing known. Each port is opened at 9600, 4800,\n"
    "2400, 19200, 38400, 1200, 600 and 300 baud, each with even parity and 7 data bits and\n"
    "then without parity and 8 data bits; at each it is sent \"AT\" and then \"I\" every half\n"
    "second, until a reply tells what is there.\n"
    "Prints one line per port, in the order given: DEVICE SPEED PARITY KIND, where KIND is\n"
    "VX800 (an instrument), GPS, Modem, Unknown (nothing answered; speed 0, parity -) or\n"
    "Busy (the port could not be opened; speed 0, parity -). A GPS receiver is reported\n"
    "with parity n whatever parity the attempt used. An instrument found is put back in\n"
    "passive mode (\"H\"; \"G\" and \"H\" again until it says so) before its port is let\n"
    "go, so that it does not start measuring by itself.\n"
    "  --ports DEV,...          the devices to probe (default: every serial port of the\n"
    "                           machine: ttyS with a UART, ttyUSB, ttyACM, serial/by-id,\n"
    "                           and the devices bound to port numbers in the settings,\n"
    "                           see vx800 settings --help)\n"
    "  --seconds-per-attempt S  how long one speed and parity is listened to (default 3;\n"
    "                           decimals allowed). Nothing answering takes 16 attempts.\n"
    "  -v (before probe)        the probes' trace lines on standard error\n"
    "Ctrl-C stops the probes and prints what was found so far.\n";

// Cleared before each probing run, raised by OnInterrupt and read by ProbePorts through the
// pointer it is given.
std::atomic<bool> gStop{false};
// Only a lock-free atomic may be touched from a signal handler, so this check stops the build on a
// platform where it is not.
static_assert(std::atomic<bool>::is_always_lock_free, "raised from a signal handler");

void OnInterrupt(int) {
    gStop = true;
}

// Writes to stderr directly, since RunProbe takes no error stream.
int Bad(const std::string& complaint) {
    std::fprintf(stderr, "vx800 probe: %s\n%s", complaint.c_str(), kProbeHelp);
    return 2;
}

// Keeps empty pieces: "a,,b" gives "a", "", "b"; "" gives one empty string; a trailing comma adds
// an empty last piece. With no comma left, the count passed to substr is so large that the rest of
// the text is taken.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

}  // namespace

// The first pass keeps the number NumberOfName derives from a device's file name if it is positive
// and unused. Repeats and unnumbered devices get 0. The second pass gives each 0 the lowest free
// number from PortMap::kFirstById on. Two devices whose names give 3, followed by one with none,
// come out as 3, then two free numbers from kFirstById. The input order is kept.
std::vector<PortEntry> NumberDevices(const std::vector<std::string>& devices) {
    std::vector<PortEntry> out;
    std::set<int> used;
    for (const std::string& d : devices) {
        const int n = PortMap::NumberOfName(std::filesystem::path(d).filename().string());
        if (n > 0 && used.insert(n).second)
            out.push_back({n, d});
        else
            out.push_back({0, d});
    }
    int next = PortMap::kFirstById;
    for (PortEntry& e : out) {
        if (e.Number != 0)
            continue;
        while (used.count(next))
            ++next;
        e.Number = next;
        used.insert(next);
    }
    return out;
}

int RunProbe(const std::vector<std::string>& args, bool verbose) {
    std::vector<std::string> devices;
    bool portsGiven = false;
    ProbeSetup setup;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kProbeHelp, stdout);
            return 0;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option takes a value, so an argument in last place is always an error. A
        // non-option word elsewhere consumes the next argument and is then reported as an unknown
        // option.
        if (i + 1 >= args.size())
            return Bad(a.rfind("--", 0) == 0 ? "option " + a + " needs a value"
                                             : "unexpected argument " + a);
        const std::string& value = args[++i];
        if (a == "--ports") {
            devices = SplitCommas(value);
            portsGiven = true;
            for (const std::string& d : devices)
                if (d.empty())
                    return Bad("an empty device in --ports " + value);
            // Devices are compared as written; the same device named under two paths is not
            // caught.
            const std::set<std::string> distinct(devices.begin(), devices.end());
            if (distinct.size() != devices.size())
                return Bad("a device is named twice in --ports " + value);
        } else if (a == "--seconds-per-attempt") {
            char* end = nullptr;
            const double s = std::strtod(value.c_str(), &end);
            // The seconds must lie in 0.05 to 3600; NaN and trailing text are refused.
            if (value.empty() || *end || !(s >= 0.05 && s <= 3600))
                return Bad(
                    "--seconds-per-attempt wants a number of seconds from 0.05 to 3600, not " +
                    value);
            // Rounds to the nearest millisecond: 1.2345 s gives 1234.5 + 0.5, which truncates to
            // 1235 ms.
            setup.MsPerAttempt = static_cast<Millis>(s * 1000.0 + 0.5);
        } else {
            return Bad("unknown option " + a);
        }
    }

    std::vector<PortEntry> ports;
    if (portsGiven) {
        ports = NumberDevices(devices);
    } else {
        // The ports the user bound in the desktop program (pseudo-terminals,
        // links under other names) are probed with the machine's own.
        PortMap map;
        const std::string settingsPath = DefaultUserSettingsPath();
        std::error_code ec;
        // The error_code form of exists does not throw. A missing or unreadable settings file
        // leaves the machine's own ports only.
        if (std::filesystem::exists(settingsPath, ec)) {
            const FileSettingsStore store(settingsPath);
            ReplaceBindings(map, {}, ReadPortBindings(store));
        }
        // An empty optional means the device folder could not be listed, which is a different
        // error from an empty list.
        const auto listed = map.List();
        if (!listed) {
            std::fprintf(stderr, "vx800 probe: cannot list the serial ports under %s\n",
                         map.DeviceFolder().c_str());
            return 1;
        }
        ports = *listed;
        if (ports.empty()) {
            std::fprintf(stderr, "vx800 probe: no serial ports under %s (name them with --ports)\n",
                         map.DeviceFolder().c_str());
            return 1;
        }
    }

    SystemClock clock;
    ConsoleTrace trace(verbose, clock);
    std::function<void(std::string_view)> log;
    if (verbose)
        log = [&trace](std::string_view line) { trace.Line(line); };
    // The handler is installed only while ProbePorts runs and the old one is restored afterwards.
    // sa_flags stays 0, so SA_RESTART is not set.
    gStop = false;
    struct sigaction sa {};
    struct sigaction old {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &old);
    const std::vector<ProbeResult> results = ProbePorts(ports, setup, log, &gStop);
    sigaction(SIGINT, &old, nullptr);

    for (const ProbeResult& r : results)
        std::printf("%s %u %c %s\n", r.Port.Device.c_str(), static_cast<unsigned>(r.Speed),
                    r.Parity == ' ' ? '-' : r.Parity, ProbeKindName(r.Kind));
    std::fflush(stdout);
    // After Ctrl-C the partial results are still printed, and the exit status is 130, the shell's
    // value for SIGINT.
    if (gStop) {
        std::fputs("vx800 probe: stopped; ports still being probed are shown as Unknown\n", stderr);
        return 130;
    }
    return 0;
}

}  // namespace vx::cli
