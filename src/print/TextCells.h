// Drawing the texts of a printed list or table: right-aligned cells,
// position cells whose hemisphere letter sits where the widest would, and
// the title line with the page number.
#pragma once

#include <string>

#include "data/ChannelCatalogue.h"
#include "print/PageGeometry.h"

class QPainter;
class QString;

namespace vx {

class QtTextMeasure;

enum class CellAnchor { Right, Latitude, Longitude };
CellAnchor AnchorOf(ColumnId id);

void DrawRightAligned(QPainter& p, const QtTextMeasure& m, int right, int baseline,
                      const std::string& text);
void DrawCell(QPainter& p, const QtTextMeasure& m, int right, int baseline, const std::string& text,
              CellAnchor anchor);
// `left` at the left edge and "Page N" right-aligned at the right edge.
void DrawTitleLine(QPainter& p, const QtTextMeasure& m, const PrintRect& area, const QString& left,
                   int page, int baseline);

}  // namespace vx
