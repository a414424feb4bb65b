/*
 * Builds the overlay graph and keeps the overlay list. OpenOverlaySet opens a file set with the
 * caller's settings. OverlayList gives each added series a palette colour. BuildOverlayGraph
 * selects each shown entry's series in its own set's session and builds that series' graph with
 * automatic ranges, as if it were alone. It then takes the first series drawn without a note as
 * the lead, drops the series that failed, and widens the lead's axes over all the others. Building
 * changes each set's selection even though the list is passed const.
 */
#include "graphs/Overlay.h"

#include <algorithm>

#include "data/DateTime.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "graphs/AxisRules.h"
#include "graphs/RangeValues.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

// ComputeSelectionStats runs last, so its statistics see the series and cast set just above;
// profile depths are recomputed only when the file's are not valid.
void SelectSeries(Session& s, int series, bool upCast) {
    SelectWholeSeries(s, series);
    s.Sel.UpCast = upCast;
    // Profiling depths are worked out for the whole file at once.
    if (!s.Profile.Valid)
        RecomputeProfileDepths(s);
    ComputeSelectionStats(s);
}

MinMax Union(const MinMax& a, const MinMax& b) {
    return {std::min(a.Min, b.Min), std::max(a.Max, b.Max)};
}

// One shown entry drawn as it would be alone.
struct Drawn {
    const OverlayEntry* Entry;
    std::size_t Index;
    RangeValues Ranges;
    Graph G;
};

// The value axis of a chart spans the ranges of every series whose chart
// shows the same quantity.
void UniteChart(ValueChartPlan& lead, const std::vector<Drawn>& drawn,
                ValueChartPlan GraphPlan::*chart) {
    if (!lead.Shows)
        return;
    // The lead's own graph is in `drawn`, so its range joins the union too; a series whose chart
    // shows another quantity, or nothing, leaves the range as it is.
    for (const Drawn& d : drawn)
        if ((d.G.Plan.*chart).Shows == lead.Shows)
            lead.Range = Union(lead.Range, (d.G.Plan.*chart).Range);
    // Only a depth value axis gets a new step from the united span; any other quantity keeps the
    // lead's step.
    if (*lead.Shows == Quantity::Depth)
        lead.Step = StepForSpan(lead.Range.Max - lead.Range.Min);
}

void UniteX(GraphPlan& plan, const std::vector<Drawn>& drawn) {
    // The CT-SA diagram takes x from each plan's bounds, not from the automatic ranges.
    if (plan.RangesFromPoints) {
        // The CT-SA diagram: the points' own extremes.
        MinMax x{drawn.front().G.Plan.X.Bounds.Min, drawn.front().G.Plan.X.Bounds.Max};
        for (const Drawn& d : drawn)
            x = Union(x, {d.G.Plan.X.Bounds.Min, d.G.Plan.X.Bounds.Max});
        plan.X.Bounds = {x.Min, x.Max};
        plan.X.Step = StepForSpan(x.Max - x.Min);
        return;
    }
    // Otherwise x runs along salinity in the T-S diagram and along depth in depth graphs; depth
    // ranges of 0-50 and 10-120, for example, unite to 0-120 before DepthAxisFor sets the axis.
    const Quantity along = plan.Mode == ChartMode::Ts ? Quantity::Salinity : Quantity::Depth;
    MinMax x = drawn.front().Ranges[along];
    for (const Drawn& d : drawn)
        x = Union(x, d.Ranges[along]);
    if (plan.Mode == ChartMode::Ts) {
        plan.X.Bounds = {x.Min, x.Max};
        plan.X.Step = StepForSpan(x.Max - x.Min);
    } else {
        const DepthAxis axis = DepthAxisFor(x.Min, x.Max, true);
        plan.X.Bounds = axis.Bounds;
        plan.X.Step = axis.Step;
    }
}

// A chart's points join the overlay only where the series' chart shows
// the lead's quantity.
PointSeries PointsFor(const Drawn& d, const GraphPlan& lead, ValueChartPlan GraphPlan::*chart,
                      PointSeries Graph::*points) {
    // A series gets no points on a chart the lead leaves empty, or on one where it shows a
    // different quantity, so an oxygen curve never lands on a salinity axis.
    if (!(lead.*chart).Shows || (d.G.Plan.*chart).Shows != (lead.*chart).Shows)
        return {};
    return d.G.*points;
}

}  // namespace

std::shared_ptr<OverlaySet> OpenOverlaySet(const std::string& path, const Session& like,
                                           std::string& error) {
    auto set = std::make_shared<OverlaySet>();
    Session& s = set->S;
    // Only the settings and the shallow masking come from `like`; nothing else of its selection is
    // carried over.
    s.Settings = like.Settings;
    s.Sel.MaskShallow = like.Sel.MaskShallow;
    s.Sel.MinDepth = like.Sel.MinDepth;
    s.Store.FileBase = BaseOfFileName(path);
    const std::string name = SetFilePath(s.Store.FileBase, ".VX8");
    // The existence check comes first, so a wrong path gets its own message instead of a reader
    // error.
    if (!FileExists(name)) {
        error = name + ": no such file";
        return nullptr;
    }
    const FileResult r = OpenFileSet(s);
    if (!r) {
        // An empty error from the reader is replaced by a message that names the file.
        error = r.error.empty() ? name + ": the file set could not be read" : r.error;
        return nullptr;
    }
    // A set that loaded but has no records or no series is refused, since Add could accept none of
    // its series.
    if (!s.Store.Loaded || s.Store.Count() == 0 || s.Store.RefCount < 1) {
        error = name + ": the file holds no measurements.";
        return nullptr;
    }
    LoadOptionalHeadings(set->Cat, s, s.Store.FileBase);
    return set;
}

