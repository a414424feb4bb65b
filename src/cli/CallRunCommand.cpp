/*
 * Carries out the callrun command: it parses the options, loads the station register and picks the
 * stations to call, then wires up the objects that do the calling and runs them. The setup order
 * follows what each object needs: a clock, which may be shifted by --now, then the port, the
 * dialogue, the modem control, the session, the readout, the optional satellite pump, and last the
 * CallRun that drives them all. Callbacks set on CallRun print one line per call, report register
 * errors and count daily runs for --days. A ticker polls for stop signals during the run. The exit
 * status is worked out from each entry's final status.
 */
#include "CallRunCommand.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "cli/ConsoleUi.h"
#include "cli/ModemLine.h"
#include "cli/RegdbCommand.h"
#include "cli/RunClock.h"
#include "cli/StopSignals.h"
#include "cli/ToolSeries.h"
#include "data/AppSettings.h"
#include "data/SettingsStore.h"
#include "link/PosixFactory.h"
#include "modem/CallRun.h"
#include "modem/IridiumPump.h"
#include "modem/ModemControl.h"
#include "modem/StationReadout.h"

namespace vx::cli {

const char* const kCallRunHelp =
    "usage: vx800 callrun --db PATH --out DIR (--immediate | --at HH:MM | --daily HH:MM)\n"
    "                     [--port DEVICE] [--baud N] [--iridium] [--stations CODE,...]\n"
    "                     [--retries N] [--retry-minutes N] [--days N] [--now T]\n"
    "Calls the stations of the register at PATH (its folder or VX800REGdb.DBS, see\n"
    "vx800 regdb --help) and reads each one out through its LX560 unit. A station's\n"
    "phone field decides how it is reached: a phone number is dialled (ATDT) on the\n"
    "modem at DEVICE, \"host[:port]\" is a network converter, an empty field a\n"
    "direct line on DEVICE. A readout is stored in DIR under the station's code and\n"
    "next file number (code H1 with number 7: DIR/H1_____7.VX8 and its companion\n"
    "files), and the number moves on in the register. One line is printed per call:\n"
    "the code, the result (OK, Fail, No inst, Empty) and the file written, or after\n"
    "Fail the reason (\"NO CARRIER\", \"no answer from 10.0.0.5:4001 in 11 s\", ...).\n"
    "A network station counts as reached only once its TCP connect has completed.\n"
    "  --immediate       call now\n"
    "  --at HH:MM        call once at that time (today, or tomorrow when it has passed)\n"
    "  --daily HH:MM     call every day at that time the stations whose readout weekday\n"
    "                    or day of the month is that day, until interrupted (Ctrl-C or\n"
    "                    SIGTERM) or --days runs are done\n"
    "  --port DEVICE     the serial device of the modem (or of the direct line)\n"
    "  --baud N          its speed (default 9600, 8 bits, no parity)\n"
    "  --iridium         a satellite modem: its init string, a longer silence limit,\n"
    "                    the line-count acknowledgements and the XON/XOFF flow control\n"
    "                    of the satellite link; in handshake mode a call that goes\n"
    "                    silent for 60 s during a readout is hung up and dialled again\n"
    "                    (up to 6 times) and the readout goes on where it was\n"
    "  --stations LIST   only these codes (\",\" between them); all stations otherwise\n"
    "  --retries N       passes over the failed stations (default 5; 1: no retry)\n"
    "  --retry-minutes N minutes between the passes (default 15)\n"
    "  --days N          --daily: stop after N daily runs\n"
    "  --now T           the clock starts at T (\"yyyy-mm-ddThh:nn[:ss]\", local time)\n"
    "                    and runs on from there\n"
    "The modem's init strings come from the desktop program's settings.\n";

namespace {

// Every command-line error prints the reason and the full help, and exits with status 2.
int Usage(const std::string& why) {
    std::fprintf(stderr, "vx800 callrun: %s\n%s", why.c_str(), kCallRunHelp);
    return 2;
}

// Splits a comma list into station codes, each passed through StationCode; the extra ',' appended
// to the list flushes the last code, and empty items are dropped, so "H1,,H2," gives two codes.
std::vector<std::string> Codes(const std::string& list) {
    std::vector<std::string> out;
    std::string cur;
    for (const char c : list + ",") {
        if (c != ',') {
            cur += c;
        } else if (!cur.empty()) {
            out.push_back(StationCode(cur));
            cur.clear();
        }
    }
    return out;
}

}  // namespace

int RunCallRun(const std::vector<std::string>& args, bool verbose) {
    std::string db, out, device, stations;
    bool iridium = false, haveStations = false;
    std::optional<RunKind> kind;
    int hour = 18, minute = 0, baud = 9600, days = 0;
    int retries = CallRun::kDefaultRetries, retryMinutes = CallRun::kDefaultRetryMinutes;
    std::optional<TDateTime> now;
    // --iridium and --immediate are flags; every other option takes the next argument as its
    // value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--iridium" || a == "--immediate") {
            if (a == "--iridium") {
                iridium = true;
            } else {
                if (kind)
                    return Usage("one of --immediate, --at and --daily");
                kind = RunKind::Immediate;
            }
            continue;
        }
        // An option in last place has no value to take.
        if (i + 1 >= args.size())
            return Usage("option " + a + " needs a value");
        const std::string& v = args[++i];
        std::optional<int> n;
        if (a == "--db") {
            db = v;
        } else if (a == "--out") {
            out = v;
        } else if (a == "--port") {
            device = v;
        } else if (a == "--at" || a == "--daily") {
            if (kind)
                return Usage("one of --immediate, --at and --daily");
            if (!ParseHourMinute(v, hour, minute))
                return Usage("bad time " + v + " (HH:MM)");
            kind = a == "--at" ? RunKind::Timed : RunKind::Daily;
        } else if (a == "--baud" && (n = WholeNumberIn(v, 50, 4000000))) {
            baud = *n;
        } else if (a == "--retries" && (n = WholeNumberIn(v, 1, 1000))) {
            retries = *n;
        } else if (a == "--retry-minutes" && (n = WholeNumberIn(v, 0, 100000))) {
            retryMinutes = *n;
        } else if (a == "--days" && (n = WholeNumberIn(v, 1, 100000))) {
            days = *n;
        } else if (a == "--stations") {
            stations = v;
            haveStations = true;
        } else if (a == "--now") {
            now = ParseWhen(v);
            if (!now)
                return Usage("--now needs a time as yyyy-mm-ddThh:nn[:ss]");
        } else {
            return Usage("bad option " + a + " " + v);
        }
    }
    if (db.empty() || out.empty() || !kind)
        return Usage("--db, --out and one of --immediate, --at and --daily are needed");
    std::error_code ec;
    // Uses the error_code overload, so a path that can't be checked is reported as unavailable
    // instead of throwing.
    if (!std::filesystem::is_directory(out, ec)) {
        std::fprintf(stderr, "vx800 callrun: Directory %s is not available.\n", out.c_str());
        return 1;
    }

    StationRegister reg(RegisterFolderOf(db));
    std::string message;
    if (!reg.Load(message)) {
        std::fprintf(stderr, "vx800 callrun: %s\n", message.c_str());
        return 1;
    }
    std::vector<CallEntry> entries;
    // With --stations, each code must exist in the register and the calls follow the order of the
    // list; a missing code stops the command before anything is dialled.
    for (const std::string& code : haveStations ? Codes(stations) : std::vector<std::string>{}) {
        if (reg.Find(code) < 0) {
            std::fprintf(stderr, "vx800 callrun: no station %s in %s\n", code.c_str(),
                         reg.FilePath().c_str());
            return 1;
        }
        entries.push_back({code});
    }
    // Without --stations, every station in the register is called, in register order.
    if (!haveStations)
        for (const StationRecord& s : reg.Stations)
            entries.push_back({s.Code});
    if (entries.empty()) {
        std::fprintf(stderr, "vx800 callrun: No stations selected.\n");
        return 1;
    }
    // The port is needed as soon as one selected station is not a network station; the Find index
    // is valid because each entry's code was taken from, or checked against, the register.
    bool needsPort = false;
    for (const CallEntry& e : entries)
        needsPort =
            needsPort ||
            ParseStationLink(reg.Stations[static_cast<std::size_t>(reg.Find(e.Code))].Phone).Kind !=
                LinkKind::Network;
    if (needsPort && device.empty())
        return Usage("--port DEVICE is needed for stations reached by modem or a direct line");

    AppSettings settings = UserAppSettings();
    // Type 1 selects the satellite modem and 0 the ordinary one.
    settings.ModemType = iridium ? 1 : 0;
    settings.FixBaud1 = settings.FixBaud2 = false;  // the line is set here

    SystemClock system;
    // The offset is the gap between --now and the system time, so the clock starts at T and then
    // moves on in real time; without --now it is the system clock.
    const OffsetClock clock(now ? *now - system.Now() : 0.0);
    ConsoleTrace trace(verbose, clock);
    ConsolePrompter prompter;
    PosixTransportFactory factory;
    RealWaiter waiter;
    InstrumentPort comm{factory, waiter, clock};
    // Opens the line before anything that talks through `comm` is built; a failure exits with
    // status 1.
    if (!OpenModemLine(factory, comm, trace, device, baud, "callrun"))
        return 1;
    InstrumentDialogue dialogue{comm, waiter, clock, &trace};
    dialogue.Iridium = iridium;
    dialogue.StartPump();
    ModemControl modem{comm, dialogue, waiter, settings};
    Session session{prompter, trace, clock};
    StationReadout readout{session, dialogue, comm, waiter};
    readout.Iridium = iridium;
    std::optional<IridiumPump> satellite;
    if (iridium) {
        // The lambda reads modem.IridiumConnection each time it is called, so the pump sees the
        // connection state at that moment.
        satellite.emplace(dialogue, comm, waiter, settings,
                          [&modem] { return modem.IridiumConnection; });
        // Set only when `satellite` has been emplaced, so the optional it reaches through is
        // always engaged.
        readout.IridiumHandshake = [&satellite] {
            return satellite->Link().HandshakeOverIridium();
        };
    }

    CallRun run{modem, dialogue, comm, waiter, clock, reg, out};
    // The readout is built before `run`, so its redial hook is attached here, once `run` exists.
    readout.Redial = [&run] { return run.Redial(); };
    run.Kind = *kind;
    run.Retries = retries;
    run.RetryMinutes = retryMinutes;
    run.Entries = entries;
    // Timed and daily runs wait for the first HH:MM at or after the clock's start (today, or
    // tomorrow once it has passed).
    if (*kind != RunKind::Immediate)
        run.StartTime = FirstStartAt(clock.Now(), hour, minute);
    bool failed = false;
    // Prints one tab-separated line per call: the code, the status word, then the stored .VX8 name
    // or, for status 2 (Fail), the reason.
    run.OnCalled = [&](const CallEntry& e, const std::string& base) {
        std::printf("%s\t%s", e.Code.c_str(), std::string(CallStatusWord(e.Status)).c_str());
        if (!base.empty())
            std::printf("\t%s.VX8", base.c_str());
        else if (e.Status == 2 && !e.Reason.empty())
            std::printf("\t%s", e.Reason.c_str());
        std::printf("\n");
        // Flushes so that each line appears as its call ends, even when stdout is a pipe or file.
        std::fflush(stdout);
    };
    run.OnRegisterError = [&](const std::string& why) {
        failed = true;
        std::fprintf(stderr, "vx800 callrun: %s\n", why.c_str());
    };
    int daysRun = 0;
    // A "Next readout" message marks the end of one daily run; with --days N, the Nth such message
    // cancels the run.
    run.OnStatus = [&](std::string_view text) {
        trace.Line(text);
        if (text.rfind("Next readout", 0) == 0) {
            std::fprintf(stderr, "vx800 callrun: %.*s\n", static_cast<int>(text.size()),
                         text.data());
            if (days > 0 && ++daysRun >= days)
                run.Cancel();
        }
    };
    modem.OnStatus = [&](std::string_view text) { trace.Line(text); };
    dialogue.Hooks.Status = [&](std::string_view text) { trace.Line(text); };

    StopSignals stop;
    // Polls every 100 units for Ctrl-C or SIGTERM; it cancels the run and also aborts the
    // dialogue, so a call in progress stops instead of waiting for its timeout.
    const Waiter::TickerId watch = waiter.AddTicker(100, [&] {
        if (StopSignals::Requested()) {
            run.Cancel();
            dialogue.Abort();
        }
    });
    if (*kind != RunKind::Immediate)
        std::fprintf(stderr, "vx800 callrun: first readout %s\n",
                     FormatDateTime(run.StartTime, "yyyy.mm.dd hh:nn").c_str());
    run.Run();
    // The ticker's lambda refers to `run` and `dialogue`, so it is removed once the run is over.
    waiter.RemoveTicker(watch);

    // Status 2 is a failed call; an entry still at 0 also counts as a failure, except in daily
    // mode.
    for (const CallEntry& e : run.Entries)
        failed = failed || e.Status == 2 || (e.Status == 0 && *kind != RunKind::Daily);
    // An interrupted run exits with 1 even when no call failed.
    return failed || StopSignals::Requested() ? 1 : 0;
}

}  // namespace vx::cli
