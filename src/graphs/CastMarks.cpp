/*
 * Turns the cast analysis of the selected series into graph spans and legend text. CastViewOf gets
 * the cast from CastOfSeries, using the options and boundaries kept in the cast file. It clips
 * each part to the selection and converts the clipped records into x spans: times from measurement
 * numbers on a time graph, and depth extents on a depth graph. Depth and T-S graphs also get a
 * layer line from LayersOfCast. The view is empty with no file displayed, fewer than two records,
 * or no cast.
 */
#include "graphs/CastMarks.h"

#include <algorithm>
#include <cstdio>

#include "graphs/RangeValues.h"
#include "processing/Layers.h"
#include "seawater/SelectedSeriesScope.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

// An absent part reads "none".
std::string NumbersText(const std::optional<MeasRange>& r) {
    return r ? std::to_string(r->First) + "-" + std::to_string(r->Last) : "none";
}

std::string DepthText(const std::optional<double>& v) {
    if (!v)
        return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f m", *v);
    return text;
}

// Record indices of a part of the cast, within the selection.
bool Within(const SeriesCast& cast, const SampleRange& part, int selFirst, int selLast, int& a,
            int& b) {
    // The part's sample indices become record indices clipped to the selection. The result is
    // false when the part lies wholly outside it.
    a = std::max(cast.RecordIndex(part.First), selFirst);
    b = std::min(cast.RecordIndex(part.Last), selLast);
    return a <= b;
}

// Loop ranges are joined with commas, and "none" is given when there are none.
std::string LoopsText(const SeriesCast& cast) {
    std::string out;
    for (const MeasRange& r : cast.Numbered(cast.Parts.Loops))
        out += (out.empty() ? "" : ", ") + NumbersText(r);
    return out.empty() ? "none" : out;
}

}  // namespace

const char* CastMarkColourName(CastMarkKind kind) {
    switch (kind) {
        case CastMarkKind::Soak:
            return "yellow";
        case CastMarkKind::Down:
            return "blue";
        case CastMarkKind::Up:
            return "green";
        // The default case catches Loop and any value outside the enum.
        case CastMarkKind::Loop:
        default:
            return "red";
    }
}

CastView CastViewOf(Session& s, const GraphPlan& plan, const CastFile& kept) {
    CastView view;
    const MeasStore& st = s.Store;
    if (!FileDisplayed(s) || st.Count() < 2)
        return view;
    // Series 0 is passed when no reference lines are loaded.
    const int series = st.RefLinesLoaded && st.RefCount >= 1 ? s.Sel.SelSeries : 0;
    const CastOptions o = KeptCastOptions(kept);
    std::string error;
    const std::optional<SeriesCast> cast =
        CastOfSeries(s, series, o, BoundariesOf(kept, series), error);
    if (!cast)
        return view;
    const CastParts& p = cast->Parts;
    // Count is at least 2 here, so the clamp ranges are valid. selLast is never below selFirst.
    const int selFirst = std::clamp(s.Sel.SelFirst, 0, st.Count() - 1);
    const int selLast = std::clamp(s.Sel.SelLast, selFirst, st.Count() - 1);
    // The legend names the shape only when the cast is not a plain profile.
    const std::string shape = p.Shape == CastShape::Profile
                                  ? std::string()
                                  : std::string(" (") + CastShapeText(p.Shape) + ")";

    if (plan.Mode == ChartMode::Time) {
        const double step = plan.X.XStep;
        const double firstNo = st.RecordAt(selFirst).MeasNo;
        const auto add = [&](CastMarkKind kind, const SampleRange& part) {
            int a = 0, b = 0;
            if (!Within(*cast, part, selFirst, selLast, a, b))
                return;
            // Half a step on either side gives a one-measurement part some width. With step 2,
            // first number 100 and records 103..105, the span is 5..11. From is then held at 0 or
            // more.
            const double from = (st.RecordAt(a).MeasNo - firstNo - 0.5) * step;
            const double to = (st.RecordAt(b).MeasNo - firstNo + 0.5) * step;
            view.Marks.push_back({kind, std::max(from, 0.0), to});
        };
        if (p.Soak)
            add(CastMarkKind::Soak, *p.Soak);
        if (p.Down)
            add(CastMarkKind::Down, *p.Down);
        if (p.Up)
            add(CastMarkKind::Up, *p.Up);
        for (const SampleRange& loop : p.Loops)
            add(CastMarkKind::Loop, loop);
        view.Legend.push_back("Cast: soak " + NumbersText(cast->Numbered(p.Soak)) +
                              " (yellow), down-cast " + NumbersText(cast->Numbered(p.Down)) +
                              " (blue), up-cast " + NumbersText(cast->Numbered(p.Up)) +
                              " (green), loops " + LoopsText(*cast) + " (red)" + shape);
        return view;
    }

    const CastLayers layers = LayersOfCast(s, *cast, o, LayerOptions{});
    if (plan.Mode == ChartMode::Depth) {
        // The scope object lives through the loop below, so each MeasurementDepth call runs inside
        // it.
        SelectedSeriesScope scope(s);
        const auto add = [&](CastMarkKind kind, const SampleRange& part) {
            int a = 0, b = 0;
            if (!Within(*cast, part, selFirst, selLast, a, b))
                return;
            double lo = 0, hi = 0;
            bool any = false;
            for (int i = a; i <= b; ++i) {
                // Records without pressure are skipped; a part with none of them adds no mark.
                if (!Present(st.RecordAt(i).Pressure))
                    continue;
                const double z = MeasurementDepth(s, i);
                lo = any ? std::min(lo, z) : z;
                hi = any ? std::max(hi, z) : z;
                any = true;
            }
            if (any)
                view.Marks.push_back({kind, lo, hi});
        };
        // A down-cast graph marks the down-cast, soak and loops. An up-cast graph marks only the
        // up-cast part.
        if (!s.Sel.UpCast) {
            if (p.Down)
                add(CastMarkKind::Down, *p.Down);
            if (p.Soak)
                add(CastMarkKind::Soak, *p.Soak);
            for (const SampleRange& loop : p.Loops)
                add(CastMarkKind::Loop, loop);
        } else if (p.Up) {
            add(CastMarkKind::Up, *p.Up);
        }
        // Only the cast shown is named, and loops are listed only for the down-cast.
        view.Legend.push_back(
            "Cast: soak " + NumbersText(cast->Numbered(p.Soak)) + " (yellow), " +
            (s.Sel.UpCast ? "up-cast " : "down-cast ") +
            NumbersText(cast->Numbered(s.Sel.UpCast ? p.Up : p.Down)) +
            (s.Sel.UpCast ? " (green)" : " (blue), loops " + LoopsText(*cast) + " (red)") + shape);
    }
    // Time graphs returned earlier, so this layer line is added for depth and T-S graphs only.
    view.Legend.push_back("Layers: mixed layer " + DepthText(layers.MixedLayerDepth) +
                          ", thermocline " + DepthText(layers.ThermoclineDepth) + ", sonic layer " +
                          DepthText(layers.SonicLayerDepth) + ", sound channel axis " +
                          DepthText(layers.SoundChannelAxis));
    return view;
}

}  // namespace vx
