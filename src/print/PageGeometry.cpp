/*
 * Turns the user's portrait margins into a drawing rectangle. The margins are turned with the
 * sheet and raised to the printer's strips, then the part beyond each strip is converted to pixels
 * within the printable area.
 */
#include "print/PageGeometry.h"

#include <algorithm>
#include <cmath>

namespace vx {

PageMargins MarginsFromCentimetres(double left, double right, double top, double bottom) {
    // 1.5 cm becomes 15 mm.
    return {left * 10, right * 10, top * 10, bottom * 10};
}

PageMargins OrientedMargins(const PageMargins& portrait, bool landscape) {
    if (!landscape)
        return portrait;
    PageMargins m;
    m.Left = portrait.Top;
    m.Right = portrait.Bottom;
    m.Top = portrait.Right;
    m.Bottom = portrait.Left;
    return m;
}

PageMargins RaisedToStrips(const PageMargins& oriented, const PrinterMeasures& m) {
    return {std::max(oriented.Left, m.StripLeft), std::max(oriented.Right, m.StripRight),
            std::max(oriented.Top, m.StripTop), std::max(oriented.Bottom, m.StripBottom)};
}

PrintRect PrintableRect(const PageMargins& portrait, const PrinterMeasures& m, bool landscape) {
    const PageMargins e = RaisedToStrips(OrientedMargins(portrait, landscape), m);
    const auto px = [](double mm, double perMm) {
        return static_cast<int>(std::lround(mm * perMm));
    };
    PrintRect r;
    // Only the margin beyond the strip is counted, because the printable area begins at the strip.
    // Example: a 15 mm margin, 5 mm strip and 12 px/mm give Left 120.
    r.Left = px(e.Left - m.StripLeft, m.PxPerMmX);
    r.Right = m.PrintableWidth - px(e.Right - m.StripRight, m.PxPerMmX);
    r.Top = px(e.Top - m.StripTop, m.PxPerMmY);
    r.Bottom = m.PrintableHeight - px(e.Bottom - m.StripBottom, m.PxPerMmY);
    // Margins wider than the sheet leave an empty rectangle, never a negative one.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    return r;
}

}  // namespace vx
