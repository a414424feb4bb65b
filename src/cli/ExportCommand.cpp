/*
 * Implements "vx800 list" and "vx800 export". RunList reads its options into ListOptions and opens
 * one file set in a console Session with the user's settings. It then selects a series, recomputes
 * depths and statistics, fills in any part of the measurement range not given, and writes the list
 * to standard output or a file. RunExport turns its options into the form ParseExportCommandLine
 * reads, may ask for a yes on a terminal, creates the target folder and runs BulkExport with a
 * silent prompter, then prints the report. Exit status 2 marks a bad command line, 1 a failure and
 * 0 success.
 */
#include "cli/ExportCommand.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/OpenFileArgument.h"
#include "cli/ToolSeries.h"
#include "data/FileNames.h"
#include "export/ExportCommands.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"

namespace vx::cli {

const char* const kListHelp =
    "usage: vx800 list FILE [--out F] [--msdos] [--sep C] [--series N] [--first M --last M] "
    "[--ud]\n"
    "                       [--gps] [--date-format 0|1|2] [--teos10] [--qc-flags]\n"
    "                       [--hide-flagged]\n"
    "Writes the measurements of a file set as a text list (Windows-1252, CR LF) to F, or to\n"
    "standard output without --out.\n"
    "  --msdos          fixed columns without series lines\n"
    "  --sep C          field separator (default ';'; 'tab' for a tab)\n"
    "  --series N       only series N; --first/--last then are measurement numbers\n"
    "  --first M --last M  record indices (from 0) or, with --series, measurement numbers\n"
    "  --ud             a down/up-cast column (with --series): 1 up to the deepest measurement,\n"
    "                   2 after it; the series' shallow ends are left out of that search when\n"
    "                   the selection masks them\n"
    "  --gps            the series position lines (when the series has a start position)\n"
    "  --date-format    0 the locale's formats, 1 dd.mm.yyyy hh:mm:ss, 2 mm/dd/yyyy hh:mm:ss "
    "AM/PM\n"
    "  --teos10         TEOS-10 columns after the others: Absolute Salinity SA (g/kg),\n"
    "                   Conservative Temperature CT (degC), sigma0 (kg/m3) and N2 (1/s2, to\n"
    "                   the next measurement of the series); SA takes the measurement's or its\n"
    "                   series' position, without one SA = SR and a line says so (not with\n"
    "                   --msdos)\n"
    "  --qc-flags       quality-flag columns after the others (not with --msdos): QF:salinity\n"
    "                   and so on for each channel the file has, then QF:worst; 1 pass, 2 not\n"
    "                   evaluated, 3 suspect, 4 fail, 9 missing, as vx800 qc finds them with\n"
    "                   the thresholds and the flags set by hand kept in FILE.QCF\n"
    "  --hide-flagged   leaves out the measurements whose worst flag is suspect or fail, as\n"
    "                   the desktop's Display > Hide flagged samples does\n"
    "Depth type, oxygen unit, the shallow-end mask and the other display choices come from the\n"
    "user's settings file.\n";

const char* const kExportHelp =
    "usage: vx800 export [--overwrite] [-y] FROM [TO]\n"
    "Writes TO/NAME.txt for every FROM/NAME.VX8 (TO defaults to FROM). Existing .txt files are\n"
    "skipped unless --overwrite. On a terminal the tool asks first; -y answers yes.\n"
    "Prints the report (files found, skipped, exported, unreadable) and exits 0 when every\n"
    "readable file was written.\n";

namespace {

// Shows "caption done/total", rewritten in place on standard error, and only when standard error
// is a terminal.
class TerminalProgress final : public Progress {
  public:
    void Start(std::string_view caption, long long total) override {
        caption_ = caption;
        total_ = total;
    }
    bool Step(long long done) override {
        if (isatty(2))
            std::fprintf(stderr, "\r%s %lld/%lld", caption_.c_str(), done, total_);
        // It never returns false, so progress never stops a bulk export.
        return true;
    }
    void Finish() override {
        // The newline ends the progress line; with a total of 0 no line is expected.
        if (isatty(2) && total_ > 0)
            std::fputs("\n", stderr);
    }

