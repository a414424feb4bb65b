/*
 * Implements `vx800 plot`. ParseArgs fills an Options record and a GraphState, and its result
 * decides whether the command goes on at all. A section is handed to RunSectionPlot through
 * RunSection. A graph instead opens the series in a Session, builds a GraphPage inside an
 * offscreen QApplication and renders it to the picture path. When --overlay is given,
 * CollectOverlay first gathers the main series and every overlay into an OverlayList, and the page
 * draws that list in place of the single series with its legend panel. Usage errors end with 2;
 * failures of the file, series or picture end with 1.
 */
#include "cli/PlotCommand.h"

#include <QApplication>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "charts/GraphPage.h"
#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/OffscreenApp.h"
#include "cli/PlotSection.h"
#include "cli/ToolSeries.h"
#include "graphs/ColourSettings.h"
#include "graphs/Overlay.h"
#include "graphs/RangeValues.h"
#include "views/LegendPanel.h"
#include "views/ViewState.h"

namespace vx::cli {
namespace {

// Help joins this text with kSectionPlotHelp and kHelpEnd, so the section options are printed
// between the graph options and the exit-status lines.
constexpr const char* kHelp =
    "usage: vx800 plot FILE --kind ts|depth|time [--channel C] --out PICTURE\n"
    "                  [--series N] [--upcast] [--size WIDTHxHEIGHT]\n"
    "                  [--isopycnals STEP] [--teos10] [--overlay FILE:SERIES ...]\n"
    "       vx800 plot --kind section --series FILE:SERIES --series FILE:SERIES ...\n"
    "                  [--channel C] --out PICTURE [--levels L] [--colours M] [--bin M]\n"
    "                  [--upcast] [--size WIDTHxHEIGHT]\n"
    "Draws a graph of one series of the file set FILE (FILE.VX8 or its base name) as the\n"
    "graph page shows it, with its legend, or a section of casts along a transect, and\n"
    "writes it as PICTURE (.png, .svg or .pdf).\n"
    "  --kind K     ts: the T-S diagram; depth: a channel against depth or pressure;\n"
    "               time: a channel against elapsed time; section: see below\n"
    "  --channel C  sal (salinity and temperature, default), cond (conductivity and\n"
    "               temperature), svel (sound velocity and density), ox (oxygen),\n"
    "               opt1, opt2 (the optional sensors), depth (time graphs only),\n"
    "               sa-ct (TEOS-10 Conservative Temperature and Absolute Salinity),\n"
    "               sigma0-n2 (TEOS-10 sigma0 and buoyancy frequency N2)\n"
    "  --series N   the series (default 1), masked as the desktop program masks it\n"
    "  --upcast     the up-cast from the deepest measurement on (default: the down-cast)\n"
    "  --size WxH   the picture's size in pixels (default 1000x700)\n"
    "  --isopycnals STEP  T-S diagram: lines of equal density every STEP kg/m3 behind\n"
    "               the points, labelled (0: none; default: the user's setting, 0.5)\n"
    "  --teos10     T-S diagram in Absolute Salinity and Conservative Temperature\n"
    "               with sigma0 lines (TEOS-10) instead of salinity and temperature\n"
    "               with sigma-t\n"
    "  --overlay FILE:SERIES  depth graph or T-S diagram: draw series SERIES of the\n"
    "               file set FILE (numbered as vx800 info shows them) over the series\n"
    "               of FILE, each in its own colour with a legend line of file,\n"
    "               series and start time; the axes span all (repeat for more)\n"
    "Scaling is automatic; colours, depth type and units come from the user's settings.\n";
constexpr const char* kHelpEnd =
    "No display is needed.\n"
    "Exit status: 0 written, 1 the file, the series or the picture failed, 2 usage error\n"
    "(an --overlay FILE:SERIES that names no file set or no series of it included).\n";

// Holds the arguments as parsed, before they are checked against the chosen kind. The section-only
// values stay as text so that RunSection or the section code can check them. A graph turns the
// last of seriesTexts into series.
struct Options {
    std::string file, out;
    // The "sal" default serves graphs only. channelGiven lets a section tell "no --channel" from
    // an explicit "sal", because a section then uses "temp" instead.
    std::string kind, channel = "sal";
    int series = 1;
    bool upCast = false;
    int width = 1000, height = 700;
    // Empty means the user's setting is used; an explicit 0 turns the lines off.
    std::optional<double> isopycnals;
    bool teos10 = false;
    bool channelGiven = false;
    std::vector<std::string> seriesTexts;  // every --series, as given
    std::optional<std::string> levels, colours, bin;
    std::vector<std::string> overlays;  // FILE:SERIES as given
};

// Builds the whole text on each call; PlotHelp keeps one copy.
std::string Help() {
    return std::string(kHelp) + kSectionPlotHelp + kHelpEnd;
}

// A spacing of 0 (none) up to 100 kg/m3.
bool ParseSpacing(const std::string& text, std::optional<double>& step) {
    // The whole text must be consumed and lie in 0..100. "0.5" gives 0.5, "1e3" gives 1000 and is
    // refused, and "0.5kg" leaves end on 'k' and is refused. The negated range test also refuses
    // NaN. An empty text leaves end on its terminator, so emptiness is tested on its own.
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= 0 && v <= 100))
        return false;
    step = v;
    return true;
}

