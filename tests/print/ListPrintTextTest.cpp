#include "print/ListPrintText.h"

#include <gtest/gtest.h>

#include "SmallFile.h"

namespace vx {
namespace {

TEST(ListPrintText, TitleAndPageNumber) {
    test::SmallFile f;
    EXPECT_EQ(ListPrintTitle(f.s),
              "List of RM411 data from file CAST1.VX8.  SCTDOX 411 Serial No: 1234");
    EXPECT_EQ(PageNumberText(12), "Page 12");
}

TEST(ListPrintText, SeriesBlocks) {
    test::SmallFile f;
    f.s.Store.Ref(1).Start = DateBytes{7, 3, 5, 12, 34, 55};
    f.s.Store.Ref(2).Start = DateBytes{7, 3, 5, 12, 35, 0};
    // Series 1: local time, no integration, 760 mm Hg = 1013.25 mbar, no position.
    EXPECT_EQ(
        SeriesBlockLines(f.s, f.cat, 1, '.'),
        (std::vector<std::string>{"Start of meas series no. 1. Date: 05.Mar-07 Time: 12:34:55",
                                  "Interval: 1.5min, Integration No, AP1013.25"}));
    // Series 2: GMT, integration 4, 750 mm Hg = 999.92 mbar, a chart datum
    // and start and end positions.
    const std::vector<std::string> two = SeriesBlockLines(f.s, f.cat, 2, ',');
    ASSERT_EQ(two.size(), 6u);
    EXPECT_EQ(two[0], "Start of meas series no. 2. Date: 05.Mar-07 Time: 12:35:00 GMT");
    EXPECT_EQ(two[1], "Interval: 1,5min, Integration: 4, AP999,92, Chart Datum: 1,500 dbar");
    EXPECT_EQ(two[2], "Start position: 59\u00B0 3,0000' N  10\u00B0 15,0000' E");
    // Without the GPS display the positions stay out.
    f.s.Settings.GpsDisplay = false;
    EXPECT_EQ(SeriesBlockLines(f.s, f.cat, 2, '.').size(), 2u);
    EXPECT_TRUE(SeriesBlockLines(f.s, f.cat, 3, '.').empty());
}

TEST(ListPrintText, SeriesWithoutAStartDate) {
    test::SmallFile f;
    f.s.Store.Ref(1).Start = DateBytes{7, 13, 5, 12, 34, 55};
    EXPECT_EQ(SeriesBlockLines(f.s, f.cat, 1, '.')[0],
              "Start of meas series no. 1. Date: Invalid Time: ");
}

}  // namespace
}  // namespace vx
