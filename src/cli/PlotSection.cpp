/*
 * Runs `vx800 plot --kind section`. It first parses every FILE:SERIES and checks the channel, the
 * levels and the colour map, so usage errors return 2 before any file is read. It then loads the
 * casts through a Session with LoadSection and grids them with PlanSection. Finally it draws the
 * plan with RenderSection inside an offscreen QApplication. A failure to load, plan or render
 * returns 1.
 */
#include "cli/PlotSection.h"

#include <QApplication>
#include <cmath>
#include <memory>

#include "charts/SectionChart.h"
#include "cli/ConsoleUi.h"
#include "cli/OffscreenApp.h"
#include "cli/ToolSeries.h"
#include "data/FileNames.h"

namespace vx::cli {
// PlotCommand's help splices this text between the graph options and the exit-status lines, so it
// carries no usage line of its own.
const char* const kSectionPlotHelp =
    "Sections (--kind section; no FILE):\n"
    "  --series FILE:SERIES  a cast of the section, in order along the track: series\n"
    "               SERIES of the file set FILE; give two or more, from any sets. Each\n"
    "               is placed by its position (the series' start, else its end, else\n"
    "               its measurements'), at the great-circle distance along the track\n"
    "  --channel C  temp (default), sal, cond, density (sigma-t or density as the\n"
    "               settings choose), svel, ox (oxygen saturation), opt1, opt2\n"
    "  --levels L   contour levels: L,L,... rising, or one number for a spacing\n"
    "               (default: about ten round levels over the data's range)\n"
    "  --colours M  viridis (default), grey or bluered\n"
    "  --bin M      depth bins of M metres (default 1) of each cast's down-cast\n"
    "               (--upcast: up-cast), without its loops\n"
    "The channel is laid on a grid of distance and depth: linear in depth within a\n"
    "cast and in distance between neighbouring casts, blank below the shallower of\n"
    "two neighbours' deepest bins (never extrapolated).\n";

// Fails either when the text does not parse or when BaseOfFileName leaves an empty name. In the
// second case out has already been written to.
bool ParseSectionSeries(const std::string& text, SectionSeries& out) {
    const std::optional<FileSeriesArgument> a = ParseFileSeries(text);
    if (!a)
        return false;
    out.File = BaseOfFileName(a->file);
    out.Series = a->series;
    return !out.File.empty();
}

int RunSectionPlot(const SectionPlotArgs& a, bool verbose, std::FILE* out, std::FILE* err) {
    // Unlike the graph path, this prints only the reason, without the help text.
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 plot: %s\n", why.c_str());
        return 2;
    };
    std::vector<SectionSeries> series;
    for (const std::string& text : a.Series) {
        SectionSeries k;
        if (!ParseSectionSeries(text, k))
            return usage("--series is FILE:SERIES for a section: " + text);
        series.push_back(k);
    }
    // Checked after every text has parsed, so a malformed entry is reported before a count that is
    // too small.
    if (series.size() < 2)
        return usage("a section needs two or more --series FILE:SERIES");
    SectionOptions o;
    const std::optional<SectionChannel> channel = SectionChannelNamed(a.Channel);
    if (!channel)
        return usage("--channel for a section is temp, sal, cond, density, svel, ox, opt1 or opt2");
    o.Channel = *channel;
    // Taken without a range check here. RunSection has already checked it whenever --bin was
    // given.
    o.BinSize = a.BinSize;
    o.Cast = a.UpCast ? CastPick::Up : CastPick::Down;
    SectionLook look;
    // An empty Levels is passed along as well, and the parser returns why it refuses a text.
    if (std::string why; !ParseSectionLevels(a.Levels, look, why))
        return usage("--levels: " + why);
    // An empty name leaves look.Map at its default.
    if (!a.Colours.empty()) {
        const std::optional<ColourMap> map = ColourMapNamed(a.Colours);
        if (!map)
            return usage("--colours is viridis, grey or bluered");
        look.Map = *map;
    }

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    // The returned settings are not kept; the call is made for its effect on the session.
    ApplyUserSettings(s);
    const SectionData data = LoadSection(s, series, o);
    if (!data.Ok) {
        std::fprintf(err, "vx800 plot: %s\n", data.Error.c_str());
        return 1;
    }
    SectionPlan plan;
    if (std::string error; !PlanSection(data, o.BinSize, look, plan, error)) {
        std::fprintf(err, "vx800 plot: %s\n", error.c_str());
        return 1;
    }
    // The application is created only once the plan exists, so load and plan failures need no Qt
    // setup.
    const std::unique_ptr<QApplication> app = MakeOffscreenApplication(verbose);
    QString error;
    if (!RenderSection(plan, QSize(a.Width, a.Height), QString::fromStdString(a.Out), &error)) {
        std::fprintf(err, "vx800 plot: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::fprintf(out, "%s written\n", a.Out.c_str());
    return 0;
}

}  // namespace vx::cli
