// vx800sim: stands in for the instruments. Writes sample file sets, and runs
// a simulated instrument (optionally behind an LX560 unit) in real time on a
// pseudo-terminal or a TCP port.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "data/FileNames.h"
#include "data/Interfaces.h"
#include "sim/Faults.h"
#include "sim/GsmCommand.h"
#include "sim/InstrumentMemory.h"
#include "sim/InstrumentSim.h"
#include "sim/Lx560Sim.h"
#include "sim/OnlyAtPeer.h"
#include "sim/PeerCommands.h"
#include "sim/SampleSet.h"
#include "sim/Serve.h"
#include "sim/StationCommand.h"

namespace {

constexpr const char* kUsage =
    "usage: vx800sim make-sample BASE [--casts N] [--records N] [--seed N]\n"
    "       vx800sim instrument [--pty | --tcp PORT] [--file SET.VX8 | --casts N | --empty]\n"
    "                           [--records N] [--seed N] [--baud N] [--menu-style STYLE]\n"
    "                           [--lx560 | --lx560-old] [--fault FAULT]... [--only-at SP]\n"
    "                           [--coef-log FILE] [--state-log FILE] [--station-name TEXT]\n"
    "                           [--instrument-type TEXT]\n"
    "       vx800sim gps [--pty] [--only-at SP] [--rate HZ] ...   (vx800sim gps --help)\n"
    "       vx800sim modem [--pty] [--only-at SP] ...              (vx800sim modem --help)\n"
    "       vx800sim gsm [--pty] [--log FILE] ...                  (vx800sim gsm --help)\n"
    "       vx800sim station --t55|--qms2 --http PORT [--auth USER:PASS]\n"
    "                                                     (vx800sim station --help)\n"
    "       vx800sim --help\n";

constexpr const char* kMakeSampleHelp =
    "\n"
    "make-sample BASE\n"
    "  writes a measurement file set BASE.VX8 (with .OX2, .OP2, .GP2, .RF2)\n"
    "  holding N synthetic CTD casts (down and up) with oxygen, turbidity and positions\n"
    "  --casts N      casts (default 3)\n"
    "  --records N    measurements per cast (default 400)\n"
    "  --seed N       noise seed (default 1)\n";

constexpr const char* kInstrumentHelp =
    "\n"
    "instrument\n"
    "  runs a simulated VX800 instrument in real time until interrupted (Ctrl-C or\n"
    "  SIGTERM). It sleeps in passive mode; \"I\" wakes it. Its memory holds:\n"
    "  --file SET.VX8   the measurements of a file set\n"
    "  --casts N        N synthetic casts (default 3; with --records and --seed)\n"
    "  --empty          nothing (a dump says \"NO DATA\")\n"
    "  Where it listens:\n"
    "  --pty            a pseudo-terminal (default); its device path is printed as\n"
    "                   \"vx800sim: pty /dev/pts/N\". Connect the program or a terminal\n"
    "                   to it, e.g. \"picocom -b 9600 /dev/pts/N\" or \"screen /dev/pts/N\".\n"
    "  --tcp PORT       a network converter on 127.0.0.1:PORT (0: any free port; the\n"
    "                   port is printed as \"vx800sim: tcp 127.0.0.1:PORT\"). A connection\n"
    "                   is a raw byte stream to the instrument (\"nc 127.0.0.1 PORT\"),\n"
    "                   unless it starts with \"GET \": then it is an HTTP request, and\n"
    "                   /dump.htm gives the memory dump (\"curl 127.0.0.1:PORT/dump.htm\").\n"
    "  How it behaves:\n"
    "  --baud N         line speed the output is paced at, N/10 characters a second\n"
    "                   (default 9600; a pseudo-terminal itself has no speed)\n"
    "  --menu-style S   what \"S\" does at the start-up prompt: menu (show the menu,\n"
    "                   default), wait (\"Wait 10sec for instrument menu\"), press-m\n"
    "                   (\"Press <M> for menu, <I> for measurement\"), sensor (\"Wait\n"
    "                   10sec for sensor\", then measuring unless \"M\" comes)\n"
    "  --lx560          an LX560 communication unit sits in front: \"$\" shows its menu,\n"
    "                   \"C\" connects the instrument, Ctrl-D returns to the menu\n"
    "  --lx560-old      an older LX560 without the <C> entry: \"G\" connects and wakes\n"
    "                   the instrument (\"WAIT\")\n"
    "  --station-name TEXT     with --lx560: the unit's station name (default\n"
    "                   \"Station 1\"); its menu begins with the station block\n"
    "                   (\"Station no:\", \"Station name:\", a \"CH\" line per channel)\n"
    "                   and \"F\" in its menu sends the readings it has stored per\n"
    "                   channel (\"Date\" lines, \"CH1 ...\", \"CH2 ...\", \"End\")\n"
    "  --instrument-type TEXT  with --lx560: the type it reports on channel 1 (VX800)\n"
    "  --coef-log FILE  writes what is typed into the coefficient lists to FILE, a line\n"
    "                   as it happens: \"CODE VALUE T1 T2 ...\" for a value entered (Tn:\n"
    "                   when its n-th character arrived, seconds since the start),\n"
    "                   \"SAVE Y T\" or \"SAVE N T\" for the answer to \"Save coefficients\n"
    "                   in back-up: Y/N\"\n"
    "  --state-log FILE writes the instrument's state to FILE, a line as it changes:\n"
    "                   \"T STATE\" (T: seconds since the start), STATE one of passive,\n"
    "                   question, interval, countdown, wait-menu, press-m, sensor-wait,\n"
    "                   menu, dump, logging, coefficient-menu, coefficients,\n"
    "                   coefficient-value, save-question. Left at its start-up prompt\n"
    "                   (question, countdown) the instrument goes on to logging by itself:\n"
    "                   a measurement series in its memory\n"
    "  --fault FAULT    inject a fault (may be repeated):\n"
    "%s"
    "%s"
    "\n"
    "The instrument understands: I wake (then \"Change: Y/N\" wants N, and\n"
    "\"If no command, measurement will start in 10 sec.\" follows), S/M/space menu,\n"
    "F memory dump, L start measuring, M coefficient list (A1..D3, AT, AF, OS;\n"
    "\"Change coefficient: Y/N  Menu: <G>\"), W the sensor menu: then P the sensor\n"
    "list (AO..HO, Z1..Z3, LA..LC, H1..H3, HA..HC; \"Change: Y/N\"), C the CTD list,\n"
    "B back to the coefficients last saved in the back-up. In a list Y asks for a\n"
    "new value (the code is repeated as its prompt), N goes on, G ends the list\n"
    "with \"Save coefficients in back-up: Y/N\". H or G passive mode, ESC stops a\n"
    "dump, XOFF/XON pause output.\n";

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: poll wakes up
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool ReadInt(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!text[0] || *end || v < -2147483647L || v > 2147483647L)
        return false;
    out = static_cast<int>(v);
    return true;
}

