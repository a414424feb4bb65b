/*
 * Implements the burst command. RunBurst turns the arguments into BurstOptions. CaptureBurst opens
 * the serial line and starts a BurstCapture that writes the head lines, then hands the capture to
 * the dialogue as its download target and pumps the port. The wait ends on the time limit, on the
 * idle time or on a stop signal. The pump is stopped before the capture is detached and finished.
 * The file name is printed on stdout when the capture succeeds; problems go to stderr with status
 * 1, command-line faults with 2.
 */
#include "BurstCommand.h"

#include <cstdio>
#include <optional>

#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/ModemLine.h"
#include "cli/StopSignals.h"
#include "cli/ToolSeries.h"
#include "data/FileNames.h"
#include "link/Dialogue.h"
#include "link/PosixFactory.h"

namespace vx::cli {

const char* const kBurstHelp =
    "usage: vx800 burst --port DEVICE --out FILE --seconds N [--idle N]\n"
    "                   [--format vx800|digi] [--unit decibar|bar|psi] [--instrument N]\n"
    "                   [--baud N] [--replace]\n"
    "Captures everything an instrument sends on DEVICE during a pressure burst into\n"
    "FILE (\".burst\" is added when FILE has none), behind the two lines\n"
    "  Burst data from TRYX instrument\n"
    "  VX800 Decibar:yyyymmdd-hhnnss;INSTRUMENT\n"
    "(the format, the pressure unit, the start of the capture and the instrument\n"
    "number). \"vx800 import FILE.burst --out BASE\" makes a file set of it: one\n"
    "series of pressures, five a second from the start.\n"
    "  --seconds N      capture for at most N seconds (Ctrl-C or SIGTERM end it sooner)\n"
    "  --idle N         end once nothing has come for N seconds after the first text\n"
    "  --format F       vx800 (lines \"P\" pressure, default) or digi (lines \"*\", the\n"
    "                   pressure from the 6th character)\n"
    "  --unit U         the pressure unit of the digi format: decibar (default), bar\n"
    "                   or psi; always decibar for vx800\n"
    "  --instrument N   the instrument number written in the head (default 0)\n"
    "  --baud N         the line speed (default 9600, 8 bits, no parity)\n"
    "  --replace        replace an existing FILE (otherwise it is left alone)\n";

namespace {

// Prints the reason and the full help; status 2 marks a bad command line.
int Usage(const std::string& why) {
    std::fprintf(stderr, "vx800 burst: %s\n%s", why.c_str(), kBurstHelp);
    return 2;
}

// Looks only at the last path part, so a dot in a directory name does not count, and neither does
// a leading dot: "data/.hidden" gets ".burst" added, while "run.txt" is kept as it is.
bool HasExtension(const std::string& path) {
    const std::string name = FileNameOnly(path);
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0;
}

}  // namespace

int CaptureBurst(const BurstOptions& o, bool verbose, const std::function<void()>& capturing) {
    // Without --replace an existing file is left untouched, and the run ends with 1 before the
    // port is opened.
    if (FileExists(o.File) && !o.Replace) {
        std::fprintf(stderr, "vx800 burst: %s exists; --replace replaces it\n", o.File.c_str());
        return 1;
    }
    SystemClock clock;
    ConsoleTrace trace(verbose, clock);
    PosixTransportFactory factory;
    RealWaiter waiter;
    InstrumentPort comm{factory, waiter, clock};
    if (!OpenModemLine(factory, comm, trace, o.Device, o.Baud, "burst"))
        return 1;
    InstrumentDialogue dialogue{comm, waiter, clock, &trace};
    BurstCapture capture;
    std::string error;
    // The capture is started with the clock's current time, which the help says the head line
    // shows as the start of the capture.
    if (!capture.Start(o.File, o.Format, o.Unit, clock.Now(), o.Instrument, error)) {
        std::fprintf(stderr, "vx800 burst: %s\n", error.c_str());
        return 1;
    }
    // The capture is attached before the pump starts, so every line the pump reads goes to it.
    dialogue.SetDownload(&capture);
    dialogue.StartPump();
    std::fprintf(stderr, "vx800 burst: Saving burst data in %s\n", o.File.c_str());
    // The callback runs once, after the head lines are written and the pump is running.
    if (capturing)
        capturing();

    // stop lives through the whole wait, so Ctrl-C or SIGTERM during it can end the capture early.
    StopSignals stop;
    waiter.WaitFor(
        [&] {
            // The idle test applies only once a line has arrived. With --idle 5 and the last line
            // at 12 s, the wait ends at 17 s; before the first line only --seconds or a signal
            // ends it.
            return StopSignals::Requested() ||
                   (o.Idle > 0 && dialogue.ReceivedLines() > 0 &&
                    waiter.Now() - dialogue.LastLineAt() >= Millis{o.Idle} * 1000);
        },
        Millis{o.Seconds} * 1000);
    dialogue.StopPump();
    dialogue.SetDownload(nullptr);
    // When Stop fails, its reason is printed and the file name is not.
    if (!capture.Stop(error)) {
        std::fprintf(stderr, "vx800 burst: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", o.File.c_str());
    return 0;
}

int RunBurst(const std::vector<std::string>& args, bool verbose) {
    BurstOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--replace") {
            o.Replace = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage("option " + a + " needs a value");
        const std::string& v = args[++i];
        // n holds the parsed number for the conditions below. A value that fails its check falls
        // to the last branch and is reported together with the option.
        std::optional<int> n;
        if (a == "--port") {
            o.Device = v;
        } else if (a == "--out" && !v.empty()) {
            o.File = HasExtension(v) ? v : v + ".burst";
        } else if (a == "--seconds" && (n = WholeNumberIn(v, 1, 100000000))) {
            o.Seconds = *n;
        } else if (a == "--idle" && (n = WholeNumberIn(v, 1, 100000000))) {
            o.Idle = *n;
        } else if (a == "--baud" && (n = WholeNumberIn(v, 50, 4000000))) {
            o.Baud = *n;
        } else if (a == "--instrument" && (n = WholeNumberIn(v, 0, 99999999))) {
            o.Instrument = *n;
        } else if (a == "--format" && ChoiceIndex(v, {"vx800", "digi"}) >= 0) {
            o.Format = SameChoice(v, "digi") ? BurstFormat::Digi : BurstFormat::Vx800;
        } else if (a == "--unit" && ChoiceIndex(v, {"decibar", "bar", "psi"}) >= 0) {
            o.Unit = SameChoice(v, "bar")   ? BurstUnit::Bar
                     : SameChoice(v, "psi") ? BurstUnit::Psi
                                            : BurstUnit::Decibar;
        } else {
            return Usage("bad option " + a + " " + v);
        }
    }
    // Seconds 0 means --seconds was not given, since parsing accepts only 1 or more.
    if (o.Device.empty() || o.File.empty() || o.Seconds == 0)
        return Usage("--port, --out and --seconds are needed");
    return CaptureBurst(o, verbose);
}

}  // namespace vx::cli
