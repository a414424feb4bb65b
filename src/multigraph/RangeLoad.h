// Which measurements of the selected range the multigraph draws, and the
// loading of their points.
#pragma once

#include <string_view>

#include "data/Session.h"
#include "graphs/QcPoints.h"
#include "multigraph/CurvePoints.h"

namespace vx {

enum class CastLabel { None, DownCast, UpCast };
// "Down-cast selected", "Up-cast selected", or empty.
std::string_view CastLabelText(CastLabel label);

// Records First..Last are drawn (none when Last < First).
struct DrawnRange {
    int First = 0;
    int Last = -1;
    CastLabel Label = CastLabel::None;
    bool operator==(const DrawnRange&) const = default;
};

struct RangeChoice {
    int First = 0, Last = 0;
    int Deepest = -1;  // record index of the deepest measurement; outside First..Last: unknown
    bool UpCast = false;
    bool ShowAllPoints = false;
    GraphBase Base = GraphBase::Depth;
};

// A range of one measurement draws nothing. With all points, a time base or
// no deepest measurement, every measurement; otherwise the chosen cast,
// without leaving out the returns of the sonde.
DrawnRange RecordsToDraw(const RangeChoice& c);

// The session's selection as a range choice.
RangeChoice SelectedRange(const Session& s, bool showAllPoints, GraphBase base);

// Replaces `points` by the values of the drawn records, computed for the
// selected series (the TEOS-10 curves too with `teos10`).
// Samples `qc` hides are left out; `records`, when given, receives the
// record index of every point.
void LoadPoints(Session& s, const DrawnRange& range, CurvePoints& points, bool teos10 = false,
                const GraphQc& qc = {}, std::vector<int>* records = nullptr);

}  // namespace vx
