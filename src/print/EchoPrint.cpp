#include "print/EchoPrint.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <algorithm>

#include "print/PrinterPage.h"

namespace vx {

EchoPrinter::EchoPrinter(QPagedPaintDevice& device, const PageMargins& margins)
    : device_(device), margins_(margins) {
    font_.setFamily(QStringLiteral("Monospace"));
    font_.setStyleHint(QFont::TypeWriter);
    font_.setFixedPitch(true);
    font_.setPointSize(kEchoPoints);
}

EchoPrinter::~EchoPrinter() {
    if (Active())
        End();
}

bool EchoPrinter::Begin() {
    const bool landscape = device_.pageLayout().orientation() == QPageLayout::Landscape;
    area_ = PrintableRect(margins_, MeasuresOf(device_), landscape);
    if (!painter_.begin(&device_))
        return false;
    const QFontMetrics metrics(font_, &device_);
    rowHeight_ = std::max(metrics.height(), 1);
    ascent_ = metrics.ascent();
    columns_ = std::max(area_.Width() / std::max(metrics.horizontalAdvance(QChar('0')), 1), 1);
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    y_ = area_.Top;
    pages_ = 1;
    line_.clear();
    return true;
}

void EchoPrinter::Write(std::string_view text) {
    if (!Active())
        return;
    for (const char c : text) {
        if (c == '\n') {
            PrintRow(line_);
            line_.clear();
        } else if (c != '\r') {
            line_ += QChar::fromLatin1(c);
            if (line_.size() >= columns_) {
                PrintRow(line_);
                line_.clear();
            }
        }
    }
}

void EchoPrinter::PrintRow(const QString& row) {
    // A row that does not fit below the last one starts the next page (a
    // page always takes at least one row).
    if (y_ + rowHeight_ > area_.Bottom && y_ > area_.Top) {
        device_.newPage();
        ++pages_;
        y_ = area_.Top;
    }
    painter_.drawText(area_.Left, y_ + ascent_, row);
    y_ += rowHeight_;
}

int EchoPrinter::End() {
    if (!Active())
        return 0;
    // The indent that follows the last line break is not a row of its own.
    if (!line_.trimmed().isEmpty())
        PrintRow(line_);
    line_.clear();
    painter_.end();
    return pages_;
}

}  // namespace vx
