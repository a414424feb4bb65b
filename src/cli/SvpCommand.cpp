/*
 * Runs two commands, svp and lybin, that share one argument parser; its lybin flag decides which
 * options are accepted and which help is shown. RunSvp opens the chosen series and refuses
 * air-pressure and pressure-only data. It then turns the options into a PlanRequest, and
 * PlanProfile checks the profile, and may thin it. With --check-only the check lines are printed
 * and nothing is written. Otherwise any failed check stops the run, and the profile is formatted
 * with the user's settings and written to OUT. RunLybin opens the series, requires that a Lybin
 * file can be made from it, and writes it with the series' header and the observer.
 */
#include "cli/SvpCommand.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/SonarArgs.h"
#include "cli/ToolSeries.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"
#include "data/FileNames.h"
#include "export/LybinExport.h"
#include "export/ProfileFile.h"
#include "export/ProfileFormats.h"
#include "export/ProfilePlan.h"
#include "opendata/ExportChoices.h"
#include "seawater/SeriesEquations.h"

namespace vx::cli {
namespace {

constexpr const char* kSvpHelp =
    "usage: vx800 svp FILE --format K --out OUT [--series N] [--content down|up|all]\n"
    "                 [--thin] [--max-points N] [--tolerance M_S] [--check-only]\n"
    "                 [--sv-range MIN MAX] [--utc-offset HOURS] [--now \"yyyy-mm-dd hh:nn:ss\"]\n"
    "                 [--asvp-lat DEG --asvp-lon DEG --asvp-radius R --asvp-from T --asvp-to T]\n"
    "Writes the sound-velocity profile of one series of the file set FILE (FILE.VX8 or its\n"
    "base name) to OUT, exactly as the desktop program's File > Export > Sonar file does.\n"
    "The profile is checked first and nothing is written when a check fails: depths rising\n"
    "from row to row with no depth repeated (formats 0..4, 6, 7, 15), no missing value,\n"
    "sound velocities from 1400 to 1600 m/s, no more rows than the format's receiver\n"
    "takes (570 for formats 0, 1, 3, 4, 6 and 7; 1000 for 2; 998 and the two ends the\n"
    "datagram adds for 15), a position for formats 1, 2 and 3, and the series' time;\n"
    "each failure names the row and why.\n"
    "  --format K    the format, by its place in the output chooser:\n"
    "                 0 EM1002 / EM3000 (.DCT)    1 EM3000 (.ASVP)     2 EM3000 SIS (.ASVP)\n"
    "                 3 SSP (.SSP)                4 HIPAP / HPR (.USR) 5 NEPTUNE tide (.tide)\n"
    "                 6 Sonardyne USBL (.pro)     7 NavLab CDT profile (.txt)\n"
    "                 8 Binary Atlas Krupp   9 Reson 8125-s   10 Reson 8125-l\n"
    "                11 Simrad multibeams 1 12 TRYX NMEA      13 TRYX VX800 echo\n"
    "                14 miniSVS Format 2    15 Kongsberg.S01 16 Digiquartz psi\n"
    "                17 miniSVS Format 3    (8..17: one sentence per point, .txt)\n"
    "  --out OUT     the file written, used as given (no extension is added)\n"
    "  --series N    the series (default 1); the whole series, less its shallow ends\n"
    "                when the selection masks them\n"
    "  --content C   down: the down-cast (default); up: the up-cast from the deepest\n"
    "                measurement; all: every selected measurement, for formats 5 and\n"
    "                8..17 but 15; the others hold one cast and write the down-cast\n"
    "                (the up-cast with up), depths rising from row to row as written:\n"
    "                a point whose depth reads as the row before is left out\n"
    "  --thin        thin the profile of formats 0..4, 6, 7 and 15 to the points needed\n"
    "                for the sound velocity interpolated between them to stay within the\n"
    "                tolerance of every point left out (keeping the first and the last point\n"
    "                and every minimum and maximum standing out by more than the tolerance);\n"
    "                prints \"N of M points kept, largest deviation D m/s\"\n"
    "  --max-points N  at most N rows, below the receiver's own limit\n"
    "  --tolerance M_S  the thinning tolerance in m/s (default 0.2)\n"
    "  --check-only  print the checks and write nothing; exit status 1 when one fails\n"
    "  --sv-range MIN MAX  the plausible sound velocities in m/s (default 1400 1600)\n"
    "  --utc-offset HOURS  the instrument clock's offset from UTC (+2, -3.5, +05:30): the\n"
    "                times written are taken back to UTC; without it they are written as\n"
    "                the clock recorded them. A series recorded in UTC (time-zone marker\n"
    "                0, GMT) is written as recorded either way\n"
    "  --now T       the current time written by formats that carry it (TRYX NMEA)\n"
    "  --asvp-lat DEG, --asvp-lon DEG  the position of the ASVP header, decimal degrees,\n"
    "                south and west negative (default: the series' start position); for\n"
    "                formats 3 and 15 the position when the series has none. A format with\n"
    "                a position is refused when there is none\n"
    "  --asvp-radius R  the radius the profile is valid in, metres (default 0)\n"
    "  --asvp-from T, --asvp-to T  the time the profile is valid from and to\n"
    "                (\"yyyy-mm-dd hh:nn:ss\"; default: not given)\n"
    "Depth method, units, the .DCT header choice and the sonar ids come from the user's\n"
    "settings file when there is one, else their defaults.\n"
    "Exit status: 0 written (or checked), 1 the file, series or output could not be used or a\n"
    "check failed, 2 usage error.\n";

constexpr const char* kLybinHelp =
    "usage: vx800 lybin FILE --out OUT.xml [--series N] [--observer TEXT]\n"
    "                   [--now \"yyyy-mm-dd hh:nn:ss\"]\n"
    "Writes the Lybin bathy file of one series of the file set FILE (FILE.VX8 or its base\n"
    "name): the down-cast from the first selected measurement to the deepest, with depth,\n"
    "temperature, salinity and sound velocity, and the series' start position.\n"
    "  --out OUT     the file written, used as given\n"
    "  --series N    the series (default 1)\n"
    "  --observer T  the observer named in the file (default none)\n"
    "  --now T       the time written as generated and last updated (default now)\n"
    "Only for files with sound velocity and with salinity or conductivity.\n"
    "Exit status: 0 written, 1 the file, series or output could not be used, 2 usage error.\n";

// Shown when the series holds air pressure or pressure only, since no sound-velocity profile can
// be made from it.
constexpr const char* kNoSoundVelocity = "No sound velocity data in file!";

}  // namespace

std::string SvpHelp() {
    return kSvpHelp;
}

std::string LybinHelp() {
    return kLybinHelp;
}

namespace {

// Both commands fill this struct; options the lybin parse never accepts keep their defaults. A
// format of -1 means --format was not given, which the end of Parse refuses for svp.
struct SvpOptions {
    std::string file, out, observer;
    int format = -1;
    int series = 1;
    std::string content = "down";
    std::optional<TDateTime> now, from, to;
    std::optional<double> lat, lon, radius;
    bool thin = false, checkOnly = false;
    int maxPoints = 0;
    double tolerance = kDefaultThinTolerance;
    double svMin = kSvPlausibleMin, svMax = kSvPlausibleMax;
    std::optional<int> utcOffset;  // minutes
};

// Returns 0 to go on, -1 after the help, else the exit status.
int Parse(const std::vector<std::string>& args, bool lybin, SvpOptions& o, std::FILE* out,
          std::FILE* err) {
    // The same parser serves both commands; help and error messages name the one that was run.
    const char* help = lybin ? kLybinHelp : kSvpHelp;
    const char* name = lybin ? "lybin" : "svp";
    const auto usage = [&](const std::string& why) {
        std::fprintf(err, "vx800 %s: %s\n%s", name, why.c_str(), help);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Computed before the lambdas below, which capture i by reference and step it past the
        // value they read.
        const bool hasValue = i + 1 < args.size();
        // The parse and the emptiness test happen in one expression: a bad time leaves t empty and
        // returns the usage status 2, and success returns 0.
        const auto time = [&](std::optional<TDateTime>& t) {
            if (!hasValue || !(t = ParseTimeArgument(args[++i])))
                return usage(a + " needs a time \"yyyy-mm-dd hh:nn:ss\"");
            return 0;
        };
        const auto number = [&](std::optional<double>& v) {
            if (!hasValue || !(v = ParseNumberArgument(args[++i])))
                return usage(a + " needs a number");
            return 0;
        };
        // The time and number helpers report through status; it is checked after the chain of
        // branches, so a bad value ends the parse there.
        int status = 0;
        // The help wins wherever it stands: the run ends with -1 even if other arguments were read
        // before it.
        if (a == "--help" || a == "-h") {
            std::fputs(help, out);
            return -1;
        } else if (a == "--out") {
            if (!hasValue)
                return usage("--out needs a file name");
            o.out = args[++i];
        } else if (a == "--series") {
            if (!hasValue || !ParseInteger(args[++i], o.series))
                return usage("--series needs a number");
        } else if (a == "--now") {
            status = time(o.now);
        } else if (lybin && a == "--observer") {
            if (!hasValue)
                return usage("--observer needs a text");
            o.observer = args[++i];
        } else if (!lybin && a == "--format") {
            // The accepted range is 0 to kProfileFormatCount - 1; the message gives it as 0 to 17.
            if (!hasValue || !ParseInteger(args[++i], o.format) || o.format < 0 ||
                o.format >= kProfileFormatCount)
                return usage("--format is a number from 0 to 17");
        } else if (!lybin && a == "--content") {
            static constexpr const char* kContents[] = {"down", "up", "all"};
            // The value is looked at without moving i, and i steps past it only once it is
            // accepted. The index picks the stored word from kContents, which lists the same words
            // in the same order, so o.content always holds down, up or all.
            const int k = hasValue ? ChoiceIndex(args[i + 1], {"down", "up", "all"}) : -1;
            if (k < 0)
                return usage("--content is down, up or all");
            o.content = kContents[k];
            ++i;
        } else if (!lybin && a == "--thin") {
            o.thin = true;
        } else if (!lybin && a == "--check-only") {
            o.checkOnly = true;
        } else if (!lybin && a == "--max-points") {
            // If --max-points is not given, maxPoints stays 0.
            if (!hasValue || !ParseInteger(args[++i], o.maxPoints) || o.maxPoints < 2)
                return usage("--max-points needs a number of at least 2");
        } else if (!lybin && a == "--tolerance") {
            std::optional<double> t;
            // Written as !(t > 0) so that NaN fails along with zero and negative numbers.
            if (!hasValue || !(t = ParseNumberArgument(args[++i])) || !(*t > 0))
                return usage("--tolerance needs a number of m/s above 0");
            o.tolerance = *t;
        } else if (!lybin && a == "--sv-range") {
            std::optional<double> lo, hi;
            // Both values must follow, and the lower must come strictly first. "--sv-range 1450
            // 1550" is taken; "1500 1500" and "1550 1450" are refused.
            if (i + 2 >= args.size() || !(lo = ParseNumberArgument(args[i + 1])) ||
                !(hi = ParseNumberArgument(args[i + 2])) || !(*lo < *hi))
                return usage("--sv-range needs two numbers, the lower first");
            o.svMin = *lo;
            o.svMax = *hi;
            i += 2;
        } else if (!lybin && a == "--utc-offset") {
            if (!hasValue || !(o.utcOffset = ParseUtcOffset(args[++i])))
                return usage("--utc-offset wants hours from -14 to +14 (+2, -3.5, +05:30)");
        } else if (!lybin && a == "--asvp-lat") {
            status = number(o.lat);
        } else if (!lybin && a == "--asvp-lon") {
            status = number(o.lon);
        } else if (!lybin && a == "--asvp-radius") {
            status = number(o.radius);
        } else if (!lybin && a == "--asvp-from") {
            status = time(o.from);
        } else if (!lybin && a == "--asvp-to") {
            status = time(o.to);
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            return usage("unexpected argument " + a);
        }
        if (status != 0)
            return status;
    }
    if (o.file.empty())
        return usage("FILE is needed");
    // svp --check-only may leave out --out, since it writes nothing; lybin always needs it.
    if (o.out.empty() && !(o.checkOnly && !lybin))
        return usage("--out OUT is needed");
    if (!lybin && o.format < 0)
        return usage("--format K is needed");
    return 0;
}

// Returns the exit status: 0 when written, 1 with the error on err.
int Write(const std::string& path, const std::string& bytes, const char* name, std::FILE* err) {
    if (const FileResult r = WriteExportFile(path, bytes); !r) {
        std::fprintf(err, "vx800 %s: %s\n", name, r.error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RunSvp(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    SvpOptions o;
    // A status of -1 means the help was printed, which counts as success.
    if (const int status = Parse(args, false, o, out, err); status != 0)
        return status < 0 ? 0 : status;

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    // The settings are kept because the profile options below take the heading, averages and sonar
    // ids from them.
    const AppSettings settings = ApplyUserSettings(s);
    ChannelCatalogue cat;
    // The up flag is true only for --content up; both down and all open the series the same way.
    if (const int status = OpenToolSeries(s, cat, "svp", o.file, o.series, o.content == "up", err))
        return status;
    const DerivedFlags& f = s.Store.Flags();
    // This refusal comes before any planning, so the message is the only output.
    if (f.IsAirPressure || f.PressureOnly) {
        std::fprintf(err, "vx800 svp: %s: %s\n", SetFilePath(s.Store.FileBase, ".VX8").c_str(),
                     kNoSoundVelocity);
        return 1;
    }

    // Both times come from the command line, so their wrong order is a usage error with exit
    // status 2.
    if (o.from && o.to && *o.from > *o.to) {
        std::fprintf(err, "vx800 svp: Valid-to is before Valid-from.\n");
        return 2;
    }
    PlanRequest request;
    request.Format = o.format;
    // Down and up both ask for one cast; which cast it is was decided when the series was opened
    // above.
    request.Content = o.content == "all" ? ProfileContent::All : ProfileContent::Cast;
    request.Thin = o.thin;
    request.Tolerance = o.tolerance;
    request.MaxPoints = o.maxPoints;
    request.SvMin = o.svMin;
    request.SvMax = o.svMax;
    request.UtcOffsetMinutes = o.utcOffset;
    // One coordinate given takes the other from the series, as the header
    // dialog's preset does; alone it is no position.
    const std::optional<GeoPosition> start = SeriesStartPosition(s);
    // For example, --asvp-lat 60.5 alone with a series start of (59.9, 10.7) gives (60.5, 10.7).
    // With no start position, one coordinate sets no position at all.
    if (o.lat && o.lon)
        request.UserPosition = GeoPosition{*o.lat, *o.lon};
    else if ((o.lat || o.lon) && start)
        request.UserPosition = GeoPosition{o.lat.value_or(start->Lat), o.lon.value_or(start->Lon)};
    const ProfilePlan plan = PlanProfile(s, cat, request);

    // The thinning summary is printed before the checks, in check-only runs as well.
    if (plan.Thinned)
        std::fprintf(out, "%s\n", ThinSummary(plan).c_str());
    if (o.checkOnly) {
        for (const CheckLine& line : plan.Checks.Lines)
            std::fprintf(out, "%s\n", CheckLineText(line).c_str());
        // Every check line is printed, passed or not, and any failure gives exit status 1.
        return plan.Checks.Passed() ? 0 : 1;
    }
    // In a writing run only the failed checks are reported, to err, and no output file is created.
    if (!plan.Checks.Passed()) {
        for (const CheckLine& line : plan.Checks.Lines)
            if (!line.Passed)
                std::fprintf(err, "vx800 svp: %s: %s\n", line.Name.c_str(), line.Detail.c_str());
        std::fprintf(err, "vx800 svp: nothing written\n");
        return 1;
    }

    ProfileOptions p;
    p.Format = o.format;
    p.VxHeading = settings.VxHeading;
    p.Averages = settings.Average;
    // One --now value serves as both the local and the UTC time; without it each takes its own
    // clock.
    p.Sentence.LocalNow = o.now.value_or(LocalNow());
    p.Sentence.UtcNow = o.now.value_or(UtcNow());
    p.Sentence.SourceId = settings.SonarSourceId;
    p.Sentence.DestId = settings.SonarDestId;
    ApplyPlanPosition(plan, p);
    // Without --utc-offset, 0 is passed, so the times are written as the clock recorded them.
    p.UtcOffsetMinutes = o.utcOffset.value_or(0);
    // The radius is rounded to the nearest whole number, halves away from zero: 12.5 gives 13 and
    // 12.4 gives 12.
    p.Asvp.Radius = static_cast<int>(std::llround(o.radius.value_or(0)));
    // With only --asvp-from, the end is from + 0.5 in TDateTime units; with only --asvp-to, the
    // start equals the end; with both, both are used as given, their order already checked above.
    if (o.from || o.to) {
        p.Asvp.ValidEnabled = true;
        p.Asvp.ValidFrom = o.from.value_or(*o.to);
        p.Asvp.ValidTo = o.to.value_or(*o.from + 0.5);
    }
    // The pieces ProfileOutput returns for the rows the plan sends are joined and written in one
    // call.
    return Write(o.out, Concatenated(ProfileOutput(s, cat, p, plan.Sent)), "svp", err);
}

int RunLybin(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    SvpOptions o;
    if (const int status = Parse(args, true, o, out, err); status != 0)
        return status < 0 ? 0 : status;

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    ApplyUserSettings(s);
    ChannelCatalogue cat;
    // Lybin always takes the down-cast, so the up flag is false.
    if (const int status = OpenToolSeries(s, cat, "lybin", o.file, o.series, false, err))
        return status;
    // The check needs the opened series, because it depends on its channels.
    if (!LybinAvailable(s)) {
        std::string message = kLybinNotValid;
        // Carriage returns become spaces, so the message stays on one line of err.
        for (char& c : message)
            if (c == '\r')
                c = ' ';
        std::fprintf(err, "vx800 lybin: %s: %s\n", SetFilePath(s.Store.FileBase, ".VX8").c_str(),
                     message.c_str());
        return 1;
    }
    LybinHeader h = LybinHeaderFor(s);
    h.Observer = o.observer;
    // Without --now, the local time is written as generated and last updated.
    return Write(o.out, LybinText(s, h, o.now.value_or(LocalNow())), "lybin", err);
}

}  // namespace vx::cli
