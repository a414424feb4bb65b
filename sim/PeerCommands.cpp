/*
 * Implements the "gps" and "modem" subcommands. Each one reads argv from index 2, takes --only-at
 * and --baud through TakeCommon, builds the simulated device, wraps it in an OnlyAtPeer and serves
 * it on a pseudo-terminal until stop is set. A bad option prints a message and the help and
 * returns exit status 2; "--help" prints the help and returns 0. For the modem, the far-end
 * pointer is replaced step by step (instrument, then LX560, then satellite gate), so a dial
 * reaches the outermost wrapper. The unique_ptrs that own these must outlive Serve.
 */
#include "PeerCommands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "data/FileIo.h"
#include "data/Interfaces.h"

#include "sim/GpsSim.h"
#include "sim/InstrumentSim.h"
#include "sim/IridiumGate.h"
#include "sim/Lx560Sim.h"
#include "sim/ModemSim.h"
#include "sim/OnlyAtPeer.h"
#include "sim/SampleSet.h"
#include "sim/Serve.h"

namespace vx::sim {

// Spliced into each subcommand's help at its "%s".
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

// Used as a printf format: the one "%s" takes kOnlyAtHelp, so the text may hold no other
// conversion.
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
    "usage: vx800sim modem [--pty] [--only-at SP] [--baud N] [--dial-to instrument|lx560]\n"
    "                      [--call-in TELEGRAM_FILE] [--busy N] [--iridium [--ack-lines N]]\n"
    "                      [--drop-after-lines N] [--station-name TEXT]\n"
    "                      [--instrument-type TEXT] [--casts N] [--records N]\n"
    "Runs a Hayes-command modem on a pseudo-terminal until interrupted (Ctrl-C or\n"
    "SIGTERM); its device path is printed as \"vx800sim: pty /dev/pts/N\". In command\n"
    "mode it echoes what it is sent (ATE0 stops that, ATE1 brings it back) and answers\n"
    "every line beginning with \"AT\" with \"OK\". \"ATDT number\" dials: \"CONNECT 9600\"\n"
    "when there is a far end, else \"NO CARRIER\". In a call, \"+++\" between two\n"
    "silences of a second returns to command mode (\"OK\"), \"ATO\" goes back into the\n"
    "call and \"ATH0\" hangs up.\n"
    "  --pty            a pseudo-terminal (the default and only choice)\n"
    "%s"
    "  --baud N         line speed the output is paced at (default 9600, or the speed\n"
    "                   of --only-at)\n"
    "  --dial-to instrument   a call reaches a simulated VX800 instrument (3 casts)\n"
    "  --casts N, --records N  the instrument's memory: N casts (default 3) of N\n"
    "                   measurements each (default 400), as \"vx800sim make-sample\" makes\n"
    "  --dial-to lx560        a call reaches an LX560 unit with that instrument on\n"
    "                         channel A\n"
    "  --call-in FILE   a remote unit calls in: \"RING\" a second after the start and\n"
    "                   every 3 s until \"ATA\"; then \"CONNECT 9600\", the text of FILE\n"
    "                   (an LX560 telegram) and \"NO CARRIER\". One call only.\n"
    "  --busy N         the first N dials answer \"BUSY\"\n"
    "  --iridium        a satellite modem: the far end is reached through a link of\n"
    "                   2400 baud that holds 2048 bytes. When the caller first sends,\n"
    "                   the link announces \"Iridium link  Handshake: none\"; the\n"
    "                   caller's XOFF and XON then reach the far end, and what arrives\n"
    "                   while the link is full is lost (the count is printed at the end)\n"
    "  --ack-lines N    with --iridium: handshake mode instead, announced as\n"
    "                   \"Handshake: *\" and \"Number of lines: N\"; during a memory dump\n"
    "                   (\"F\" up to a line beginning \"END\" or \"End\") the far end is held\n"
    "                   after every N lines until the caller sends \"*\"\n"
    "  --drop-after-lines N  the first call drops (\"NO CARRIER\") once N lines of\n"
    "                   the far end have reached the caller. With --ack-lines, when the\n"
    "                   caller dials again the far end sends the lines since the last\n"
    "                   \"*\" once more and goes on with its dump.\n"
    "  --station-name TEXT     the LX560's station name (default \"Station 1\")\n"
    "  --instrument-type TEXT  the instrument type the LX560 reports on channel 1\n"
    "                          (default VX800)\n"
    "An LX560 shows its station block (\"Station no:\", \"Station name:\", a \"CH\" line\n"
    "per channel) at the head of its menu, and \"F\" in its menu sends its stored\n"
    "readings: \"Date\" lines, \"CH1 ...\" and \"CH2 ...\" lines, and \"End\".\n";

// Rejects empty text and any trailing characters: "12x" fails and "1e3" gives 1000. strtod skips
// leading whitespace, so " 5" is accepted.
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

// Bad means the option is one of these two but its value is missing or invalid. --baud takes only
// whole numbers, so "9600.5" fails.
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

// `help` is printed as a format with kOnlyAtHelp for its "%s"; the return value becomes the exit
// code.
int Complain(const char* help, const std::string& what) {
    std::fprintf(stderr, "vx800sim: %s\n", what.c_str());
    std::fprintf(stderr, help, kOnlyAtHelp);
    return 2;
}

// Scans every argument, so "--help" wins even when it stands where another option's value would
// be.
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
    // gate lives in this frame and is handed to ServeOnPty twice, as the served peer and as the
    // third argument.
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
        // The next argument is consumed as a value for every option that reaches here, so "--rate"
        // given last has no value and is rejected.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value)
            ++i;
        const Parsed p = TakeCommon(opt, value, common);
        if (p == Parsed::Taken)
            continue;
        double v = 0;
        // Every branch requires NotMine, so a Bad result from TakeCommon falls to the last else;
        // "--baud 10" reports "bad option --baud 10".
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
            // "60.3913,5.3221" gives latitude 60.3913 and longitude 5.3221; "60,5,1" fails because
            // "5,1" has trailing text.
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
    // An explicit --baud comes first, then the speed of --only-at, else the GpsOptions default.
    // "--only-at 19200e" alone paces output at 19200.
    if (common.baud)
        options.baud = *common.baud;
    else if (common.onlyAt)
        options.baud = common.onlyAt->baud;
    // The simulated clock starts at the computer's current UTC time.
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
    ModemOptions options;
    std::string dialTo;
    bool iridium = false;
    IridiumOptions satellite;
    Lx560Options lo;
    SampleSpec spec;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "--pty")
            continue;
        // --iridium takes no value, so it is handled before the next argument is consumed.
        if (opt == "--iridium") {
            iridium = true;
            continue;
        }
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value)
            ++i;
        const Parsed p = TakeCommon(opt, value, common);
        if (p == Parsed::Taken)
            continue;
        double v = 0;
        if (p == Parsed::NotMine && value && opt == "--dial-to" &&
            (std::string(value) == "instrument" || std::string(value) == "lx560")) {
            dialTo = value;
        } else if (p == Parsed::NotMine && value && opt == "--busy" && ReadNumber(value, v) &&
                   v >= 0 && v <= 1000 && v == static_cast<int>(v)) {
            options.busyDials = static_cast<int>(v);
        } else if (p == Parsed::NotMine && value && opt == "--drop-after-lines" &&
                   ReadNumber(value, v) && v >= 1 && v <= 1e9 && v == static_cast<int>(v)) {
            options.dropAfterLines = static_cast<int>(v);
        } else if (p == Parsed::NotMine && value && opt == "--ack-lines" && ReadNumber(value, v) &&
                   v >= 1 && v <= 1000 && v == static_cast<int>(v)) {
            satellite.linesPerAck = static_cast<int>(v);
        } else if (p == Parsed::NotMine && value && (opt == "--casts" || opt == "--records") &&
                   ReadNumber(value, v) && v >= 1 && v <= 100000 && v == static_cast<int>(v)) {
            (opt == "--casts" ? spec.casts : spec.recordsPerCast) = static_cast<int>(v);
        } else if (p == Parsed::NotMine && value && opt == "--station-name") {
            lo.stationName = value;
        } else if (p == Parsed::NotMine && value && opt == "--instrument-type") {
            lo.channelType[0] = value;
        } else if (p == Parsed::NotMine && value && opt == "--call-in") {
            // An empty file is rejected as well as one that cannot be read.
            const std::optional<std::string> text = ReadFileBytes(value);
            if (!text || text->empty())
                return Complain(kModemHelp, std::string("cannot read the telegram ") + value);
            options.callIn = *text;
        } else {
            return Complain(kModemHelp,
                            "bad option " + opt + (value ? " " + std::string(value) : ""));
        }
    }
    if (common.baud)
        options.baud = *common.baud;
    else if (common.onlyAt)
        options.baud = common.onlyAt->baud;
    // These own the far ends; options.farEnd only points into them, so they must stay alive
    // through Serve.
    std::unique_ptr<InstrumentSim> instrument;
    std::unique_ptr<Lx560Sim> unit;
    if (!dialTo.empty()) {
        InstrumentOptions io;
        io.baud = options.baud;
        io.clockAtZero = SystemClock().Now();
        // The instrument's memory is built from synthesized casts as the spec's --casts and
        // --records fields give them.
        instrument = std::make_unique<InstrumentSim>(MemoryFromSample(SynthesizeCasts(spec)), io);
        options.farEnd = instrument.get();
        // For lx560 the unit is built on the instrument and replaces it as what a dial reaches.
        if (dialTo == "lx560") {
            lo.baud = options.baud;
            unit = std::make_unique<Lx560Sim>(instrument.get(), nullptr, lo);
            options.farEnd = unit.get();
        }
    }
    // Checked after the loop so that the order of --ack-lines and --iridium does not matter.
    if (satellite.linesPerAck > 0 && !iridium)
        return Complain(kModemHelp, "--ack-lines goes with --iridium");
    std::unique_ptr<IridiumGate> gate;
    // Without --dial-to there is no far end, so no gate is built and dials find no answer.
    if (iridium && options.farEnd) {
        gate = std::make_unique<IridiumGate>(*options.farEnd, satellite);
        options.farEnd = gate.get();
    }
    ModemSim modem(options);
    const int status = Serve(modem, common.onlyAt, stop);
    // The lost-byte count is printed only after serving has stopped.
    if (gate)
        std::fprintf(stderr, "vx800sim: the satellite link lost %zu bytes\n", gate->Lost());
    return status;
}

}  // namespace vx::sim
