/*
 * Implements the export-table command. Parse turns the arguments into an Options record.
 * RunExportTable then opens the file set through a Session that carries the user's settings,
 * builds the standard tables and writes one or more text files through TableExportText and
 * WriteExportFile. The output files are planned first, as pairs of a file name and a list of
 * series numbers, and then written in order. The first failed write ends the run with status 1.
 */
#include "cli/ExportTableCommand.h"

#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/ToolSeries.h"
#include "data/ChannelCatalogue.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "views/TableExport.h"

namespace vx::cli {
namespace {

constexpr const char* kHelp =
    "usage: vx800 export-table FILE --kind depth|temp|sect --out OUT [--layout standard|msdos]\n"
    "                          [--series N | --separate] [--sep C] [--date-format 0|1|2]\n"
    "                          [--teos10]\n"
    "Writes a table of the file set FILE (FILE.VX8 or its base name) to the text file OUT\n"
    "(Windows-1252, CR LF), as File > Export writes it.\n"
    "  --kind K       depth: the standard depths; temp: the standard temperature crossings;\n"
    "                 sect: the standard depths sectioned\n"
    "  --layout L     standard (default): per series a header, the table title and heading;\n"
    "                 msdos: fixed columns, each row behind file, series and start time\n"
    "  (default)      every series into OUT, each selected whole, separated by a dashed line\n"
    "  --series N     the selected measurements of series N only\n"
    "  --separate     a file per series: OUT with \"_Ser\" and the two-digit series number\n"
    "                 before its extension (out.txt: out_Ser01.txt, out_Ser02.txt, ...)\n"
    "  --sep C        field delimiter (default ';'; 'tab' for a tab)\n"
    "  --date-format  0 the locale's formats, 1 dd.mm.yyyy hh:mm:ss, 2 mm/dd/yyyy hh:mm:ss AM/PM\n"
    "                 (default: the desktop program's setting)\n"
    "  --teos10       the standard depth tables (depth, sect) in the standard layout get the\n"
    "                 TEOS-10 columns SA, CT, sigma0 and N2 (to the next row) after the others\n"
    "Existing files are replaced. The standard lists, sections, the selection's shallow mask,\n"
    "depth type, units and the sectioned table's extra columns come from the user's settings\n"
    "file when there is one, else their defaults.\n"
    "Exit status: 0 written, 1 the file could not be used or written, 2 usage error.\n";

// The parsed command line. kind has a default, so haveKind records whether --kind was actually
// given. series 0 means no --series, and dateFormat -1 means the settings' date format is used.
struct Options {
    std::string file, out;
    TableExportKind kind = TableExportKind::StdDepth;
    bool haveKind = false;
    bool msdos = false;
    int series = 0;
    bool separate = false;
    char sep = ';';
    int dateFormat = -1;
    bool teos10 = false;
};

// Returns 0 to go on, -1 after the help, else the exit status.
int Parse(const std::vector<std::string>& args, Options& o, std::FILE* out, std::FILE* err) {
    // Help is looked for before any other argument is checked. So "export-table --bad --help"
    // still prints the help and returns 0 instead of a usage error.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return -1;
        }
    }
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 export-table: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option that takes a value is checked for one here, before its branch reads
        // args[++i]. Without this check, a trailing "--out" would index past the end of args.
        const bool valued = a == "--kind" || a == "--out" || a == "--layout" || a == "--series" ||
                            a == "--sep" || a == "--date-format";
        if (valued && i + 1 >= args.size())
            return usage(a + " needs a value");
        if (a == "--kind") {
            const std::string& v = args[++i];
            o.haveKind = true;
            if (SameChoice(v, "depth"))
                o.kind = TableExportKind::StdDepth;
            else if (SameChoice(v, "temp"))
                o.kind = TableExportKind::StdTemp;
            else if (SameChoice(v, "sect"))
                o.kind = TableExportKind::Sectioned;
            else
                return usage("--kind is depth, temp or sect");
        } else if (a == "--out") {
            o.out = args[++i];
        } else if (a == "--layout") {
            const std::string& v = args[++i];
            // ChoiceIndex checks the value against both spellings. msdos is then set by comparing
            // against "msdos" alone, so "standard" leaves it false.
            if (ChoiceIndex(v, {"standard", "msdos"}) < 0)
                return usage("--layout is standard or msdos");
            o.msdos = SameChoice(v, "msdos");
        } else if (a == "--series") {
            if (!ParseInteger(args[++i], o.series) || o.series < 1)
                return usage("--series needs a series number");
        } else if (a == "--teos10") {
            o.teos10 = true;
        } else if (a == "--separate") {
            o.separate = true;
        } else if (a == "--sep") {
            const std::string& v = args[++i];
            if (v.empty())
                return usage("--sep needs a character");
            // Only the first character of the value is kept, so "--sep ,," gives ','. The word
            // tab, as SameChoice matches it, gives a tab character.
            o.sep = SameChoice(v, "tab") ? '\t' : v[0];
        } else if (a == "--date-format") {
            if (!ParseInteger(args[++i], o.dateFormat) || o.dateFormat < 0 || o.dateFormat > 2)
                return usage("--date-format is 0, 1 or 2");
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            // The first argument that is not an option becomes the file. A second such argument,
            // or an unknown word starting with '-', falls through to the usage error.
            o.file = a;
        } else {
            return usage("unexpected argument " + a);
        }
    }
    // All three are required. --kind is checked through haveKind because kind always holds a
    // default value.
    if (o.file.empty() || o.out.empty() || !o.haveKind)
        return usage("FILE, --kind and --out are needed");
    if (o.series > 0 && o.separate)
        return usage("--series and --separate exclude each other");
    return 0;
}

}  // namespace

