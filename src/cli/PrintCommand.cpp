/*
 * Implements `vx800 print`. ParseArgs fills Options, then RunPrint opens the series in a Session
 * and builds the margins, the orientation and a ViewState from the options and the user's
 * settings. It renders the list, a table or the graphs through a QPdfWriter into an in-memory
 * buffer. Only when at least one page came out does it save the bytes to OUT through QSaveFile, so
 * a failed run writes nothing.
 */
#include "cli/PrintCommand.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "charts/GraphPage.h"
#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/OffscreenApp.h"
#include "cli/ToolSeries.h"
#include "graphs/ColourSettings.h"
#include "graphs/RangeValues.h"
#include "print/PrinterPage.h"
#include "print/Printouts.h"
#include "seawater/StandardTables.h"
#include "views/TableRows.h"
#include "views/ViewState.h"

namespace vx::cli {
namespace {

// Unlike plot, this help is one fixed string and PrintHelp returns it directly.
constexpr const char* kHelp =
    "usage: vx800 print FILE --page list|table|graph --out OUT.pdf [--series N] [--all]\n"
    "                   [--kind depth|temp|sect] [--graph time|depth|ts] [--two-pages]\n"
    "                   [--margins L,R,T,B] [--portrait | --landscape] [--upcast]\n"
    "Prints a page of the file set FILE (FILE.VX8 or its base name) as the desktop program\n"
    "prints it, each sheet with its header, into the PDF file OUT.pdf (A4).\n"
    "  --page P       list: the list; table: a table; graph: the graphs\n"
    "  --series N     the series (default 1), masked as the desktop program masks it\n"
    "  --all          the list: every measurement (default: the selected series)\n"
    "  --kind K       the table: depth (standard depths, default), temp (standard\n"
    "                 temperatures) or sect (standard depths sectioned)\n"
    "  --graph G      the graphs: time (salinity and temperature against time), depth\n"
    "                 (the same against depth, default) or ts (the T-S diagram)\n"
    "  --two-pages    the graphs: each chart on a page of its own\n"
    "  --margins ...  left, right, top and bottom margins in centimetres, measured on\n"
    "                 the sheet in portrait position (default: the page setup's)\n"
    "  --portrait, --landscape\n"
    "                 the orientation (default: list and tables portrait, graphs\n"
    "                 landscape unless the page setup prints graphs in portrait)\n"
    "  --upcast       the up-cast from the deepest measurement on (default: the down-cast)\n"
    "Texts, units and settings come from the user's settings. No display is needed.\n"
    "Exit status: 0 written, 1 the file, the series or the PDF failed, 2 usage error.\n";

// None means no --page was given; ParseArgs refuses it both as a value and at the end.
enum class Page { None, List, Table, Graph };

struct Options {
    std::string file, out;
    Page page = Page::None;
    int series = 1;
    bool all = false, upCast = false, twoPages = false;
    int kind = kStdDepthTable;
    // Starts as salinity and temperature against depth, the --graph depth choice.
    GraphState graph{GraphMode::Depth, GraphKind::SalinityTemperature};
    bool marginsGiven = false;
    // These initial values are never printed: RunPrint uses the settings' margins unless
    // marginsGiven is set.
    double margins[4] = {1, 1, 1, 1};
    int orientation = 0;  // 0 by the page, 1 portrait, 2 landscape
};

// Needs exactly four non-empty parts, each 0 to 50 cm. "1,1,1.5,1" is accepted. "1,1,1" stops at
// three and fails, "1,,1,1" has an empty part, and a fifth part fails at n == 4. m may be partly
// overwritten before a failure.
bool ParseMargins(const std::string& text, double (&m)[4]) {
    std::stringstream in(text);
    std::string part;
    int n = 0;
    while (std::getline(in, part, ',')) {
        if (n == 4 || part.empty())
            return false;
        char* end = nullptr;
        const double v = std::strtod(part.c_str(), &end);
        if (*end != '\0' || !(v >= 0 && v <= 50))
            return false;
        m[n++] = v;
    }
    return n == 4;
}

// Returns 0 to go on, -1 after --help, else the exit status.
int ParseArgs(const std::vector<std::string>& args, Options& o, std::FILE* out, std::FILE* err) {
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 print: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    // --help is looked for in every argument before any is parsed, so it wins even after a bad
    // argument.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return -1;
        }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--page" && hasValue) {
            const std::string& v = args[++i];
            // Any other value maps to None and is refused right below.
            o.page = SameChoice(v, "list")    ? Page::List
                     : SameChoice(v, "table") ? Page::Table
                     : SameChoice(v, "graph") ? Page::Graph
                                              : Page::None;
            if (o.page == Page::None)
                return usage("--page is list, table or graph");
        } else if (a == "--out" && hasValue) {
            o.out = args[++i];
        } else if (a == "--series") {
            // Unlike plot, the number is checked immediately, and each --series overwrites the
            // last.
            if (!hasValue || !ParseInteger(args[++i], o.series))
                return usage("--series needs a number");
        } else if (a == "--kind" && hasValue) {
            const std::string& v = args[++i];
            if (SameChoice(v, "depth"))
                o.kind = kStdDepthTable;
            else if (SameChoice(v, "temp"))
                o.kind = kStdTempTable;
            else if (SameChoice(v, "sect"))
                o.kind = kSectionedTable;
            else
                return usage("--kind is depth, temp or sect");
        } else if (a == "--graph" && hasValue) {
            const std::string& v = args[++i];
            if (SameChoice(v, "time"))
                o.graph = {GraphMode::Time, GraphKind::SalinityTemperature};
            else if (SameChoice(v, "depth"))
                o.graph = {GraphMode::Depth, GraphKind::SalinityTemperature};
            else if (SameChoice(v, "ts"))
                o.graph = {GraphMode::Depth, GraphKind::DepthOrTs};
            else
                return usage("--graph is time, depth or ts");
        } else if (a == "--margins") {
            if (!hasValue || !ParseMargins(args[++i], o.margins))
                return usage("--margins is four numbers of centimetres, e.g. 1,1,1.5,1");
            o.marginsGiven = true;
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--two-pages") {
            o.twoPages = true;
        } else if (a == "--upcast") {
            o.upCast = true;
        } else if (a == "--portrait" || a == "--landscape") {
            // Repeating the same orientation is accepted; only the opposite one is refused.
            const int want = a == "--portrait" ? 1 : 2;
            if (o.orientation != 0 && o.orientation != want)
                return usage("--portrait and --landscape exclude each other");
            o.orientation = want;
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            return usage("unexpected argument " + a);
        }
    }
    // These required options are checked only after the loop, so they never hide an earlier error.
    if (o.file.empty())
        return usage("FILE is needed");
    if (o.page == Page::None)
        return usage("--page list|table|graph is needed");
    if (o.out.empty())
        return usage("--out OUT.pdf is needed");
    return 0;
}

}  // namespace

