#include "print/PrinterPage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

namespace vx {
namespace {

// A "printer" with known non-printable strips: a PDF writer at 254 dpi (10
// pixels a millimetre) whose A4 page has minimum margins of 4 mm left, 3 mm
// top, 6 mm right and 10 mm bottom.
struct KnownPrinter {
    QBuffer buffer;
    QPdfWriter writer{&buffer};
    KnownPrinter() {
        buffer.open(QIODevice::WriteOnly);
        writer.setResolution(254);
        const QMarginsF strips(4, 3, 6, 10);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, strips,
                                         QPageLayout::Millimeter, strips));
    }
};

TEST(PrinterPage, MeasuresOfAPrinterWithStrips) {
    KnownPrinter p;
    PreparePage(p.writer, false);
    const PrinterMeasures m = MeasuresOf(p.writer);
    EXPECT_NEAR(m.PxPerMmX, 10, 1e-9);
    EXPECT_NEAR(m.PxPerMmY, 10, 1e-9);
    // 210 - 4 - 6 mm and 297 - 3 - 10 mm; Qt keeps page sizes in whole
    // points, which may cost the height a pixel.
    EXPECT_EQ(m.PrintableWidth, 2000);
    EXPECT_NEAR(m.PrintableHeight, 2840, 1);
    EXPECT_DOUBLE_EQ(m.StripLeft, 4);
    EXPECT_DOUBLE_EQ(m.StripTop, 3);
    EXPECT_DOUBLE_EQ(m.StripRight, 6);
    EXPECT_DOUBLE_EQ(m.StripBottom, 10);
    // Margins of 2, 1 and 5 mm lie inside the strips and are printed at
    // the strips' width; the 25 mm top margin is 22 mm below the strip.
    EXPECT_EQ(PrintableRect({2, 1, 25, 5}, m, false), (PrintRect{0, 220, 2000, m.PrintableHeight}));
}

TEST(PrinterPage, LandscapeTurnsThePage) {
    KnownPrinter p;
    PreparePage(p.writer, true);
    EXPECT_EQ(p.writer.pageLayout().orientation(), QPageLayout::Landscape);
    const PrinterMeasures m = MeasuresOf(p.writer);
    EXPECT_GT(m.PrintableWidth, m.PrintableHeight);
    PreparePage(p.writer, false);
    EXPECT_LT(MeasuresOf(p.writer).PrintableWidth, MeasuresOf(p.writer).PrintableHeight);
}

TEST(PrinterPage, TextMeasureFollowsTheResolution) {
    // The same 12-point text is twice as wide at twice the resolution (to
    // the glyphs' rounding, 2 percent).
    KnownPrinter low, high;
    high.writer.setResolution(508);
    QtTextMeasure a(low.writer), b(high.writer);
    const int wa = a.Width("Measurement series number: 0000");
    EXPECT_NEAR(b.Width("Measurement series number: 0000"), 2 * wa, 0.02 * 2 * wa);
    a.SetPointSize(6);
    EXPECT_NEAR(a.Width("Measurement series number: 0000"), wa / 2, 0.02 * wa);
    EXPECT_EQ(a.PointSize(), 6);
}

}  // namespace
}  // namespace vx