// Splits at the first lowercase 'x'. "1000x700" gives 1000 and 700, while "1000X700" has no 'x'
// and fails. Each side must be 100 to 10000.
bool ParseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find('x');
    return x != std::string::npos && ParseInteger(text.substr(0, x), w) &&
           ParseInteger(text.substr(x + 1), h) && w >= 100 && h >= 100 && w <= 10000 && h <= 10000;
}

// Maps --kind and --channel onto a GraphState. "ts" ignores --channel and always gives the depth
// mode with the DepthOrTs kind.
bool GraphOf(const Options& o, GraphState& g) {
    if (SameChoice(o.kind, "ts")) {
        g = {GraphMode::Depth, GraphKind::DepthOrTs};
        return true;
    }
    // Any other kind, "section" included, is refused here. ParseArgs returns for sections before
    // calling this.
    if (ChoiceIndex(o.kind, {"depth", "time"}) < 0)
        return false;
    // The mode is set before the channel is looked up, because the depth-channel rule below
    // depends on it.
    g.Mode = SameChoice(o.kind, "depth") ? GraphMode::Depth : GraphMode::Time;
    static const std::pair<const char*, GraphKind> kChannels[] = {
        {"sal", GraphKind::SalinityTemperature}, {"cond", GraphKind::ConductivityTemperature},
        {"svel", GraphKind::SoundVelDensity},    {"ox", GraphKind::Oxygen},
        {"opt1", GraphKind::Optional1},          {"opt2", GraphKind::Optional2},
        {"depth", GraphKind::DepthOrTs},         {"sa-ct", GraphKind::Teos10Salinity},
        {"sigma0-n2", GraphKind::Teos10Density},
    };
    // The first name that matches wins. A channel matching no name ends in the false at the end.
    for (const auto& [name, kind] : kChannels)
        if (SameChoice(o.channel, name)) {
            // Depth against depth is no graph; the depth kind is a T-S diagram there.
            if (kind == GraphKind::DepthOrTs && g.Mode == GraphMode::Depth)
                return false;
            g.Kind = kind;
            return true;
        }
    return false;
}

