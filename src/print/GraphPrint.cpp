// The printed graphs: the charts of the graph page drawn into the body at
// the printer's resolution, with the fonts in their screen proportions.
#include <QLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "charts/ChartPlot.h"
#include "charts/GraphPage.h"
#include "print/PrinterPage.h"
#include "print/Printouts.h"
#include "views/LegendText.h"

namespace vx {
namespace {

// The chart laid out at the target's size in screen pixels and drawn
// scaled to printer pixels; a white curve is drawn black on paper.
void PrintChart(QPainter& p, ChartPlot& chart, const QRect& target, double printerDpi) {
    const double ratio = std::max(chart.logicalDpiX(), 1) / printerDpi;
    const QSize screenSize = chart.size();
    const bool wasHidden = chart.isHidden();
    const bool white = chart.LineColour() == QColor(Qt::white);
    if (white)
        chart.Series().SetColour(Qt::black);
    chart.setHidden(false);
    chart.resize(std::max(static_cast<int>(std::lround(target.width() * ratio)), 1),
                 std::max(static_cast<int>(std::lround(target.height() * ratio)), 1));
    chart.SyncSize();
    // Rendering a page that was never shown (the headless tool's) lays it
    // out again first, which would put the chart back to its size on the
    // page: its layout stays out of the way until the chart is drawn.
    QLayout* layout = chart.parentWidget() ? chart.parentWidget()->layout() : nullptr;
    const bool layoutEnabled = layout && layout->isEnabled();
    if (layout)
        layout->setEnabled(false);
    {
        const VectorPainting vectors{&chart};
        p.save();
        p.translate(target.topLeft());
        p.scale(1 / ratio, 1 / ratio);
        chart.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
    }
    if (layout)
        layout->setEnabled(layoutEnabled);
    chart.resize(screenSize);
    chart.SyncSize();
    chart.setHidden(wasHidden);
    if (white)
        chart.Series().SetColour(chart.LineColour());
}

}  // namespace

int PrintGraphs(QPagedPaintDevice& device, const Session& s, const ViewState& view, GraphPage& page,
                const PageMargins& margins, bool single, const std::vector<std::string>& legend) {
    const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    const PrintRect area = PrintableRect(margins, MeasuresOf(device), landscape);
    QtTextMeasure measure(device);
    const PageHeaderLayout header =
        LayoutPageHeader(legend.empty() ? LegendLines(s, view) : legend, area, landscape, measure);
    const QRect body(area.Left, header.BodyTop(area), area.Width(),
                     std::max(area.Bottom - header.BodyTop(area), 1));
    const bool lowerShown = page.Lower().isVisibleTo(&page);
    const double dpi = std::max(device.logicalDpiX(), 1);

    QPainter p;
    if (!p.begin(&device))
        return 0;
    DrawPageHeader(p, header, area, measure);
    int pages = 1;
    if (!lowerShown) {
        PrintChart(p, page.Upper(), body, dpi);
    } else if (single) {
        PrintChart(p, page.Upper(), body, dpi);
        device.newPage();
        ++pages;
        DrawPageHeader(p, header, area, measure);
        PrintChart(p, page.Lower(), body, dpi);
    } else {
        const int half = body.height() / 2;
        PrintChart(p, page.Upper(), QRect(body.left(), body.top(), body.width(), half), dpi);
        PrintChart(p, page.Lower(),
                   QRect(body.left(), body.top() + half, body.width(), body.height() - half), dpi);
    }
    p.end();
    return pages;
}

int PrintWidgetPage(QPagedPaintDevice& device, const Session& s, const ViewState& view,
                    QWidget& chart, const PageMargins& margins,
                    const std::vector<std::string>& legend) {
    const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    const PrintRect area = PrintableRect(margins, MeasuresOf(device), landscape);
    QtTextMeasure measure(device);
    const PageHeaderLayout header =
        LayoutPageHeader(legend.empty() ? LegendLines(s, view) : legend, area, landscape, measure);
    const QRect body(area.Left, header.BodyTop(area), area.Width(),
                     std::max(area.Bottom - header.BodyTop(area), 1));
    const double ratio =
        std::max(chart.logicalDpiX(), 1) / static_cast<double>(std::max(device.logicalDpiX(), 1));
    QPainter p;
    if (!p.begin(&device))
        return 0;
    DrawPageHeader(p, header, area, measure);
    const QSize screenSize = chart.size();
    chart.resize(std::max(static_cast<int>(std::lround(body.width() * ratio)), 1),
                 std::max(static_cast<int>(std::lround(body.height() * ratio)), 1));
    // A chart lays itself out again for the new size before it is drawn.
    if (auto* plot = qobject_cast<QCustomPlot*>(&chart)) {
        plot->setViewport(plot->rect());
        plot->replot(QCustomPlot::rpImmediateRefresh);
    }
    p.translate(body.topLeft());
    p.scale(1 / ratio, 1 / ratio);
    chart.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    chart.resize(screenSize);
    if (auto* plot = qobject_cast<QCustomPlot*>(&chart)) {
        plot->setViewport(plot->rect());
        plot->replot(QCustomPlot::rpQueuedReplot);
    }
    return 1;
}

}  // namespace vx
