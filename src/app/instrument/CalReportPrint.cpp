/*
 * Prints report lines from top to bottom in the 10-point fixed system font and starts a new page
 * whenever the next line would pass the bottom of the printable area. It returns the number of
 * pages used.
 */
#include "app/instrument/CalReportPrint.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include "print/PrinterPage.h"

namespace vx {

int PrintReportLines(QPagedPaintDevice& device, const std::vector<std::string>& lines,
                     const PageMargins& margins) {
    SetDocumentTitle(device, QString::fromLatin1(kCalReportDocument));
    const PrintRect area = PrintableRect(margins, MeasuresOf(device), false);
    QPainter p;
    if (!p.begin(&device))
        return 0;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics metrics(font, &device);
    const int rowHeight = std::max(metrics.height(), 1);
    int pages = 1;
    int y = area.Top;
    for (const std::string& line : lines) {
        // The y > area.Top test lets a line that is taller than the whole area still print once,
        // instead of starting empty pages forever; rowHeight of at least 1 keeps y moving.
        if (y + rowHeight > area.Bottom && y > area.Top) {
            device.newPage();
            ++pages;
            y = area.Top;
        }
        p.drawText(area.Left, y + metrics.ascent(), FromUtf8(line));
        y += rowHeight;
    }
    p.end();
    return pages;
}

}  // namespace vx
