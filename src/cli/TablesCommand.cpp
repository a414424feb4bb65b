/*
 * Implements the tables command. Arguments are parsed into Options, and the user's settings are
 * applied to a fresh session. OpenToolSeries then opens and selects one series, and the standard
 * tables are built from the table settings. Finally the rows of a TableRows, rebuilt for the
 * chosen kind, averaging and TEOS-10 flags, are printed through TableText. Each run builds its own
 * clock, prompter, trace and session.
 */
#include "cli/TablesCommand.h"

#include <algorithm>

#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/TableText.h"
#include "cli/ToolSeries.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"
#include "seawater/StandardTables.h"

namespace vx::cli {
namespace {

constexpr const char* kHelp =
    "usage: vx800 tables FILE [--series N] [--kind depth|temp|sect] [--upcast] [--teos10]\n"
    "Prints a table of one series of the file set FILE (FILE.VX8 or its base name) as the\n"
    "table page shows it: a heading line, then one line per row, columns right-aligned.\n"
    "  --series N   the series (default 1); the whole series, less its shallow ends when\n"
    "               the selection masks them\n"
    "  --kind K     depth: the standard depths (default); temp: the standard temperature\n"
    "               crossings; sect: the standard depths sectioned\n"
    "  --upcast     the up-cast from the deepest measurement on (default: the down-cast)\n"
    "  --teos10     the standard depth tables (depth, sect) get the TEOS-10 columns SA, CT,\n"
    "               sigma0 and N2 (to the next row) after the others; without a position\n"
    "               SA = SR and its heading says so\n"
    "A row the cast does not reach shows \"-\" after its level. The standard lists, sections,\n"
    "multi-pass averaging, depth type and units come from the user's settings file when there\n"
    "is one, else their defaults.\n"
    "Exit status: 0 printed, 1 the file or the series could not be used, 2 usage error.\n";

struct Options {
    std::string file;
    int series = 1;
    int kind = kStdDepthTable;
    bool upCast = false;
    bool teos10 = false;
};

// Maps the --kind word onto a table-kind constant. When the word matches none, out is left
// unchanged and false makes the caller report a usage error.
bool ParseKind(const std::string& text, int& out) {
    if (SameChoice(text, "temp"))
        out = kStdTempTable;
    else if (SameChoice(text, "depth"))
        out = kStdDepthTable;
    else if (SameChoice(text, "sect"))
        out = kSectionedTable;
    else
        return false;
    return true;
}

// Returns 0 to go on, else the exit status.
int ParseArgs(const std::vector<std::string>& args, Options& o, std::FILE* out, std::FILE* err) {
    // Every usage error prints the reason followed by the full help on err and yields exit status
    // 2.
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 tables: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Checked before args[++i], so a trailing --series or --kind reports usage instead of
        // reading past the end.
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            // -1 tells RunTables that help was printed; the run then ends with status 0.
            return -1;
        } else if (a == "--series") {
            if (!hasValue || !ParseInteger(args[++i], o.series))
                return usage("--series needs a number");
        } else if (a == "--kind") {
            if (!hasValue || !ParseKind(args[++i], o.kind))
                return usage("--kind is depth, temp or sect");
        } else if (a == "--upcast") {
            o.upCast = true;
        } else if (a == "--teos10") {
            o.teos10 = true;
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            return usage("unexpected argument " + a);
        }
    }
    if (o.file.empty())
        return usage("FILE is needed");
    return 0;
}

}  // namespace

const char* TablesHelp() {
    return kHelp;
}

int RunTables(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    Options o;
    if (const int status = ParseArgs(args, o, out, err); status != 0)
        return status < 0 ? 0 : status;

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    const AppSettings settings = ApplyUserSettings(s);
    ChannelCatalogue cat;
    // Any non-zero status from OpenToolSeries is returned as it is; its message has already been
    // written to err.
    if (const int status = OpenToolSeries(s, cat, "tables", o.file, o.series, o.upCast, err))
        return status;

    // The same table settings feed both StandardTables::Build and TableRows, so the lists and
    // sections the rows use match the tables built from them.
    const TableSettings tableSettings = TableSettingsOf(settings);
    StandardTables tables;
    tables.Build(s, tableSettings);
    ViewState view;
    // The view copies the kind and TEOS-10 choice from the command line, and the sectioned
    // averaging and multi-pass flags from the user's settings.
    view.TableKind = o.kind;
    view.AvgInStdDepthSect = settings.AvgInStdDepthSect;
    view.MultiPass = settings.MultiPassShown;
    view.Teos10Columns = o.teos10;
    TableRows rows(s, cat, tables, tableSettings);
    // Rebuild fills the rows for the view before TableText reads them from page 0.
    rows.Rebuild(view);
    const std::string text = TableText(rows);
    std::fwrite(text.data(), 1, text.size(), out);
    // The status is 1 when flushing the output fails after the text was handed to fwrite.
    return std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace vx::cli
