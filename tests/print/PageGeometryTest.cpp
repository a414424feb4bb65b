#include "print/PageGeometry.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// An A4 sheet at 10 pixels per millimetre. Portrait strips: left 4, right
// 6, top 3, bottom 10 mm, so the printable area is 200 x 284 mm. The same
// printer in landscape has them turned: left 3, right 10, top 6, bottom 4.
PrinterMeasures Portrait() {
    PrinterMeasures m;
    m.PxPerMmX = m.PxPerMmY = 10;
    m.PrintableWidth = 2000;
    m.PrintableHeight = 2840;
    m.StripLeft = 4, m.StripRight = 6, m.StripTop = 3, m.StripBottom = 10;
    return m;
}

PrinterMeasures Landscape() {
    PrinterMeasures m;
    m.PxPerMmX = m.PxPerMmY = 10;
    m.PrintableWidth = 2840;
    m.PrintableHeight = 2000;
    m.StripLeft = 3, m.StripRight = 10, m.StripTop = 6, m.StripBottom = 4;
    return m;
}

TEST(PageGeometry, PrintableRectangle) {
    struct Case {
        const char* legend;
        PageMargins margins;  // left, right, top, bottom of the portrait sheet
        bool landscape;
        PrintRect expected;
    };
    const Case cases[] = {
        {"portrait, all wider than the strips", {10, 10, 10, 10}, false, {60, 70, 1960, 2840}},
        {"portrait, left, right and bottom raised to the strips",
         {2, 1, 25, 5},
         false,
         {0, 220, 2000, 2840}},
        {"landscape: top margin on the left, right margin on top",
         {10, 20, 30, 15},
         true,
         {270, 140, 2790, 1940}},
        {"landscape, every margin below its strip", {1, 2, 1, 1}, true, {0, 0, 2840, 2000}},
        {"margins wider than the sheet leave an empty rectangle",
         {150, 150, 10, 10},
         false,
         {1460, 70, 1460, 2840}},
    };
    for (const Case& c : cases) {
        const PrinterMeasures m = c.landscape ? Landscape() : Portrait();
        EXPECT_EQ(PrintableRect(c.margins, m, c.landscape), c.expected) << c.legend;
    }
}

TEST(PageGeometry, PixelsRoundFromMillimetres) {
    // 600 dpi: 23.622 pixels per mm; a 10 mm margin over a 4.23 mm strip is
    // 5.77 mm = 136.3 pixels.
    PrinterMeasures m = Portrait();
    m.PxPerMmX = m.PxPerMmY = 600 / 25.4;
    m.StripLeft = 4.23;
    m.PrintableWidth = 4725;
    EXPECT_EQ(PrintableRect({10, 10, 10, 10}, m, false).Left, 136);
}

TEST(PageGeometry, StoredCentimetresAreMillimetres) {
    const PageMargins m = MarginsFromCentimetres(1.5, 1, 2.5, 0.5);
    EXPECT_DOUBLE_EQ(m.Left, 15);
    EXPECT_DOUBLE_EQ(m.Right, 10);
    EXPECT_DOUBLE_EQ(m.Top, 25);
    EXPECT_DOUBLE_EQ(m.Bottom, 5);
}

}  // namespace
}  // namespace vx