// Returns 0 to go on, -1 after --help, else the exit status.
int ParseArgs(const std::vector<std::string>& args, Options& o, GraphState& g, std::FILE* out,
              std::FILE* err) {
    // Prints the reason followed by the full help and yields exit status 2.
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 plot: %s\n%s", why.c_str(), Help().c_str());
        return 2;
    };
    // Options that take a value consume the next argument only when one exists. A trailing --kind,
    // --channel, --out, --levels, --colours or --bin with nothing after it falls to the last
    // branch and is reported as an unexpected argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Honoured only if no earlier argument failed. -1 makes RunPlot return 0.
        if (a == "--help" || a == "-h") {
            std::fputs(Help().c_str(), out);
            return -1;
        } else if (a == "--kind" && hasValue) {
            o.kind = args[++i];
        } else if (a == "--channel" && hasValue) {
            o.channel = args[++i];
            o.channelGiven = true;
        } else if (a == "--out" && hasValue) {
            o.out = args[++i];
        } else if (a == "--series") {
            if (!hasValue)
                return usage("--series needs a value");
            o.seriesTexts.push_back(args[++i]);
        } else if (a == "--levels" && hasValue) {
            o.levels = args[++i];
        } else if (a == "--colours" && hasValue) {
            o.colours = args[++i];
        } else if (a == "--bin" && hasValue) {
            o.bin = args[++i];
        } else if (a == "--size") {
            if (!hasValue || !ParseSize(args[++i], o.width, o.height))
                return usage("--size is WIDTHxHEIGHT, 100 to 10000 pixels each");
        } else if (a == "--isopycnals") {
            if (!hasValue || !ParseSpacing(args[++i], o.isopycnals))
                return usage("--isopycnals needs a spacing from 0 to 100 kg/m3");
        } else if (a == "--overlay") {
            if (!hasValue)
                return usage("--overlay needs FILE:SERIES");
            // The text is stored before it is checked so that the message can quote it.
            // CollectOverlay later dereferences ParseFileSeries on these texts without a check and
            // relies on this step.
            o.overlays.push_back(args[++i]);
            if (!ParseFileSeries(o.overlays.back()))
                return usage("--overlay " + o.overlays.back() +
                             ": not FILE:SERIES with a series number from 1");
        } else if (a == "--teos10") {
            o.teos10 = true;
        } else if (a == "--upcast") {
            o.upCast = true;
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            return usage("unexpected argument " + a);
        }
    }
    // A section skips every graph check below and leaves g untouched. RunSection applies its own
    // rules.
    if (SameChoice(o.kind, "section"))
        return 0;
    if (o.levels || o.colours || o.bin)
        return usage("--levels, --colours and --bin belong to sections (--kind section)");
    // A graph shows one series: the last --series given, as before sections.
    if (!o.seriesTexts.empty() && !ParseInteger(o.seriesTexts.back(), o.series))
        return usage("--series needs a number");
    if (o.file.empty())
        return usage("FILE is needed");
    if (o.out.empty())
        return usage("--out PICTURE is needed");
    if (!GraphOf(o, g))
        return usage(
            "--kind is ts, depth, time or section; --channel is sal, cond, svel, ox, opt1, opt2, "
            "sa-ct, sigma0-n2 or (time graphs) depth");
    // Only --kind ts yields this pair, because GraphOf refuses the depth channel in the depth
    // mode.
    const bool ts = g.Mode == GraphMode::Depth && g.Kind == GraphKind::DepthOrTs;
    if ((o.teos10 || o.isopycnals) && !ts)
        return usage("--isopycnals and --teos10 belong to the T-S diagram (--kind ts)");
    // The depth mode covers both the depth graphs and the T-S diagram, so only time graphs are
    // refused.
    if (!o.overlays.empty() && g.Mode != GraphMode::Depth)
        return usage("--overlay belongs to the depth graphs and the T-S diagram");
    // Set only after every check has passed.
    g.Teos10 = o.teos10;
    return 0;
}

// The series of FILE (--series) first, then every --overlay; a file named
// twice is read once. 0 when all are in the list, else 2 after a message
// that names the argument.
int CollectOverlay(const Options& o, const Session& like, OverlayList& list, std::FILE* err) {
    // Keyed by FILE exactly as written, so every entry naming the same text shares one opened set.
    std::map<std::string, std::shared_ptr<OverlaySet>> sets;
    // The main file comes first with its --series, so it is the first entry of the list.
    std::vector<std::pair<std::string, FileSeriesArgument>> wanted{
        {o.file, FileSeriesArgument{o.file, o.series}}};
    for (const std::string& text : o.overlays)
        wanted.emplace_back(text, *ParseFileSeries(text));
    for (const auto& [text, arg] : wanted) {
        // The first lookup of a file inserts an empty pointer. It is filled through the reference,
        // so later entries for the same file find it set.
        std::shared_ptr<OverlaySet>& set = sets[arg.file];
        if (!set) {
            std::string error;
            set = OpenOverlaySet(arg.file, like, error);
            if (!set) {
                // The main file's failure is reported under the same "--overlay" prefix, with the
                // text being FILE itself.
                std::fprintf(err, "vx800 plot: --overlay %s: %s\n", text.c_str(), error.c_str());
                return 2;
            }
        }
        // A false result means the set lacks that series. The count shown is
        // set->S.Store.RefCount.
        if (!list.Add(set, arg.series, o.upCast)) {
            std::fprintf(err, "vx800 plot: --overlay %s: the file has no series %d (it has %d)\n",
                         text.c_str(), arg.series, set->S.Store.RefCount);
            return 2;
        }
    }
    return 0;
}