std::string OverlayLegendText(const Session& s, int series) {
    std::string text = FileNameOnly(s.Store.FileBase) + ".VX8, series " + std::to_string(series);
    // The start time is added only for a series in 1..RefCount whose start bytes decode to a time;
    // otherwise the legend ends at the series number.
    if (series >= 1 && series <= s.Store.RefCount)
        if (const auto t = DateTimeFromBytes(s.Store.Ref(series).Start))
            text += ", " + FormatDateTime(*t, "yyyy-mm-dd hh:nn:ss");
    return text;
}

bool OverlayList::Add(std::shared_ptr<OverlaySet> set, int series, bool upCast) {
    if (!set || series < 1 || series > set->S.Store.RefCount)
        return false;
    OverlayEntry e;
    e.Legend = OverlayLegendText(set->S, series);
    e.Set = std::move(set);
    e.Series = series;
    e.UpCast = upCast;
    // The colour is chosen before the entry is pushed, so the new entry does not count as a user
    // of a colour.
    e.Colour = FreeColour();
    entries_.push_back(std::move(e));
    ++added_;
    return true;
}

// Returns the lowest palette index no entry holds. With all ten held, added_ picks the next colour
// in turn; it counts every Add and Remove never lowers it. For example, the eleventh Add sees
// added_ = 10 and gets 10 % 10 = 0.
std::size_t OverlayList::FreeColour() const {
    for (std::size_t c = 0; c < kOverlayPalette.size(); ++c)
        if (std::none_of(entries_.begin(), entries_.end(),
                         [c](const OverlayEntry& e) { return e.Colour == c; }))
            return c;
    return added_ % kOverlayPalette.size();
}

void OverlayList::SetHidden(std::size_t i, bool hidden) {
    if (i < entries_.size())
        entries_[i].Hidden = hidden;
}

void OverlayList::Remove(std::size_t i) {
    // Later entries move down by one index, so a caller holding indices, such as
    // OverlayCurve::Entry, must rebuild after a removal.
    if (i < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::vector<std::string> OverlayLegendLines(const OverlayGraph& g) {
    std::vector<std::string> lines;
    for (const OverlayCurve& c : g.Curves)
        lines.push_back(c.Legend + " (" + c.ColourName + ")");
    return lines;
}

OverlayGraph BuildOverlayGraph(const OverlayList& list, GraphState state,
                               const std::array<int, kStdDepthCount>& stdDepths) {
    state.Mode = GraphMode::Depth;
    OverlayGraph out;
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const OverlayEntry& e = list.Entries()[i];
        if (e.Hidden)
            continue;
        Session& s = e.Set->S;
        // This rewrites the set's session selection; entries that share one set are selected in
        // turn, which is why each graph is built right after its own selection.
        SelectSeries(s, e.Series, e.UpCast);
        Drawn d{&e, i, AutomaticRanges(s), {}};
        d.G = BuildGraph(s, e.Set->Cat, state, d.Ranges, stdDepths);
        drawn.push_back(std::move(d));
    }
    const auto lead = std::find_if(drawn.begin(), drawn.end(), [](const Drawn& d) {
        return d.G.Outcome == GraphOutcome::Drawn && d.G.Note.empty();
    });
    if (lead == drawn.end()) {
        // With nothing drawable, the result takes the first shown entry's outcome; with no shown
        // entries it stays NoFile.
        if (!drawn.empty())
            out.Outcome = drawn.front().G.Outcome;
        return out;
    }
    // Only series with a line take part in the axes.
    std::erase_if(drawn, [](const Drawn& d) {
        return d.G.Outcome != GraphOutcome::Drawn || !d.G.Note.empty();
    });
    out.Outcome = GraphOutcome::Drawn;
    // After the erase the lead is drawn.front(), the first surviving series in list order.
    out.Plan = drawn.front().G.Plan;
    UniteChart(out.Plan.Upper, drawn, &GraphPlan::Upper);
    UniteChart(out.Plan.Lower, drawn, &GraphPlan::Lower);
    UniteX(out.Plan, drawn);
    out.Plan.X.CastLabel.clear();  // the series may be of either cast
    for (const Drawn& d : drawn) {
        OverlayCurve c;
        c.Entry = d.Index;
        c.Colour = kOverlayPalette[d.Entry->Colour % kOverlayPalette.size()];
        c.ColourName = kOverlayColourNames[d.Entry->Colour % kOverlayPalette.size()];
        c.Legend = d.Entry->Legend;
        c.Upper = PointsFor(d, out.Plan, &GraphPlan::Upper, &Graph::Upper);
        c.Lower = PointsFor(d, out.Plan, &GraphPlan::Lower, &Graph::Lower);
        out.Curves.push_back(std::move(c));
    }
    return out;
}

}  // namespace vx