const char* ExportTableHelp() {
    return kHelp;
}

int RunExportTable(const std::vector<std::string>& args, bool verbose, std::FILE* out,
                   std::FILE* err) {
    Options o;
    // Parse returns -1 after printing the help, and that becomes exit status 0. A positive status
    // is the usage error 2 and is returned unchanged.
    if (const int status = Parse(args, o, out, err); status != 0)
        return status < 0 ? 0 : status;

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    const AppSettings settings = ApplyUserSettings(s);
    ChannelCatalogue cat;
    // The series number passed is N when --series is given, otherwise 1. Any nonzero status from
    // OpenToolSeries becomes the command's exit status.
    if (const int status =
            OpenToolSeries(s, cat, "export-table", o.file, o.series > 0 ? o.series : 1, false, err))
        return status;

    const TableSettings tableSettings = TableSettingsOf(settings);
    StandardTables tables;
    tables.Build(s, tableSettings);
    ViewState view;
    view.AvgInStdDepthSect = settings.AvgInStdDepthSect;
    view.MultiPass = settings.MultiPassShown;
    view.Teos10Columns = o.teos10;
    const TableSources src{cat, tables, tableSettings, view};
    ExportFormat f = SystemExportFormat();
    // An explicit --date-format (0 to 2) wins. The value -1 means none was given, and the export
    // locale from the user's settings is used instead.
    f.DateTimeStyle = o.dateFormat >= 0 ? o.dateFormat : settings.ExportLocale;

    TableExportOptions opts;
    opts.Kind = o.kind;
    opts.Msdos = o.msdos;
    opts.Separator = o.sep;
    // Each entry pairs an output name with its series. Example, with RefCount 3: the default gives
    // {OUT, {1,2,3}}; --separate gives three entries, {SeriesFileName(OUT,1), {1}} and so on;
    // --series gives {OUT, {}}. With --separate and no series, no entry is made and 0 is returned
    // without writing anything.
    std::vector<std::pair<std::string, std::vector<int>>> files;
    if (o.series > 0) {
        files.push_back({o.out, {}});  // the selection of series N, as chosen above
    } else if (o.separate) {
        for (int k = 1; k <= s.Store.RefCount; ++k)
            files.push_back({SeriesFileName(o.out, k), {k}});
    } else {
        std::vector<int> all;
        for (int k = 1; k <= s.Store.RefCount; ++k)
            all.push_back(k);
        files.push_back({o.out, all});
    }
    // opts is reused for every file, and only Series changes between them. A failed write returns
    // at once, so any files written before it remain on disk.
    for (const auto& [name, series] : files) {
        opts.Series = series;
        if (FileResult r = WriteExportFile(name, TableExportText(s, src, opts, f)); !r) {
            std::fprintf(err, "vx800 export-table: %s\n", r.error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace vx::cli
