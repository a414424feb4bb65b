// The printed section: its title and the casts (file, series, start,
// position, distance) above, the section filling the rest of the page.
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "charts/SectionChart.h"
#include "print/PrinterPage.h"
#include "print/Printouts.h"

namespace vx {
namespace {

// Cast lines past this many go on in further columns.
constexpr int kRowsPerColumn = 12;

}  // namespace

PageHeaderLayout SectionPageHeader(const SectionPlan& plan, const PrintRect& area,
                                   TextMeasure& measure) {
    measure.SetPointSize(kHeaderPoints);
    PageHeaderLayout h;
    h.RowHeight = measure.RowHeight();
    h.Texts.push_back({"Section: " + plan.Title, area.Left, 0});
    const int count = static_cast<int>(plan.Legend.size());
    const int columns = std::max(1, (count + kRowsPerColumn - 1) / kRowsPerColumn);
    const int rows = std::min(count, kRowsPerColumn);
    const int width = area.Width() / columns;
    for (int k = 0; k < count; ++k)
        h.Texts.push_back({plan.Legend[static_cast<std::size_t>(k)],
                           area.Left + (k / kRowsPerColumn) * width, 1 + k % kRowsPerColumn});
    h.BodyRows = 1 + rows + 1;
    return h;
}

int PrintSection(QPagedPaintDevice& device, const SectionPlan& plan, const PageMargins& margins) {
    const bool landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    const PrintRect area = PrintableRect(margins, MeasuresOf(device), landscape);
    QtTextMeasure measure(device);
    const PageHeaderLayout header = SectionPageHeader(plan, area, measure);
    const QRect body(area.Left, header.BodyTop(area), area.Width(),
                     std::max(area.Bottom - header.BodyTop(area), 1));
    QPainter p;
    if (!p.begin(&device))
        return 0;
    DrawPageHeader(p, header, area, measure);
    QFont font(QFont(), &device);
    font.setPointSize(9);
    p.setFont(font);
    p.setRenderHint(QPainter::Antialiasing);
    // Lines as wide on paper as on a screen of 96 dpi.
    PaintSection(p, QRectF(body), plan, std::max(device.logicalDpiX(), 1) / 96.0);
    p.end();
    return 1;
}

}  // namespace vx
