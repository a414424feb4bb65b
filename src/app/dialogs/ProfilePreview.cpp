/*
 * Draws two depth-against-velocity curves on one chart: the full profile in grey and the points
 * sent in red with circles. Below the chart are labels for the point counts and the largest
 * deviation, and a list of check lines. The constructor builds the curves in that order; Show
 * finds them again by plottable index 0 and 1, so nothing may be added to the plot before them.
 */
#include "app/dialogs/ProfilePreview.h"

#include <qcustomplot.h>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "data/Records.h"

namespace vx {

namespace {

// Velocity across, depth down: a curve, since depth is not the x key.
void Draw(QCPCurve* curve, const std::vector<ProfilePoint>& points) {
    // Points whose SoundVel is not Present are skipped, along with their depth, so both vectors
    // stay the same length. A curve keeps the points in the order given, not sorted by velocity.
    QVector<double> v, d;
    v.reserve(static_cast<qsizetype>(points.size()));
    d.reserve(static_cast<qsizetype>(points.size()));
    for (const ProfilePoint& p : points)
        if (Present(p.SoundVel)) {
            v.push_back(p.SoundVel);
            d.push_back(p.Depth);
        }
    curve->setData(v, d);
}

}  // namespace

ProfilePreview::ProfilePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlPreview"));
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("plotPreview"));
    plot_->setMinimumSize(260, 260);
    plot_->xAxis->setLabel(tr("Sound velocity (m/s)"));
    plot_->yAxis->setLabel(tr("Depth (m)"));
    // Reversed so that depth grows downward.
    plot_->yAxis->setRangeReversed(true);
    auto* full = new QCPCurve(plot_->xAxis, plot_->yAxis);
    full->setName(tr("Full profile"));
    full->setPen(QPen(Qt::gray, 1));
    auto* sent = new QCPCurve(plot_->xAxis, plot_->yAxis);
    sent->setName(tr("Sent"));
    sent->setPen(QPen(Qt::red, 1));
    sent->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 4));
    plot_->legend->setVisible(true);
    // Below the thermocline a profile leaves the lower left free.
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignLeft);

    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("lblCounts"));
    deviation_ = new QLabel(this);
    deviation_->setObjectName(QStringLiteral("lblDeviation"));
    checks_ = new QListWidget(this);
    checks_->setObjectName(QStringLiteral("lbChecks"));
    checks_->setMaximumHeight(120);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_, 1);
    layout->addWidget(counts_);
    layout->addWidget(deviation_);
    layout->addWidget(checks_);
}

void ProfilePreview::Show(const ProfilePlan& plan, int rowLimit) {
    auto* full = qobject_cast<QCPCurve*>(plot_->plottable(0));
    auto* sent = qobject_cast<QCPCurve*>(plot_->plottable(1));
    Draw(full, plan.Full);
    Draw(sent, plan.Sent);
    plot_->rescaleAxes();
    // A little room beside the curve, and the depth from the surface.
    plot_->xAxis->scaleRange(1.1, plot_->xAxis->range().center());
    // A range that starts below the surface is pulled up to 0; a negative lower depth is kept.
    if (plot_->yAxis->range().lower > 0)
        plot_->yAxis->setRangeLower(0);
    plot_->replot();

    QString counts = tr("%1 of %2 points sent").arg(plan.Sent.size()).arg(plan.Full.size());
    // A rowLimit of 0 or less adds nothing about the receiver.
    if (rowLimit > 0)
        counts += tr("; the receiver takes at most %1").arg(rowLimit);
    counts_->setText(counts);
    deviation_->setText(plan.Thinned
                            ? tr("Largest deviation %1 m/s").arg(plan.LargestDeviation, 0, 'f', 3)
                            : tr("Not thinned"));
    checks_->clear();
    for (const CheckLine& line : plan.Checks.Lines) {
        auto* item = new QListWidgetItem(QString::fromStdString(CheckLineText(line)), checks_);
        // Failed checks are shown in red.
        if (!line.Passed)
            item->setForeground(Qt::red);
    }
}

}  // namespace vx
