/*
 * Implements the stations command over a station table file: list, add, edit and remove show or
 * change the table through a StationReader, and run drives the same reader's scheduler without a
 * display. Reader bundles the alert configuration, the port bindings, the alert dispatcher, the
 * HTTP fetcher, the alert rules and the station reader. RunStations parses the global and
 * per-command options, loads the table, wires the notice, log and digest callbacks, then branches
 * by command. Run calls reader.Step in a loop until a stop signal, the end of a --once pass or the
 * --minutes limit, and turns the last read of each station into the exit status.
 */
#include "cli/StationsCommand.h"
#include "cli/StopSignals.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "alerts/AlertDispatch.h"
#include "alerts/AlertStorage.h"
#include "alerts/StationAlerts.h"
#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/RunClock.h"
#include "cli/ToolSeries.h"
#include "data/FileNames.h"
#include "data/SettingsStore.h"
#include "link/PortBindings.h"
#include "link/PortMap.h"
#include "stations/AlertStateFile.h"
#include "stations/CurlFtpClient.h"
#include "stations/NoticeSend.h"
#include "stations/StationEdit.h"
#include "stations/StationList.h"
#include "stations/StationReader.h"

namespace vx::cli {

namespace {

constexpr const char* kHelp =
    "usage: vx800 stations [--db FILE] list\n"
    "       vx800 stations [--db FILE] add --name NAME --type T55|QMS2 --host HOST[:PORT]\n"
    "                      --folder DIR [ENTRY OPTIONS]\n"
    "       vx800 stations [--db FILE] edit NAME [ENTRY OPTIONS]\n"
    "       vx800 stations [--db FILE] remove NAME\n"
    "       vx800 stations [--db FILE] run [--once | --minutes N] [--now T]\n"
    "\n"
    "The network stations the desktop program reads on their schedules, and the same\n"
    "scheduler run without a display. A moored station (T55) serves its latest samples\n"
    "as web pages, a profiling buoy (QMS2) its clock, status and last profile; either can\n"
    "instead leave its files on an FTP server, whose folder is then mirrored.\n"
    "\n"
    "  --db FILE        the station table (default: the desktop program's,\n"
    "                   ~/.local/share/QXP/VX800TCPdb.DBS); it holds passwords and is\n"
    "                   readable by its owner only\n"
    "  list             name, type, active, last read, result, next read, status (the\n"
    "                   silence rules: \"Silent\", \"No CHANNEL\", \"Flat CHANNEL\", with\n"
    "                   \"Warn\" or \"Alarm\" once sent; \"-\" when all is well), host and folder\n"
    "  add, edit        a station; ENTRY OPTIONS:\n"
    "    --name NAME          up to 40 characters, unique in any letter case (edit: renames)\n"
    "    --type T55|QMS2\n"
    "    --host HOST[:PORT]   the station's web server (port 80), or the FTP server\n"
    "    --folder DIR         where its files go\n"
    "    --prefix P           file-name prefix; with --ftp the sub-folder of the mirror\n"
    "    --user U             for HTTP basic authorization or FTP\n"
    "    --password-stdin     the password, read as one line from standard input\n"
    "    --password P         the same on the command line (others may see it there)\n"
    "    --interval MIN|auto  minutes between reads, or as the station reports (default auto)\n"
    "    --relation alone|reference|slave   T55 only; a slave is read after its reference\n"
    "    --ftp yes|no         mirror an FTP folder instead of reading web pages\n"
    "    --sync-days N        FTP: only files of the last N days (0: all)\n"
    "    --active yes|no      included in scheduled reads (add: yes)\n"
    "  remove NAME      drops a station (its files stay)\n"
    "  run              reads every active station when it is due, one at a time, until\n"
    "                   interrupted (Ctrl-C or SIGTERM), printing one line per read (with\n"
    "                   the reason when it failed); exits 1 when the last read of a\n"
    "                   station in this run failed (Timeout, AuthErr, Error), else 0\n"
    "    --once         read the stations due now (and the slaves their reference makes\n"
    "                   due), then stop\n"
    "    --minutes N    stop after N minutes\n"
    "    --now T        the clock starts at T (\"yyyy-mm-ddThh:nn[:ss]\", local time) and\n"
    "                   runs on from there\n"
    "A copy of the desktop program that is running is told when the table changes, and\n"
    "leaves the schedule to \"run\" while it runs. Any of them may change the table while\n"
    "another runs: each write takes the table's lock (FILE.lock beside it) and applies\n"
    "only its own change to the table as it is then, and \"run\" reads stations added or\n"
    "edited meanwhile. \"list\" writes nothing.\n"
    "\n"
    "The alert state of each station (when it first went over a limit, when the warning\n"
    "and the last alarm went out) is kept beside the table (VX800TCPdb-alerts.ini for\n"
    "VX800TCPdb.DBS), so single runs go on where the last one stopped: monitoring can\n"
    "run from cron or a systemd timer with \"run --once\" every minute, e.g. the crontab\n"
    "line (flock -n skips a minute while the last run is still reading)\n"
    "    * * * * *  flock -n ~/.vx800-run vx800 stations run --once >>~/stations.log 2>&1\n"
    "or a user service with ExecStart=/usr/bin/vx800 stations run --once started by a\n"
    "timer with OnCalendar=minutely. Either runs as the user whose table and alert\n"
    "settings it uses. An FTP mirror fetches no file larger than the setting\n"
    "Stations/FtpMaxFileMB (default 64; see vx800 settings --help).\n"
    "\n"
    "Once switched on in the alert settings (AlertParameters/ActiveSilentStation,\n"
    "ActiveSilentSensor, ActiveFlatLine), \"run\" also alerts when a moored station\n"
    "sends no new sample for more than SilentIntervals read intervals (at least\n"
    "SilentMinMinutes), when one channel has no value in SilentSensorSamples samples\n"
    "while others have, or keeps one value within FlatTol<channel> over FlatLineSamples\n"
    "samples; with the warning and alarm delays of the other alerts, and a message\n"
    "when it has passed. With ActiveDigest it mails a digest of the stations once a\n"
    "day from DigestTime (hh:nn) on. The alerts sent and the digests are logged in\n"
    "VX800TCPdb-alerts.log beside the table.\n";

// Usage errors go to standard error together with the full help, with status 2.
int Usage(const std::string& complaint) {
    std::fprintf(stderr, "vx800 stations: %s\n%s", complaint.c_str(), kHelp);
    return 2;
}

// Accepts yes, on or 1 and no, off or 0 as ChoiceIndex matches them; for anything else `out` is
// left unchanged and false is returned, which the caller treats as a bad option.
bool Yes(const std::string& v, bool& out) {
    if (ChoiceIndex(v, {"yes", "on", "1"}) >= 0)
        out = true;
    else if (ChoiceIndex(v, {"no", "off", "0"}) >= 0)
        out = false;
    else
        return false;
    return true;
}

// Reads the entry options from `args[i...]` into `e`; an error text, or empty.
std::string EntryOptions(const std::vector<std::string>& args, std::size_t i,
                         StationStoredRecord& e) {
    // Options are applied in order onto `e`, so a later one overrides an earlier one and edit
    // keeps every field that is not named.
    for (; i < args.size(); ++i) {
        const std::string& opt = args[i];
        // --password-stdin takes no value word; it reads one line and strips trailing CR and LF,
        // so a password piped from a CRLF file loses its CR.
        if (opt == "--password-stdin") {
            std::string line;
            std::getline(std::cin, line);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            e.Password = line;
            continue;
        }
        // Every other option needs a following word, which is consumed as its value even when the
        // option then turns out to be unknown.
        if (i + 1 >= args.size())
            return "option " + opt + " needs a value";
        const std::string& v = args[++i];
        // The whole word must be a decimal number from 0 to 1000000, which keeps the int cast in
        // range: "15" gives 15, while "15m" fails on *end and "-5" on n < 0.
        const auto number = [&](int& out) {
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0 || n > 1000000)
                return false;
            out = static_cast<int>(n);
            return true;
        };
        int n = 0;
        // Each option's value must also pass its own check; a failing check falls through to the
        // last else, so a 41-character name gives "bad option --name ...". The folder must be
        // strictly shorter than kFolderCapacity, the other texts at most their capacity.
        if (opt == "--name" && !v.empty() && v.size() <= kNameCapacity)
            e.Name = v;
        else if (opt == "--type" && ChoiceIndex(v, {"T55", "QMS2"}) >= 0)
            e.Type = SameChoice(v, "T55") ? StationType::T55 : StationType::QMS2;
        else if (opt == "--host" && v.size() <= kHostCapacity)
            e.Host = v;
        else if (opt == "--folder" && v.size() < kFolderCapacity)
            e.Folder = v;
        else if (opt == "--prefix" && v.size() <= kNameCapacity)
            e.Prefix = v;
        else if (opt == "--user" && v.size() <= kNameCapacity)
            e.User = v;
        else if (opt == "--password" && v.size() <= kNameCapacity)
            e.Password = v;
        else if (opt == "--interval" && SameChoice(v, "auto"))
            e.Interval = kAutoInterval;
        else if (opt == "--interval" && number(n) && n > 0)
            e.Interval = n;
        else if (opt == "--relation" && SameChoice(v, "alone"))
            e.Relation = StationRelation::StandAlone;
        else if (opt == "--relation" && SameChoice(v, "reference"))
            e.Relation = StationRelation::Reference;
        else if (opt == "--relation" && SameChoice(v, "slave"))
            e.Relation = StationRelation::Slave;
        else if (opt == "--ftp" && Yes(v, e.UseFtp))
            continue;
        else if (opt == "--sync-days" && number(n))
            e.SyncDays = n;
        else if (opt == "--active" && Yes(v, e.Active))
            continue;
        else
            return "bad option " + opt + " " + v;
    }
    // Checked after the loop as well, because --password-stdin sets the password without the
    // length check the --password branch makes.
    if (e.Password.size() > kNameCapacity)
        return "the password is longer than 40 characters";
    return {};
}

void Print(const StationTable& table) {
    std::printf("%-20s %-8s %-6s %-16s %-12s %-16s %-14s %s\n", "Name", "Type", "Active",
                "Last read", "Result", "Next read", "Status", "Host, folder");
    for (const StationRow& r : StationRows(table)) {
        if (r.RowKind != StationRow::Kind::Station)
            continue;
        // r.Station is the index into the same table the rows were built from.
        const StationStoredRecord& s = table[static_cast<std::size_t>(r.Station)].S;
        std::printf("%-20s %-8s %-6s %-16s %-12s %-16s %-14s %s%s, %s\n", r.Name.c_str(),
                    r.Type.c_str(), r.Active.c_str(), r.LastRead.c_str(), r.Result.c_str(),
                    r.NextRead.c_str(), r.Status.empty() ? "-" : r.Status.c_str(),
                    s.UseFtp ? "ftp://" : "", s.Host.c_str(), s.Folder.c_str());
    }
}

// The port numbers the user bound to devices in the desktop program.
PortMap UserPortMap() {
    PortMap ports;
    const std::string path = DefaultUserSettingsPath();
    // Without a settings file the map stays empty.
    if (FileExists(path))
        for (const auto& [number, device] : ReadPortBindings(FileSettingsStore(path)))
            ports.Bind(number, device);
    return ports;
}

// The turbidity unit the user chose in the desktop program.
int UserTurbUnit() {
    const std::string path = DefaultUserSettingsPath();
    // Unit 0 when there is no settings file.
    return FileExists(path) ? StoredTurbUnit(FileSettingsStore(path)) : 0;
}

// Members are initialised in declaration order, and the constructor relies on it: config and ports
// come first, waiter is default-built before dispatcher takes ports and waiter, rules take config
// and the dispatcher callbacks, and reader comes last with the fetcher and rules. The callbacks
// capture this, so a Reader must stay where it was built.
struct Reader {
    explicit Reader(const Clock& clock, Trace* trace)
        : config(LoadAlertConfig(DefaultAlertPlace())),
          ports(UserPortMap()),
          dispatcher(ports, waiter, clock, trace),
          rules(
              config, AlertNamesFor(UserTurbUnit()),
              [this](const AlertMessage& m) {
                  // Failures are told on standard error; each way keeps what
                  // it could not deliver and tries again after later reads.
                  if (dispatcher.Send(config, m))
                      return true;
                  std::fprintf(stderr, "vx800 stations: alert \"%s\": %s\n", m.Subject.c_str(),
                               dispatcher.LastError().c_str());
                  return false;
              },
              [this] {
                  // A failed retry is reported only when the dispatcher has an error text to show.
                  if (!dispatcher.Retry(config) && !dispatcher.LastError().empty())
                      std::fprintf(stderr, "vx800 stations: alerts not delivered yet: %s\n",
                                   dispatcher.LastError().c_str());
              }),
          reader(clock, fetcher, MakeCurlFtpClient, rules, trace) {}
    AlertConfig config;
    PortMap ports;
    RealWaiter waiter;
    AlertDispatcher dispatcher;
    HttpFetchThread fetcher;
    StationAlerts rules;
    StationReader reader;
};

// A read that did not reach the station's data: no connection, a refused
// login, a time-out or an error.
bool ReadFailed(int result) {
    // Results from kResError up count as failures, along with a time-out and a refused login;
    // every other result does not.
    return result == kResTimeout || result == kResAuthErr || result >= kResError;
}

int Run(Reader& r, const Clock& clock, bool once, double minutes) {
    // Lives for the whole loop, which checks StopSignals::Requested on every pass.
    const StopSignals stop;
    const TDateTime started = clock.Now();
    StationReader& reader = r.reader;
    // Reads per station name in this run: with --once a station is read at
    // most twice (once more when its read leaves it due, as an overdue one).
    std::map<std::string, int> reads;
    // Whether the last read of each station read in this run failed.
    std::map<std::string, bool> failed;
    // Runs after each finished read; LastStarted gives the index of the station read, negative
    // when there is none. The failure flag is overwritten each time, so only the last read of a
    // station in this run decides the exit status.
    reader.OnReadFinished = [&] {
        const int i = reader.LastStarted();
        if (i < 0)
            return;
        const StationEntry& st = reader.Table()[static_cast<std::size_t>(i)];
        const std::string why = st.R.Problem.empty() ? "" : " (" + st.R.Problem + ")";
        std::printf("%s  %s: %s%s, next read %s\n",
                    FormatDateTime(clock.Now(), "yyyy.mm.dd hh:nn:ss").c_str(), st.S.Name.c_str(),
                    ResultText(st).c_str(), why.c_str(), NextReadText(st.S.NextRead).c_str());
        std::fflush(stdout);
        ++reads[st.S.Name];
        failed[st.S.Name] = ReadFailed(st.R.Result);
    };
    // Starting two seconds back makes the first pass send the scheduling notice at once; after
    // that it goes out at most once a second while the loop runs.
    auto lastNotice = std::chrono::steady_clock::now() - std::chrono::seconds(2);
    while (!StopSignals::Requested()) {
        if (std::chrono::steady_clock::now() - lastNotice >= std::chrono::seconds(1)) {
            SendNotice(NoticeFolder(), static_cast<long long>(::getpid()), kNoticeScheduling);
            lastNotice = std::chrono::steady_clock::now();
        }
        reader.Step();
        // The --once end is checked only between reads, never while one is in progress.
        if (once && reader.Reading() < 0) {
            // Done when no station is due, slaves made due by their reference included.
            bool more = false;
            for (const auto& st : reader.Table())
                more |= st.S.Active && st.S.NextRead <= clock.Now() && reads[st.S.Name] < 2;
            if (!more)
                break;
        }
        // TDateTime differences are in days, and 1440 turns them into minutes: 0.01 days is 14.4
        // minutes, so --minutes 10 has stopped by then.
        if (minutes > 0 && (clock.Now() - started) * 1440.0 >= minutes)
            break;
        // Polls every 20 ms while a read is in progress and every 250 ms when idle.
        std::this_thread::sleep_for(std::chrono::milliseconds(reader.Reading() >= 0 ? 20 : 250));
    }
    // Exit status 1 when any station's last read in this run failed, else 0.
    for (const auto& [name, yes] : failed)
        if (yes)
            return 1;
    return 0;
}

}  // namespace

