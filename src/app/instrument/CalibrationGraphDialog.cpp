/*
 * Shows a calibration fit in a dialog that holds one ChartPlot. Each Show call first removes the
 * point graph and the label items left by the previous call. It then puts the fitted curve into
 * the chart's own series, adds the points as a separate scatter graph with optional text labels,
 * and sets both axis windows around points and curve together. Points and labels are found again
 * by their graph name and object name, so PointCount and PointLabels depend on Show using the same
 * two names.
 */
#include "app/instrument/CalibrationGraphDialog.h"

#include <QVBoxLayout>
#include <algorithm>

#include "charts/ChartPlot.h"

namespace vx {
namespace {

// Name of the scatter graph that holds the points; Show removes it and PointCount finds it by this
// name.
constexpr const char* kPointsName = "Points";
// Object name given to every label item, so Show and PointLabels can tell these items apart from
// any other item on the chart.
constexpr const char* kLabelClass = "PointLabel";

}  // namespace

CalibrationGraphDialog::CalibrationGraphDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CalGraph"));
    setWindowTitle(QStringLiteral("Graph"));
    chart_ = new ChartPlot(this);
    chart_->setObjectName(QStringLiteral("CalChart"));
    chart_->SetMode(ChartPlot::Mode::Other);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chart_);
    resize(640, 480);
}

void CalibrationGraphDialog::Show(const QString& title, const XY& points, const XY& curve,
                        const std::vector<std::string>& labels) {
    ChartPlot& c = *chart_;
    // Walks backwards so that removing an item does not shift the indices still to be visited; the
    // graph loop below does the same.
    for (int i = c.itemCount() - 1; i >= 0; --i)
        if (c.item(i)->objectName() == QLatin1String(kLabelClass))
            c.removeItem(i);
    for (int i = c.graphCount() - 1; i >= 0; --i)
        if (c.graph(i)->name() == QLatin1String(kPointsName))
            c.removeGraph(i);
    c.SetTitle(title);

    // The fitted curve is the chart's own line series.
    std::vector<double> cx, cy;
    for (const auto& [x, y] : curve) {
        cx.push_back(x);
        cy.push_back(y);
    }
    c.Series().SetAscendingX(true);
    c.Series().Assign(cx, cy);
    // Only unnamed plottables get the name "Calculated", so a name set elsewhere is kept.
    for (int i = 0; i < c.plottableCount(); ++i)
        if (c.plottable(i)->name().isEmpty())
            c.plottable(i)->setName(QStringLiteral("Calculated"));

    QCPGraph* dots = c.addGraph();
    dots->setName(QString::fromLatin1(kPointsName));
    dots->setLineStyle(QCPGraph::lsNone);
    dots->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::blue, 7));
    // The 0..1 start values are overwritten by the first point; with no points and no curve they
    // stay, and the padding below gives an x window of -0.02..1.02 and a y window of -0.05..1.05.
    double xLo = 0, xHi = 1, yLo = 0, yHi = 1;
    bool first = true;
    const auto extend = [&](double x, double y) {
        if (first) {
            xLo = xHi = x;
            yLo = yHi = y;
            first = false;
        }
        xLo = std::min(xLo, x), xHi = std::max(xHi, x);
        yLo = std::min(yLo, y), yHi = std::max(yHi, y);
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        dots->addData(x, y);
        extend(x, y);
        // Labels pair with points by index: points past the end of labels get no label, and
        // surplus labels are ignored.
        if (i < labels.size()) {
            auto* label = new QCPItemText(&c);
            label->setObjectName(QString::fromLatin1(kLabelClass));
            label->position->setCoords(x, y);
            label->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
            label->setText(QString::fromStdString(labels[i]));
        }
    }
    for (const auto& [x, y] : curve)
        extend(x, y);
    // Pads 2% of the x range and 5% of the y range; for example, x from 10 to 60 gives a pad of 1
    // and a window of 9..61. A single point has zero range and gets a pad of 1 on each side.
    const double xPad = xHi > xLo ? (xHi - xLo) * 0.02 : 1;
    const double yPad = yHi > yLo ? (yHi - yLo) * 0.05 : 1;
    c.SetXWindow(xLo - xPad, xHi + xPad);
    c.SetValueWindow(yLo - yPad, yHi + yPad);
    c.Redraw();
}

int CalibrationGraphDialog::PointCount() const {
    for (int i = 0; i < chart_->graphCount(); ++i)
        if (chart_->graph(i)->name() == QLatin1String(kPointsName))
            return chart_->graph(i)->dataCount();
    return 0;
}

int CalibrationGraphDialog::CurveCount() const {
    return chart_->Series().Count();
}

QStringList CalibrationGraphDialog::PointLabels() const {
    QStringList out;
    // The qobject_cast skips items that are not text; the object name then keeps only the point
    // labels.
    for (int i = 0; i < chart_->itemCount(); ++i)
        if (auto* t = qobject_cast<QCPItemText*>(chart_->item(i));
            t && t->objectName() == QLatin1String(kLabelClass))
            out << t->text();
    return out;
}

}  // namespace vx