  private:
    std::string caption_;
    long long total_ = 0;
};

bool NeedValue(const std::vector<std::string>& a, std::size_t i) {
    // True when a value word follows args[i]; otherwise the error names the option.
    if (i + 1 < a.size())
        return true;
    std::fprintf(stderr, "vx800: %s needs a value\n", a[i].c_str());
    return false;
}

}  // namespace

int RunList(const std::vector<std::string>& args, bool verbose) {
    std::string file, out;
    ListOptions o;
    bool haveFirst = false, haveLast = false;
    ExportFormat format = SystemExportFormat();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") {
            std::fputs(kListHelp, stdout);
            return 0;
        } else if (a == "--msdos") {
            o.Msdos = true;
        } else if (a == "--ud") {
            o.WithUD = true;
        } else if (a == "--gps") {
            o.IncludeGps = true;
        } else if (a == "--teos10") {
            o.Teos10 = true;
        } else if (a == "--qc-flags") {
            o.QcFlags = true;
        } else if (a == "--hide-flagged") {
            o.HideFlagged = true;
        } else if (a == "--out" || a == "--sep" || a == "--series" || a == "--first" ||
                   a == "--last" || a == "--date-format") {
            if (!NeedValue(args, i))
                return 2;
            // Values go through atoi, so a non-number such as "--series x" reads as 0, which is
            // treated as no --series.
            const std::string v = args[++i];
            if (a == "--out")
                out = v;
            // "tab" gives a tab, an empty value the default ';', and anything else its first
            // character: "::" gives ':'.
            if (a == "--sep")
                o.Separator = SameChoice(v, "tab") ? '\t' : v.empty() ? ';' : v[0];
            if (a == "--series")
                o.Series = std::atoi(v.c_str());
            if (a == "--first")
                o.First = std::atoi(v.c_str()), haveFirst = true;
            if (a == "--last")
                o.Last = std::atoi(v.c_str()), haveLast = true;
            if (a == "--date-format")
                format.DateTimeStyle = std::atoi(v.c_str());
        } else if (file.empty() && a[0] != '-') {
            // The first word without a dash is the file; a second such word is reported as an
            // unknown argument.
            file = a;
        } else {
            std::fprintf(stderr, "vx800 list: unknown argument %s\n%s", a.c_str(), kListHelp);
            return 2;
        }
    }
    if (file.empty()) {
        std::fputs(kListHelp, stderr);
        return 2;
    }
    // These conflicts are checked only after the whole line is read, so the order of options does
    // not matter.
    if (o.Teos10 && o.Msdos) {
        std::fputs("vx800 list: --teos10 does not go with the fixed --msdos columns\n", stderr);
        return 2;
    }
    if (o.QcFlags && o.Msdos) {
        std::fputs("vx800 list: --qc-flags does not go with the fixed --msdos columns\n", stderr);
        return 2;
    }
    SystemClock clock;
    ConsolePrompter prompter;
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    ApplyUserSettings(s);
    if (OpenFileArgument(s, "list", file, stderr) != 0)
        return 1;
    if (!s.Store.Loaded) {
        std::fprintf(stderr, "vx800 list: %s: the file holds no measurements.\n", file.c_str());
        return 1;
    }
    ChannelCatalogue cat;
    LoadOptionalHeadings(cat, s, s.Store.FileBase);
    // Without --series, the whole of series 1 is selected when the file has any series at all.
    const int series = o.Series >= 1 ? o.Series : 1;
    // For example, --series 3 on a file with 2 series is a usage error.
    if (o.Series > s.Store.RefCount) {
        std::fprintf(stderr, "vx800 list: %s has %d series\n", file.c_str(), s.Store.RefCount);
        return 2;
    }
    if (s.Store.RefCount > 0)
        SelectWholeSeries(s, series);
    // Depths and selection statistics are recomputed after the selection, because the range
    // defaults and the list are built from them.
    RecomputeProfileDepths(s);
    ComputeSelectionStats(s);
    if (o.Series >= 1) {
        // With a series, the default range is that series' measurement numbers: StartMeasNo 101
        // and 50 measurements give 101 to 150.
        const int firstNo = s.Store.Ref(o.Series).StartMeasNo;
        if (!haveFirst)
            o.First = firstNo;
        if (!haveLast)
            o.Last = firstNo + SeriesCount(s, o.Series) - 1;
    } else if (!haveLast) {
        // Without a series, only the last index gets a default, the last record of the file; First
        // keeps its ListOptions value unless given.
        o.Last = s.Store.Count() - 1;
    }
    if (out.empty()) {
        const std::string text = ListText(s, cat, o, format);
        std::fwrite(text.data(), 1, text.size(), stdout);
        // A write error that shows up on the flush gives exit status 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (FileResult r = WriteList(s, cat, out, o, format); !r) {
        std::fprintf(stderr, "vx800 list: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}

int RunExport(const std::vector<std::string>& args, bool verbose) {
    std::vector<std::string> line;
    bool yes = false;
    for (const std::string& a : args) {
        if (a == "--help") {
            std::fputs(kExportHelp, stdout);
            return 0;
        }
        // --overwrite is passed on as "/overwrite". Every other word, known or not, is passed
        // through as FROM or TO.
        if (a == "--overwrite")
            line.push_back("/overwrite");
        else if (a == "-y" || a == "--yes")
            yes = true;
        else
            line.push_back(a);
    }
    const ExportCommandLine c = ParseExportCommandLine(line);
    if (!c.Valid) {
        std::fprintf(stderr, "vx800 export: FROM must be an existing folder\n%s", kExportHelp);
        return 2;
    }
    // The question is asked only when standard input is a terminal and -y was not given; a piped
    // run goes on without asking.
    if (!yes && isatty(0)) {
        std::string q = ExportQuestion(c);
        // CR LF line ends in the question text become LF for the terminal.
        for (std::size_t p; (p = q.find("\r\n")) != std::string::npos;)
            q.replace(p, 2, "\n");
        std::fprintf(stderr, "%s\nGo on? [y/N] ", q.c_str());
        char answer[16] = {};
        // Only an answer starting with y or Y goes on; end of input or any other answer stops with
        // status 1.
        if (!std::fgets(answer, sizeof answer, stdin) || (answer[0] != 'y' && answer[0] != 'Y')) {
            std::fputs("Nothing exported.\n", stderr);
            return 1;
        }
    }
    SystemClock clock;
    ConsolePrompter prompter(true);
    ConsoleTrace trace(verbose, clock);
    TerminalProgress progress;
    Session s(prompter, trace, clock);
    s.SetProgress(progress);
    ApplyUserSettings(s);
    std::error_code ec;
    // The error from creating the folder is not checked here; the directory check after it
    // decides.
    std::filesystem::create_directories(c.ToPath, ec);
    if (!std::filesystem::is_directory(c.ToPath, ec)) {
        std::fprintf(stderr, "vx800 export: Unable to create directory: %s\nNo files exported.\n",
                     c.ToPath.c_str());
        return 1;
    }
    // From here on the silent prompter replaces the console one, so the bulk run asks nothing per
    // file.
    SilentPrompter silent;
    s.SetPrompter(silent);
    ChannelCatalogue cat;
    const BulkReport report =
        BulkExport(s, cat, c.FromPath, c.ToPath, c.Overwrite, SystemExportFormat());
    std::string text = report.Text();
    for (std::size_t p; (p = text.find("\r\n")) != std::string::npos;)
        text.replace(p, 2, "\n");
    std::printf("%s\n", text.c_str());
    // Status 0 only when no file appears in Failed.
    return report.Failed.empty() ? 0 : 1;
}

}  // namespace vx::cli