int RunStations(const std::vector<std::string>& argsIn, bool verbose) {
    // A copy, so that the --db pair can be erased before the command is picked.
    std::vector<std::string> args = argsIn;
    // Help is looked for in every word before anything else is parsed.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
    std::string db = DefaultStationFilePath();
    // --db is recognised only as the first two words, before the command.
    if (args.size() >= 2 && args[0] == "--db") {
        db = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        return Usage("a command is needed");
    const std::string command = args[0];

    std::optional<TDateTime> startAt;
    bool once = false;
    double minutes = 0;
    if (command == "run") {
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--once") {
                once = true;
            } else if (args[i] == "--minutes" && i + 1 < args.size()) {
                char* end = nullptr;
                minutes = std::strtod(args[++i].c_str(), &end);
                // The whole text must parse and be positive; !(minutes > 0) also refuses NaN.
                if (*end || !(minutes > 0))
                    return Usage("--minutes needs a positive number");
            } else if (args[i] == "--now" && i + 1 < args.size()) {
                startAt = ParseWhen(args[++i]);
                if (!startAt)
                    return Usage("--now needs a time as yyyy-mm-ddThh:nn[:ss]");
            } else {
                return Usage("bad option " + args[i]);
            }
        }
        if (once && minutes > 0)
            return Usage("--once and --minutes exclude each other");
    }

    SystemClock system;
    // With --now the offset is T minus the present, so clock.Now starts at T and runs on at real
    // speed; the trace keeps the system clock.
    const OffsetClock clock(startAt ? *startAt - system.Now() : 0.0);
    ConsoleTrace trace(verbose, system);
    InitCurlOnce();
    Reader r(clock, &trace);
    StationReader& reader = r.reader;
    // list opens the table read-only, so it writes nothing.
    reader.SetReadOnly(command == "list");
    r.rules.SetLog(AlertLogFilePath(db));
    r.rules.SetDigestSender([&r](const std::string& subject, const std::string& body) {
        if (r.dispatcher.SendMailNow(r.config, subject, body))
            return true;
        std::fprintf(stderr, "vx800 stations: daily digest: %s\n",
                     r.dispatcher.LastError().c_str());
        return false;
    });
    // Megabytes become bytes by a shift of 20 bits after the cast to 64 bits, so the default 64
    // gives 67108864.
    reader.SetFtpMaxFileBytes(static_cast<std::uint64_t>(UserAppSettings().FtpMaxFileMB) << 20);
    if (!reader.Load(db)) {
        std::fprintf(stderr, "vx800 stations: %s\n", reader.LastError().c_str());
        return 1;
    }
    // Set after Load; each table write sends a notice so that a running copy of the desktop
    // program learns of the change.
    reader.OnFileWritten = [&] {
        SendNotice(NoticeFolder(), static_cast<long long>(::getpid()), kNoticeTableWritten);
    };
    // Turns the result of a table write into the exit status, printing the reader's error when the
    // write failed.
    const auto saved = [&](bool written) -> int {
        if (written)
            return 0;
        std::fprintf(stderr, "vx800 stations: %s\n", reader.LastError().c_str());
        return 1;
    };

    if (command == "list") {
        if (args.size() != 1)
            return Usage("list takes no arguments");
        Print(reader.Table());
        return 0;
    }
    if (command == "add") {
        StationStoredRecord e;
        // The defaults of a new station are set before the options are read, so --interval and
        // --active can override them.
        e.Interval = kAutoInterval;
        e.Active = true;
        if (const std::string error = EntryOptions(args, 1, e); !error.empty())
            return Usage(error);
        if (e.Host.empty() || e.Folder.empty())
            return Usage("add needs --host and --folder");
        // Index -1 checks a new entry; the verdict's error text is printed whether or not the
        // entry is accepted.
        const EditVerdict v = CheckStationEntry(reader.Table(), -1, e);
        if (!v.Error.empty())
            std::fprintf(stderr, "vx800 stations: %s\n", v.Error.c_str());
        if (!v.Accepted)
            return 1;
        return saved(reader.Add(NewStationEntry(e, clock.Now())));
    }
    if (command == "edit" || command == "remove") {
        if (args.size() < 2)
            return Usage(command + " needs the name of a station");
        const int index = FindStation(reader.Table(), args[1]);
        if (index < 0) {
            std::fprintf(stderr, "vx800 stations: no station %s in %s\n", args[1].c_str(),
                         db.c_str());
            return 1;
        }
        if (command == "remove") {
            if (args.size() != 2)
                return Usage("remove takes one name");
            return saved(reader.Remove(index));
        }
        // The current record is kept as before so EditedStationEntry can weigh the change, and
        // editing starts from it so fields not named keep their values.
        const StationStoredRecord before = reader.Table()[static_cast<std::size_t>(index)].S;
        StationStoredRecord e = before;
        if (const std::string error = EntryOptions(args, 2, e); !error.empty())
            return Usage(error);
        // A rename that only changes the letter case of its own name is allowed; any other name
        // already in the table is refused.
        if (!SameNameIgnoringCase(e.Name, before.Name) &&
            FindStation(reader.Table(), e.Name) >= 0) {
            std::fprintf(stderr, "vx800 stations: %s\n", stationmsg::kNameTaken);
            return 1;
        }
        const EditVerdict v = CheckStationEntry(reader.Table(), index, e);
        if (!v.Error.empty())
            std::fprintf(stderr, "vx800 stations: %s\n", v.Error.c_str());
        if (!v.Accepted)
            return 1;
        return saved(reader.Edit(index, EditedStationEntry(before, e, clock.Now())));
    }
    // run gets the offset clock, so a --now start moves the whole schedule.
    if (command == "run")
        return Run(r, clock, once, minutes);
    // Any other word after the options is an unknown command and a usage error.
    return Usage("unknown command " + command);
}

}  // namespace vx::cli
