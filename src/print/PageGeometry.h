// Where a printout may draw on the sheet: the user's margins, raised to the
// printer's non-printable strips, turned into a rectangle of printer pixels
// whose origin is the printable area's corner.
#pragma once

namespace vx {

// Measured from the sheet's edges in portrait position, in millimetres.
struct PageMargins {
    double Left = 10, Right = 10, Top = 10, Bottom = 10;
};

// What the printer says about the page in the orientation it prints in.
struct PrinterMeasures {
    double PxPerMmX = 1, PxPerMmY = 1;
    // The printable area in printer pixels.
    int PrintableWidth = 0, PrintableHeight = 0;
    // Non-printable strips on each side of the oriented sheet, millimetres.
    double StripLeft = 0, StripRight = 0, StripTop = 0, StripBottom = 0;
};

struct PrintRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const PrintRect&) const = default;
};

// The stored margins are centimetres; the printout works in millimetres.
PageMargins MarginsFromCentimetres(double left, double right, double top, double bottom);

// The margins on the four edges of the oriented sheet. In landscape they
// stay with the sheet: the portrait top margin is on the left edge, the
// bottom on the right, the right on the top and the left on the bottom.
PageMargins OrientedMargins(const PageMargins& portrait, bool landscape);

// Each oriented margin at least as wide as the printer's strip on its edge.
PageMargins RaisedToStrips(const PageMargins& oriented, const PrinterMeasures& m);

// The drawing rectangle inside the printable area for portrait margins.
PrintRect PrintableRect(const PageMargins& portrait, const PrinterMeasures& m, bool landscape);

}  // namespace vx