// On failure, prints RenderTo's error text and returns 1. On success, prints a "written" line to
// out and returns 0.
int Write(GraphPage& page, const Options& o, std::FILE* out, std::FILE* err) {
    QString error;
    if (!page.RenderTo(QString::fromStdString(o.out), &error)) {
        std::fprintf(err, "vx800 plot: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::fprintf(out, "%s written\n", o.out.c_str());
    return 0;
}

}  // namespace

// Built once on first call and kept in a static, so the returned pointer stays valid until the
// program ends.
const char* PlotHelp() {
    static const std::string help = Help();
    return help.c_str();
}

namespace {

// --kind section: the options checked here, the rest by the section.
int RunSection(const Options& o, bool verbose, std::FILE* out, std::FILE* err) {
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 plot: %s\n%s", why.c_str(), Help().c_str());
        return 2;
    };
    // Sections read their casts only from --series, so a positional FILE is refused.
    if (!o.file.empty())
        return usage("a section takes its casts from --series FILE:SERIES, not from FILE");
    if (o.out.empty())
        return usage("--out PICTURE is needed");
    // ParseArgs returned for sections before checking these options, so they are refused here.
    if (o.isopycnals || o.teos10)
        return usage("--isopycnals and --teos10 belong to the T-S diagram (--kind ts)");
    SectionPlotArgs a;
    a.Series = o.seriesTexts;
    // Options defaults the channel to "sal" for graphs, so a section falls back to "temp" unless
    // --channel was given.
    a.Channel = o.channelGiven ? o.channel : "temp";
    a.Out = o.out;
    // An empty text selects the defaults that SectionPlotArgs documents.
    a.Levels = o.levels.value_or("");
    a.Colours = o.colours.value_or("");
    // Without --bin, BinSize keeps the SectionPlotArgs default of 1.0. With it, "0.5" and "1000"
    // are accepted, while "0", "2000", "1m" and NaN are refused.
    if (o.bin) {
        char* end = nullptr;
        a.BinSize = std::strtod(o.bin->c_str(), &end);
        if (o.bin->empty() || *end != '\0' || !(a.BinSize > 0 && a.BinSize <= 1000))
            return usage("--bin needs a size in metres above 0, up to 1000");
    }
    a.UpCast = o.upCast;
    a.Width = o.width;
    a.Height = o.height;
    return RunSectionPlot(a, verbose, out, err);
}

}  // namespace

// The order matters: parse, then sections, then opening the series, then the offscreen
// application, then building and writing the page.
int RunPlot(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    Options o;
    GraphState graph;
    // -1 (help shown) turns into exit status 0; any positive status is returned as it is.
    if (const int status = ParseArgs(args, o, graph, out, err); status != 0)
        return status < 0 ? 0 : status;
    if (SameChoice(o.kind, "section"))
        return RunSection(o, verbose, out, err);

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    // The settings are read once and supply the isopycnal step, the standard depths and the
    // colours below.
    const AppSettings settings = ApplyUserSettings(s);
    ChannelCatalogue cat;
    // A nonzero status from opening the file or series is returned unchanged.
    if (const int status = OpenToolSeries(s, cat, "plot", o.file, o.series, o.upCast, err))
        return status;

    OverlayList overlay;
    // The session s is passed along as the model every overlay set is opened like.
    if (!o.overlays.empty())
        if (const int status = CollectOverlay(o, s, overlay, err))
            return status;

    // Declared before view and page, so both are destroyed before the application.
    const std::unique_ptr<QApplication> app = MakeOffscreenApplication(verbose);
    ViewState view;
    GraphPage page;
    page.resize(o.width, o.height);
    // An explicit --isopycnals, 0 included, overrides the user's step.
    page.SetIsopycnalStep(o.isopycnals.value_or(settings.IsopycnalStep));
    // The overlay graph has no legend panel and no Scaling pass: the axes come from
    // BuildOverlayGraph over the whole list.
    if (!overlay.Empty()) {
        page.BuildOverlay(BuildOverlayGraph(overlay, graph, settings.StdDepths),
                          ColoursFrom(settings));
        return Write(page, o, out, err);
    }
    // The legend is attached to the page before it is refreshed.
    auto* legend = new LegendPanel(s, view);
    page.SetLegend(legend);
    legend->Refresh();
    // Scaling is refreshed from the session first, because Build draws with its values.
    Scaling scaling;
    RefreshScaling(scaling, s);
    const GraphOutcome outcome =
        page.Build(s, cat, graph, scaling.Values, settings.StdDepths, ColoursFrom(settings));
    // A single selected measurement is the only outcome treated as a failure here; any other
    // outcome goes on to be written.
    if (outcome == GraphOutcome::OneMeasurement) {
        std::fprintf(err, "vx800 plot: %s\n", kOneMeasurementSelected);
        return 1;
    }
    return Write(page, o, out, err);
}

}  // namespace vx::cli
