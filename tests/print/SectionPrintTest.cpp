/*
 * Builds a small section plan by hand, then checks the page header that SectionPageHeader lays out
 * for it and that PrintSection renders it into a one-page PDF.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

#include "FixedPitch.h"
#include "print/PrinterPage.h"
#include "print/Printouts.h"

namespace vx {
namespace {

// A section of `casts` casts 5 km apart, each 10 m deep, made by hand.
SectionPlan Plan(int casts) {
    // Each cast has 11 pressures from 0 to 10, with temperature falling from 9 to -1. The
    // longitude moves 0.1° a cast, and the distance 5 km a cast.
    SectionData d;
    d.Ok = true;
    d.ChannelTitle = "Temperature (°C)";
    for (int k = 0; k < casts; ++k) {
        SectionCast c;
        c.Source = {"/data/LINE", k + 1};
        c.Place = {60.0, 5.0 + 0.1 * k};
        c.Profile = {
            5.0 * k, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1}};
        d.Casts.push_back(c);
    }
    SectionPlan plan;
    std::string error;
    EXPECT_TRUE(PlanSection(d, 1.0, {}, plan, error)) << error;
    return plan;
}

TEST(SectionPrint, HeaderHasTheTitleAndACastPerLineInColumnsOfTwelve) {
    const SectionPlan plan = Plan(15);
    test::FixedPitch measure;
    const PrintRect area{100, 50, 2100, 2900};
    const PageHeaderLayout h = SectionPageHeader(plan, area, measure);
    // Sixteen texts: the title and one line for each of the 15 casts. Casts 1 to 12 fill rows 1 to
    // 12, and the thirteenth starts the second column 1000 pixels to the right, back at row 1.
    // Body rows are 14, one more than the 13 header rows.
    ASSERT_EQ(h.Texts.size(), 16u);
    EXPECT_EQ(h.Texts[0].Text, "Section: Temperature (°C)");
    EXPECT_EQ(h.Texts[1].Text.rfind("1  LINE.VX8 series 1  60.0000 N 5.0000 E  0.0 km", 0), 0u)
        << h.Texts[1].Text;
    EXPECT_EQ(h.Texts[12].Row, 12);
    EXPECT_EQ(h.Texts[13].Row, 1);  // the thirteenth cast heads the second column
    EXPECT_EQ(h.Texts[13].X, 100 + 1000);
    EXPECT_EQ(h.BodyRows, 14);
}

TEST(SectionPrint, OnePageIntoAPdf) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(254);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, {}));
    // PrintSection returns the page count. The output is checked only for the PDF signature and a
    // plausible size.
    EXPECT_EQ(PrintSection(writer, Plan(4), PageMargins{}), 1);
    buffer.close();
    EXPECT_TRUE(buffer.data().startsWith("%PDF"));
    EXPECT_GT(buffer.data().size(), 2000);
}

}  // namespace
}  // namespace vx
