// The rings that mark a chart's flagged points over its line.
#include "charts/ChartPlot.h"
#include "graphs/QcStyle.h"
#include "processing/QcTests.h"

namespace vx {
namespace {

QCPGraph* MarkGraph(ChartPlot& chart, uint8_t flag) {
    QCPGraph* g = chart.addGraph(chart.xAxis, chart.yAxis);
    g->setLineStyle(QCPGraph::lsNone);
    QPen pen(QColor::fromRgb(QcFlagRgb(flag).value_or(0)).darker(flag == qcflag::Fail ? 110 : 130));
    pen.setWidthF(1.6);
    g->setScatterStyle(
        QCPScatterStyle(flag == qcflag::Fail ? QCPScatterStyle::ssCross : QCPScatterStyle::ssCircle,
                        pen, QBrush(Qt::NoBrush), 7));
    g->setSelectable(QCP::stNone);
    // Not part of the data: the axes follow the line's points alone.
    g->setAdaptiveSampling(false);
    return g;
}

}  // namespace

void ChartPlot::SetFlaggedPoints(const FlaggedPoints& points) {
    flagged_ = points;
    if (!suspectMarks_) {
        suspectMarks_ = MarkGraph(*this, qcflag::Suspect);
        failMarks_ = MarkGraph(*this, qcflag::Fail);
    }
    QVector<double> sx, sy, fx, fy;
    for (std::size_t k = 0; k < points.Size(); ++k) {
        const bool fail = points.Flags[k] == qcflag::Fail;
        (fail ? fx : sx).push_back(points.X[k]);
        (fail ? fy : sy).push_back(points.Y[k]);
    }
    suspectMarks_->setData(sx, sy);
    failMarks_->setData(fx, fy);
    replot(rpQueuedRefresh);
}

}  // namespace vx