const char* PrintHelp() {
    return kHelp;
}

int RunPrint(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    Options o;
    if (const int status = ParseArgs(args, o, out, err); status != 0)
        return status < 0 ? 0 : status;

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    const AppSettings settings = ApplyUserSettings(s);
    ChannelCatalogue cat;
    if (const int status = OpenToolSeries(s, cat, "print", o.file, o.series, o.upCast, err))
        return status;
    // Tables and graphs need at least two selected measurements. For example, SelFirst 5 with
    // SelLast 5 is refused, while the list may still print a single one.
    if (o.page != Page::List && s.Sel.SelFirst >= s.Sel.SelLast) {
        std::fprintf(err, "vx800 print: Only 1 measurement selected.\n");
        return 1;
    }

    const std::unique_ptr<QApplication> app = MakeOffscreenApplication(verbose);
    // Explicit --margins replace all four margins from the settings; there is no mixing of the
    // two.
    const PageMargins margins =
        o.marginsGiven
            ? MarginsFromCentimetres(o.margins[0], o.margins[1], o.margins[2], o.margins[3])
            : MarginsFromCentimetres(settings.MarginLeft, settings.MarginRight, settings.MarginTop,
                                     settings.MarginBottom);
    // An explicit orientation wins. Otherwise only graphs are landscape, and only when the
    // settings do not print graphs in portrait.
    const bool landscape =
        o.orientation != 0 ? o.orientation == 2 : o.page == Page::Graph && !settings.GraphPortrait;
    ViewState view;
    view.TableKind = o.kind;
    view.AvgInStdDepthSect = settings.AvgInStdDepthSect;
    view.MultiPass = settings.MultiPassShown;

    // The PDF is built in memory so that nothing reaches OUT when no page is produced.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        PreparePage(writer, landscape);
        if (o.page == Page::List) {
            SetDocumentTitle(writer, kListDocument);
            pages = PrintList(writer, s, cat, view, margins, !o.all);
        } else if (o.page == Page::Table) {
            SetDocumentTitle(writer, kTableDocument);
            const TableSettings tableSettings = TableSettingsOf(settings);
            StandardTables tables;
            tables.Build(s, tableSettings);
            pages = PrintTable(writer, s, cat, view, tables, tableSettings, margins);
        } else {
            SetDocumentTitle(writer, kGraphDocument);
            GraphPage page;
            // The graph page is sized 1000x700 whatever the sheet.
            page.resize(1000, 700);
            Scaling scaling;
            RefreshScaling(scaling, s);
            page.SetIsopycnalStep(settings.IsopycnalStep);
            // The outcome is not looked at here, since the selection check above has already
            // refused a single measurement.
            page.Build(s, cat, o.graph, scaling.Values, settings.StdDepths, ColoursFrom(settings));
            // Each chart gets its own page when --two-pages is given or when the settings ask for
            // it.
            pages = PrintGraphs(writer, s, view, page, margins, o.twoPages || settings.GraphSingle);
        }
    }
    buffer.close();
    if (pages == 0) {
        std::fprintf(err, "vx800 print: nothing could be printed\n");
        return 1;
    }
    QSaveFile file(QString::fromStdString(o.out));
    // QSaveFile writes to a temporary file and replaces OUT only on commit, so any failure leaves
    // an existing OUT as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(err, "vx800 print: cannot write %s: %s\n", o.out.c_str(),
                     file.errorString().toLocal8Bit().constData());
        return 1;
    }
    // Adds the plural "s" unless exactly one page was written.
    std::fprintf(out, "%s written, %d page%s\n", o.out.c_str(), pages, pages == 1 ? "" : "s");
    return 0;
}

}  // namespace vx::cli
