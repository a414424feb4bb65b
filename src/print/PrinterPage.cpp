/*
 * Connects the page geometry to Qt devices. It sets orientation and minimum margins, reads
 * resolution, printable area and strips, and titles the job. It also measures and draws header
 * text through QFontMetrics in device pixels.
 */
#include "print/PrinterPage.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace vx {

void PreparePage(QPagedPaintDevice& device, bool landscape) {
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    layout.setUnits(QPageLayout::Millimeter);
    // MeasuresOf reads the layout's margins as the strips, so they equal the printer's strips only
    // once this has set them to the minimum.
    layout.setMargins(layout.minimumMargins());
    device.setPageLayout(layout);
}

PrinterMeasures MeasuresOf(const QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    const int dpiX = std::max(device.logicalDpiX(), 1), dpiY = std::max(device.logicalDpiY(), 1);
    const QRect printable = layout.paintRectPixels(dpiX);
    const QMarginsF strips = layout.margins(QPageLayout::Millimeter);
    PrinterMeasures m;
    // 25.4 mm to the inch: 600 dpi gives about 23.6 pixels a millimetre.
    m.PxPerMmX = dpiX / 25.4;
    m.PxPerMmY = dpiY / 25.4;
    m.PrintableWidth = printable.width();
    m.PrintableHeight = printable.height();
    m.StripLeft = strips.left();
    m.StripRight = strips.right();
    m.StripTop = strips.top();
    m.StripBottom = strips.bottom();
    return m;
}

void SetDocumentTitle(QPagedPaintDevice& device, const QString& title) {
    if (auto* pdf = dynamic_cast<QPdfWriter*>(&device))
        pdf->setTitle(title);
    else if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setDocName(title);
}

QtTextMeasure::QtTextMeasure(const QPaintDevice& device, int points)
    : device_(device), metrics_(font_) {
    SetPointSize(points);
}

void QtTextMeasure::SetPointSize(int points) {
    // Metrics are rebuilt against the device, so widths and heights come in its pixels, not the
    // screen's.
    font_.setPointSize(std::max(points, 1));
    metrics_ = QFontMetrics(font_, &device_);
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int QtTextMeasure::Width(std::string_view text) const {
    return metrics_.horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int QtTextMeasure::RowHeight() const {
    // "Hy" spans an ascender and a descender, so the height covers a full line of text.
    return std::max(metrics_.boundingRect(QStringLiteral("Hy")).height(), 1);
}

int QtTextMeasure::Ascent() const {
    return metrics_.ascent();
}

void DrawPageHeader(QPainter& p, const PageHeaderLayout& h, const PrintRect& area,
                    QtTextMeasure& measure) {
    // The header size is set again because a page body may have left the measure at another size.
    measure.SetPointSize(kHeaderPoints);
    p.setFont(measure.Font());
    p.setPen(Qt::black);
    const int ascent = measure.Ascent();
    for (const PlacedText& t : h.Texts)
        p.drawText(t.X, area.Top + t.Row * h.RowHeight + ascent, FromUtf8(t.Text));
}

}  // namespace vx
