/*
 * Draws the cells of a printed list or table by their right edge. Plain cells end at that edge.
 * Latitude and longitude cells are placed so their digits end one hemisphere-letter width before
 * it. The title line puts the page number flush right.
 */
#include "print/TextCells.h"

#include <QPainter>

#include "print/ListPrintText.h"
#include "print/PrinterPage.h"

namespace vx {

CellAnchor AnchorOf(ColumnId id) {
    return id == ColumnId::Latitude    ? CellAnchor::Latitude
           : id == ColumnId::Longitude ? CellAnchor::Longitude
                                       : CellAnchor::Right;
}

void DrawRightAligned(QPainter& p, const QtTextMeasure& m, int right, int baseline,
                      const std::string& text) {
    if (!text.empty())
        p.drawText(right - m.Width(text), baseline, FromUtf8(text));
}

void DrawCell(QPainter& p, const QtTextMeasure& m, int right, int baseline, const std::string& text,
              CellAnchor anchor) {
    if (text.empty())
        return;
    if (anchor == CellAnchor::Right) {
        DrawRightAligned(p, m, right, baseline, text);
        return;
    }
    // The hemisphere letter starts where the widest letter would, so the
    // digits line up whatever the letter.
    const QString q = FromUtf8(text);
    // Worked: with a right edge of 500, "W" 20 px wide and the text before the letter 80 px wide,
    // x is 400. The digits then end at 480, where any letter starts.
    const int letter = m.Width(anchor == CellAnchor::Latitude ? "N" : "W");
    const int body = m.Width(q.left(q.size() - 1).toStdString());
    p.drawText(right - letter - body, baseline, q);
}

void DrawTitleLine(QPainter& p, const QtTextMeasure& m, const PrintRect& area, const QString& left,
                   int page, int baseline) {
    p.drawText(area.Left, baseline, left);
    DrawRightAligned(p, m, area.Right, baseline, PageNumberText(page));
}

}  // namespace vx
