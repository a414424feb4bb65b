// The header every printed page starts with: the legend of the shown file
// in two columns, position lines in aligned pieces, and how many rows the
// body leaves to it.
#pragma once

#include <string>
#include <vector>

#include "print/PageGeometry.h"
#include "print/TextMeasure.h"

namespace vx {

inline constexpr int kHeaderPoints = 12;

struct PlacedText {
    std::string Text;
    int X = 0;    // left edge, printer pixels
    int Row = 0;  // 0-based header row
    bool operator==(const PlacedText&) const = default;
};

struct PageHeaderLayout {
    std::vector<PlacedText> Texts;
    int RowHeight = 0;
    // The body starts this many header rows below the printable top.
    int BodyRows = 4;
    int BodyTop(const PrintRect& area) const { return area.Top + BodyRows * RowHeight; }
};

// `legend` as the legend panel shows it: file name, series number,
// instrument and serial number, interval, displayed range, then the
// positions ("Position: " alone, or start, end, mid and mid in decimal
// degrees). Sets the measure to the header font.
PageHeaderLayout LayoutPageHeader(const std::vector<std::string>& legend, const PrintRect& area,
                                  bool landscape, TextMeasure& measure);

// A degree-minute position line cut into pieces placed so that degrees and
// minutes line up under those of "Start position: 60° 28.9450' N  105°
// 18.2840' E" whatever the label; a line of another form stays whole.
std::vector<PlacedText> PositionPieces(const std::string& line, int x, int row,
                                       const TextMeasure& measure);

}  // namespace vx