int Usage(const char* complaint) {
    if (complaint)
        std::fprintf(stderr, "vx800sim: %s\n", complaint);
    std::fputs(kUsage, stderr);
    return 2;
}

int MakeSample(int argc, char** argv) {
    if (argc < 3 || argv[2][0] == '-')
        return Usage("make-sample needs BASE, the name of the file set to write");
    vx::sim::SampleSpec spec;
    const std::string base = vx::BaseOfFileName(argv[2]);
    for (int i = 3; i < argc; i += 2) {
        const std::string opt = argv[i];
        int value = 0;
        if (i + 1 >= argc || !ReadInt(argv[i + 1], value))
            return Usage(("option " + opt + " needs a number").c_str());
        if (opt == "--casts" && value > 0)
            spec.casts = value;
        else if (opt == "--records" && value > 0)
            spec.recordsPerCast = value;
        else if (opt == "--seed")
            spec.seed = static_cast<unsigned>(value);
        else
            return Usage(("bad option " + opt + " " + argv[i + 1]).c_str());
    }
    if (const vx::FileResult r = vx::sim::WriteSampleFileSet(base, spec); !r) {
        std::fprintf(stderr, "vx800sim: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("wrote %s.VX8\n", base.c_str());
    return 0;
}

// A log file named by an option, or nullptr (said on stderr) when it
// cannot be written; nullptr without a word when none is named.
std::FILE* OpenLog(const std::string& path) {
    if (path.empty())
        return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        std::fprintf(stderr, "vx800sim: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return f;
}

int RunInstrument(int argc, char** argv) {
    using namespace vx::sim;
    bool tcp = false, empty = false, lx560 = false, lx560Old = false;
    int port = 0;
    bool baudGiven = false;
    std::optional<LineSetting> onlyAt;
    std::string file, coefLog, stateLog;
    Lx560Options lxOptions;
    SampleSpec spec;
    InstrumentOptions options;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        int n = 0;
        if (opt == "--pty") {
            tcp = false;
            continue;
        }
        if (opt == "--empty") {
            empty = true;
            continue;
        }
        if (opt == "--lx560" || opt == "--lx560-old") {
            lx560 = true;
            lx560Old = opt == "--lx560-old";
            continue;
        }
        if (!hasValue)
            return Usage(("option " + opt + " needs a value").c_str());
        ++i;
        if (opt == "--tcp" && ReadInt(value, n) && n >= 0 && n <= 65535) {
            tcp = true;
            port = n;
        } else if (opt == "--file") {
            file = value;
        } else if (opt == "--station-name") {
            lxOptions.stationName = value;
        } else if (opt == "--instrument-type") {
            lxOptions.channelType[0] = value;
        } else if (opt == "--coef-log") {
            coefLog = value;
        } else if (opt == "--state-log") {
            stateLog = value;
        } else if (opt == "--casts" && ReadInt(value, n) && n > 0) {
            spec.casts = n;
        } else if (opt == "--records" && ReadInt(value, n) && n > 0) {
            spec.recordsPerCast = n;
        } else if (opt == "--seed" && ReadInt(value, n)) {
            spec.seed = static_cast<unsigned>(n);
            options.seed = spec.seed;
        } else if (opt == "--baud" && ReadInt(value, n) && n >= 50) {
            options.baud = n;
            baudGiven = true;
        } else if (opt == "--only-at" && ParseLineSetting(value)) {
            onlyAt = ParseLineSetting(value);
        } else if (opt == "--menu-style" && ParseStartStyle(value)) {
            options.style = *ParseStartStyle(value);
        } else if (opt == "--fault") {
            std::string error;
            if (!ParseFault(value, options.faults, error))
                return Usage(error.c_str());
        } else {
            return Usage(("bad option " + opt + " " + value).c_str());
        }
    }

    if (onlyAt && tcp)
        return Usage("--only-at needs a serial line (--pty)");
    if (onlyAt && !baudGiven)
        options.baud = onlyAt->baud;

    InstrumentMemory memory;
    if (!file.empty()) {
        if (const vx::FileResult r = LoadMemory(file, memory); !r) {
            std::fprintf(stderr, "vx800sim: %s\n", r.error.c_str());
            return 1;
        }
    } else if (!empty) {
        memory = MemoryFromSample(SynthesizeCasts(spec));
    }
    // The instrument's clock starts at the local time of day.
    options.clockAtZero = vx::SystemClock().Now();
    InstrumentSim instrument(std::move(memory), options);
    const struct Closer {
        std::FILE* f = nullptr;
        ~Closer() {
            if (f)
                std::fclose(f);
        }
    } coefFile{OpenLog(coefLog)}, stateFile{OpenLog(stateLog)};
    if ((!coefLog.empty() && !coefFile.f) || (!stateLog.empty() && !stateFile.f))
        return 1;
    // Each line at once: a reader may look at it while the instrument runs.
    if (std::FILE* log = coefFile.f)
        instrument.OnCoefLog = [log](const std::string& line) {
            std::fprintf(log, "%s\n", line.c_str());
            std::fflush(log);
        };
    if (std::FILE* log = stateFile.f)
        instrument.OnState = [log](const char* state, double now) {
            std::fprintf(log, "%.3f %s\n", now, state);
            std::fflush(log);
        };
    std::unique_ptr<Lx560Sim> unit;
    if (lx560) {
        lxOptions.baud = options.baud;
        lxOptions.openCommand = !lx560Old;
        unit = std::make_unique<Lx560Sim>(&instrument, nullptr, lxOptions);
    }
    vx::sim::LinePeer& front = unit ? static_cast<LinePeer&>(*unit) : instrument;
    InstallSignalHandlers();
    if (tcp)
        return ServeOnTcp(front, &instrument, port, gStop);
    OnlyAtPeer gate(front, onlyAt);
    return ServeOnPty(gate, gStop, &gate);
}

// "--help" or "-h" anywhere after the command.
bool AsksForHelp(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        std::fputs(kMakeSampleHelp, stdout);
        std::printf(kInstrumentHelp, vx::sim::kFaultHelp, vx::sim::kOnlyAtHelp);
        return 0;
    }
    if (command == "make-sample") {
        if (AsksForHelp(argc, argv)) {
            std::fputs(kUsage, stdout);
            std::fputs(kMakeSampleHelp, stdout);
            return 0;
        }
        return MakeSample(argc, argv);
    }
    if (command == "instrument") {
        if (AsksForHelp(argc, argv)) {
            std::fputs(kUsage, stdout);
            std::printf(kInstrumentHelp, vx::sim::kFaultHelp, vx::sim::kOnlyAtHelp);
            return 0;
        }
        return RunInstrument(argc, argv);
    }
    if (command == "gps" || command == "modem") {
        InstallSignalHandlers();
        return command == "gps" ? vx::sim::RunGpsCommand(argc, argv, gStop)
                                : vx::sim::RunModemCommand(argc, argv, gStop);
    }
    if (command == "gsm") {
        InstallSignalHandlers();
        return vx::sim::RunGsmCommand(argc, argv, gStop);
    }
    if (command == "station") {
        if (AsksForHelp(argc, argv)) {
            std::fputs(vx::sim::kStationHelp, stdout);
            return 0;
        }
        InstallSignalHandlers();
        return vx::sim::RunStationCommand(argc, argv, gStop);
    }
    return Usage(nullptr);
}
