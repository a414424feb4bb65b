/*
 * Decides which records of the session's selection the multigraph draws and loads their curve
 * values. SelectedRange copies the selection into a RangeChoice. RecordsToDraw keeps the whole
 * range or narrows it to one cast. LoadPoints then fills CurvePoints with that range's values,
 * computed under the selected series' scope.
 */
#include "multigraph/RangeLoad.h"

#include <algorithm>

#include "seawater/SelectedSeriesScope.h"

namespace vx {

std::string_view CastLabelText(CastLabel label) {
    switch (label) {
        case CastLabel::DownCast:
            return "Down-cast selected";
        case CastLabel::UpCast:
            return "Up-cast selected";
        case CastLabel::None:
            break;
    }
    return {};
}

DrawnRange RecordsToDraw(const RangeChoice& c) {
    // First == Last is a single measurement, so the empty default range 0..-1 is returned.
    if (c.First >= c.Last)
        return {};
    const bool deepestKnown = c.Deepest >= c.First && c.Deepest <= c.Last;
    if (c.ShowAllPoints || c.Base == GraphBase::Time || !deepestKnown)
        return {c.First, c.Last, CastLabel::None};
    // Example: First 10, Deepest 50, Last 90 draws 50..90 for an up-cast and 10..50 otherwise; the
    // deepest record belongs to both.
    if (c.UpCast)
        return {c.Deepest, c.Last, CastLabel::UpCast};
    return {c.First, c.Deepest, CastLabel::DownCast};
}

RangeChoice SelectedRange(const Session& s, bool showAllPoints, GraphBase base) {
    RangeChoice c;
    c.First = s.Sel.SelFirst;
    c.Last = s.Sel.SelLast;
    c.Deepest = s.Sel.TurnIndex;
    c.UpCast = s.Sel.UpCast;
    c.ShowAllPoints = showAllPoints;
    c.Base = base;
    return c;
}

void LoadPoints(Session& s, const DrawnRange& range, CurvePoints& points, bool teos10,
                const GraphQc& qc, std::vector<int>* records) {
    points.Clear();
    if (records)
        records->clear();
    // The scope is held for the whole loop and the value context is made once, so every point uses
    // the same series and TEOS-10 setting.
    const SelectedSeriesScope series(s);
    const ValueContext ctx = FileContext(s, teos10);
    // A damaged selection must not reach outside the store.
    const int first = std::max(range.First, 0);
    const int last = std::min(range.Last, s.Store.Count() - 1);
    for (int i = first; i <= last; ++i) {
        // A hidden sample adds neither a point nor a record index, so points and records stay
        // index for index in step.
        if (qc.Hidden(i))
            continue;
        points.Append(CurveValuesAt(s, i, ctx));
        if (records)
            records->push_back(i);
    }
}

}  // namespace vx
