/*
 * Fills a Graph with the chart points of the selected range. BuildGraph first makes the plan, then
 * stops early for no file, no visible chart or a one-measurement selection. Otherwise it builds
 * time, depth or T-S points through AddPoint or the T-S loop, which give both charts the same x
 * for each kept measurement and record flagged points beside them. The TEOS-10 value axes are
 * fitted last, because they need the finished Y values.
 */
#include "graphs/GraphBuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphs/GraphMenus.h"
#include "graphs/PointValues.h"
#include "seawater/SeriesEquations.h"
#include "seawater/Teos10Channels.h"

namespace vx {
namespace {

struct Range {
    int First = 0, Turn = 0, Last = 0;
};

// The selection kept inside the store; the deepest measurement inside it.
Range SelectedRange(const Session& s) {
    const int count = s.Store.Count();
    Range r;
    // Example: with 100 records, SelFirst 120 and SelLast 130 give First = Last = 99, which
    // BuildGraph treats as one measurement. A SelLast below SelFirst is raised to First, and Turn
    // is kept between them.
    r.First = std::clamp(s.Sel.SelFirst, 0, count - 1);
    r.Last = std::clamp(s.Sel.SelLast, r.First, count - 1);
    r.Turn = std::clamp(s.Sel.TurnIndex, r.First, r.Last);
    return r;
}

void Reserve(Graph& g, std::size_t n) {
    // Both series are reserved, even for a hidden chart, which then stays empty.
    for (PointSeries* p : {&g.Upper, &g.Lower}) {
        p->X.reserve(n);
        p->Y.reserve(n);
    }
}

// Appends one point to each visible chart, and marks it where flagged.
void AddPoint(Session& s, Graph& g, const GraphQc& qc, double x, int i) {
    // Flags are placed by depth in depth and T-S modes, and by time otherwise.
    const bool byDepth = g.Plan.Mode != ChartMode::Time;
    if (g.Plan.Upper.Shows) {
        const double y = QuantityAt(s, *g.Plan.Upper.Shows, i);
        g.Upper.X.push_back(x);
        g.Upper.Y.push_back(y);
        if (qc.Flags)
            AddFlaggedPoint(g.UpperFlagged, *qc.Flags, *g.Plan.Upper.Shows, byDepth, x, y, i);
    }
    if (g.Plan.Lower.Shows) {
        const double y = QuantityAt(s, *g.Plan.Lower.Shows, i);
        g.Lower.X.push_back(x);
        g.Lower.Y.push_back(y);
        if (qc.Flags)
            AddFlaggedPoint(g.LowerFlagged, *qc.Flags, *g.Plan.Lower.Shows, byDepth, x, y, i);
    }
}

// The x window and the value range of the CT-SA diagram: its points' own
// extremes, rounded as the salinity axis of the ordinary diagram is.
void FitRangesToPoints(Graph& g) {
    // Starting at +infinity and -infinity lets the first present point set both ends.
    MinMax x{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    MinMax y = x;
    for (std::size_t k = 0; k < g.Upper.Size(); ++k) {
        if (!Present(g.Upper.X[k]) || !Present(g.Upper.Y[k]))
            continue;
        x = {std::min(x.Min, g.Upper.X[k]), std::max(x.Max, g.Upper.X[k])};
        y = {std::min(y.Min, g.Upper.Y[k]), std::max(y.Max, g.Upper.Y[k])};
    }
    // With no present point, Max stays below Min; the negated test also rejects NaN.
    if (!(x.Max >= x.Min))
        return;  // no point to follow: the defaults stay
    g.Plan.X.Bounds = {x.Min, x.Max};
    g.Plan.X.Step = StepForSpan(x.Max - x.Min);
    g.Plan.Upper.Range = y;
}

MinMax PresentExtremes(const std::vector<double>& values) {
    MinMax m{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // Infinite values are skipped as well as absent ones, so they cannot stretch the axis.
    for (double v : values)
        if (Present(v) && std::isfinite(v))
            m = {std::min(m.Min, v), std::max(m.Max, v)};
    return m;
}

// A step of a power of ten about a tenth of the span (N2 spans 1e-4 1/s2
// and less), with the decimals it needs.
AxisStep PowerStep(double span) {
    // A zero, negative or NaN span gets the default step.
    if (!(span > 0))
        return {0.1, "0.0"};
    // Example: span 3e-4 gives floor(log10) = -4, e = -5, step 1e-5 with format "0.00000". Span
    // 0.5 gives step 0.01 with "0.00", and span 25 gives step 1 with "0".
    const int e = static_cast<int>(std::floor(std::log10(span))) - 1;
    const int decimals = std::clamp(-e, 0, 12);
    return {std::pow(10.0, e), decimals > 0 ? "0." + std::string(decimals, '0') : "0"};
}

// The value axes of the TEOS-10 quantities follow their points: the
// scaling keeps no ranges for them. The SA chart says when SA = SR.
void FitTeos10Charts(Session& s, Graph& g, const Range& r) {
    for (auto [plan, points] : {std::pair{&g.Plan.Upper, &g.Upper}, {&g.Plan.Lower, &g.Lower}}) {
        if (!plan->Shows || !IsTeos10(*plan->Shows))
            continue;
        const MinMax m = PresentExtremes(points->Y);
        // Without any present, finite value, the plan's own range is kept.
        if (m.Max >= m.Min)
            plan->Range = m;
        // The step follows the range as it now stands, whether fitted or kept from the plan.
        if (*plan->Shows == Quantity::BuoyancyFrequency)
            plan->Step = PowerStep(plan->Range.Max - plan->Range.Min);
        if (*plan->Shows == Quantity::AbsoluteSalinity) {
            const int series = s.Store.CurrentSeries;
            // Every selected measurement is checked, hidden ones included, and the note is
            // appended at most once.
            for (int i = r.First; i <= r.Last; ++i)
                if (!MeasurementPlace(s, i, series)) {
                    plan->Title += std::string("   ") + kNoPositionNote;
                    break;
                }
        }
    }
}

void BuildTime(Session& s, Graph& g, const Range& r, const GraphQc& qc) {
    const double step = g.Plan.X.XStep;
    // x counts from the first selected measurement number, so gaps in numbering leave gaps in x.
    // Example: first number 10, step 2 s, number 13 lies at x = 6.
    const double firstNo = s.Store.RecordAt(r.First).MeasNo;
    Reserve(g, static_cast<std::size_t>(r.Last - r.First + 1));
    double maxX = 0;
    for (int i = r.First; i <= r.Last; ++i) {
        const double x = (s.Store.RecordAt(i).MeasNo - firstNo) * step;
        // x is computed before the hidden test, so hidden points leave a gap; maxX covers only
        // kept points.
        if (qc.Hidden(i))
            continue;
        AddPoint(s, g, qc, x, i);
        maxX = std::max(maxX, x);
    }
    // The time unit is chosen from the largest kept x.
    g.Plan.X.Title = TimeUnitFor(maxX, step).Name;
}

void BuildDepth(Session& s, Graph& g, const Range& r,
                const std::array<int, kStdDepthCount>& stdDepths, const GraphQc& qc) {
    const bool up = s.Sel.UpCast;
    // The down-cast runs from First to Turn and the up-cast from Turn to Last, so the turn
    // measurement belongs to both.
    const int from = up ? r.Turn : r.First;
    const int to = up ? r.Last : r.Turn;
    std::vector<double> depths;
    depths.reserve(static_cast<std::size_t>(to - from + 1));
    for (int i = from; i <= to; ++i)
        depths.push_back(MeasurementDepth(s, i));
    // The returned values index into depths, so each measurement index is from + k.
    std::vector<int> kept = CastPoints(depths, up);
    // Hidden samples leave the cast after its points were picked, so the
    // rest are the same points as without them.
    if (qc.Hide)
        std::erase_if(kept, [&](int k) { return qc.Hidden(from + k); });
    Reserve(g, kept.size());

    // Depth mode: each chart point is at x = depth.
    if (g.Plan.Mode != ChartMode::Ts) {
        for (int k : kept)
            AddPoint(s, g, qc, depths[static_cast<std::size_t>(k)], from + k);
        return;
    }
    std::vector<double> pointDepths;
    pointDepths.reserve(kept.size());
    bool withoutPlace = false;
    for (int k : kept) {
        // CT-SA diagram: x = SA and y = CT for the current series. Otherwise x and y are the
        // record's salinity and temperature.
        if (g.Plan.RangesFromPoints) {
            const Teos10Values v = MeasurementTeos10(s, from + k, s.Store.CurrentSeries);
            g.Upper.X.push_back(v.SA);
            g.Upper.Y.push_back(v.CT);
            // The note is needed only for a present SA that was not computed from a position.
            withoutPlace = withoutPlace || (Present(v.SA) && !v.FromPosition);
        } else {
            const MeasRecord& rec = s.Store.RecordAt(from + k);
            g.Upper.X.push_back(rec.Salinity);
            g.Upper.Y.push_back(rec.Temperature);
        }
        if (qc.Flags)
            AddFlaggedPoint(
                g.UpperFlagged, *qc.Flags,
                g.Plan.RangesFromPoints ? Quantity::ConservativeTemperature : Quantity::Density,
                false, g.Upper.X.back(), g.Upper.Y.back(), from + k);
        pointDepths.push_back(depths[static_cast<std::size_t>(k)]);
    }
    // The marks index pointDepths, which runs parallel to the Upper points.
    g.Marks = PassedStdDepths(pointDepths, stdDepths, up);
    if (g.Plan.RangesFromPoints)
        FitRangesToPoints(g);
    if (withoutPlace)  // the footer's second line
        g.Plan.X.Title += std::string("\r") + kNoPositionNote;
}

}  // namespace

Graph BuildGraph(Session& s, const ChannelCatalogue& cat, const GraphState& state,
                 const RangeValues& ranges, const std::array<int, kStdDepthCount>& stdDepths,
                 const GraphQc& qc) {
    Graph g;
    g.Plan = PlanGraph(state, s, cat, ranges);
    // The plan is built before this check, so even without a file the empty charts keep their
    // titles.
    if (!FileDisplayed(s)) {
        g.Outcome = GraphOutcome::NoFile;
        return g;
    }
    // Counted as drawn: the page shows the note instead of charts.
    if (!g.Plan.Upper.Visible() && !g.Plan.Lower.Visible()) {
        g.Outcome = GraphOutcome::Drawn;
        g.Note = NoChannelNote(state.Kind);
        return g;
    }
    const Range r = SelectedRange(s);
    if (r.First == r.Last) {
        g.Outcome = GraphOutcome::OneMeasurement;
        return g;
    }
    g.Outcome = GraphOutcome::Drawn;
    // The scope object is held across the builders and FitTeos10Charts, until BuildGraph returns.
    SelectedSeriesScope scope(s);
    if (g.Plan.Mode == ChartMode::Time)
        BuildTime(s, g, r, qc);
    else
        BuildDepth(s, g, r, stdDepths, qc);
    FitTeos10Charts(s, g, r);
    return g;
}

}  // namespace vx
