// The rings on the multigraph's curves at their flagged points.
#include "graphs/QcStyle.h"
#include "multigraph/MultigraphChart.h"
#include "processing/QcTests.h"

namespace vx {

void MultigraphChart::SetFlagMarks(CurveFlagMarks marks) {
    marks_ = std::move(marks);
    dataDirty_ = true;
    Redraw();
}

// Keeps one ring curve per axis, created on the first call and reused after, and refills each from
// marks_.Points[k], which are positions in the loaded points; `y` is indexed by those same
// positions, and a position past either array is skipped.
void MultigraphChart::SyncFlagMarks(const std::vector<double>& y) {
    for (std::size_t k = 0; k < kCurveCount; ++k) {
        if (!markCurves_[k]) {
            auto* m = new QCPCurve(axes_[k], yAxis);
            m->setLineStyle(QCPCurve::lsNone);
            QPen pen(QColor::fromRgb(QcFlagRgb(qcflag::Fail).value_or(0)).darker(110));
            pen.setWidthF(1.6);
            m->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, pen, Qt::NoBrush, 7));
            m->setSelectable(QCP::stNone);
            markCurves_[k] = m;
        }
        const std::vector<double>& x = points_.X(CurveAt(k));
        QVector<double> t, mx, my;
        for (const int p : marks_.Points[k]) {
            const auto at = static_cast<std::size_t>(p);
            if (at >= x.size() || at >= y.size())
                continue;
            // The parameter t is the running count of kept rings (0, 1, 2...), so each ring curve
            // keeps the order of marks_.Points instead of sorting by x.
            t.push_back(static_cast<double>(t.size()));
            mx.push_back(x[at]);
            my.push_back(y[at]);
        }
        markCurves_[k]->setData(t, mx, my, true);
    }
}

// Maps each marked point position through marks_.Records back to its store record index; negative
// or out-of-range positions are dropped, so the result can be shorter than the curve's mark list.
std::vector<int> MultigraphChart::MarkedRecords(Curve c) const {
    std::vector<int> out;
    for (const int p : marks_.Points[CurveIndex(c)])
        if (p >= 0 && p < static_cast<int>(marks_.Records.size()))
            out.push_back(marks_.Records[static_cast<std::size_t>(p)]);
    return out;
}

}  // namespace vx
