/*
 * Checks FitColumns against a fixed-pitch measure that starts at 10 points. Each case gives the
 * columns, the line width and whether they form a list, then compares the chosen point size, the
 * right edge of every column and the size the measure is left at.
 */
#include "print/ColumnFit.h"

#include <gtest/gtest.h>

#include "FixedPitch.h"

namespace vx {
namespace {

// At 10 points "0" and "A" are 10 pixels wide. The three list columns are
// 60 (6 x "0" beats "Meas"), 70 and 70 pixels (7 x "0" beats "Sal." + "A").
const std::vector<FitColumn> kList = {{"Meas", 5}, {"Sal.", 6}, {"Temp", 6}};

TEST(ColumnFit, WidthsGapsAndShrinking) {
    struct Case {
        const char* legend;
        std::vector<FitColumn> columns;
        bool list;
        int lineWidth;
        int points;
        std::vector<int> rights;
    };
    const Case cases[] = {
        {"300 spare: 100 per gap", kList, true, 500, 10, {160, 330, 500}},
        {"800 spare: gaps stop at 120", kList, true, 1000, 10, {180, 370, 560}},
        {"exact fit", kList, true, 200, 10, {60, 130, 200}},
        {"too wide at 10, 9 and 8 points; at 7 the columns take 140 of 150 and 3 per gap",
         kList,
         true,
         150,
         7,
         {45, 97, 149}},
        {"never below 1 point", kList, true, 5, 1, {6, 13, 20}},
        {"a table counts its characters without the extra one",
         kList,
         false,
         200,
         10,
         {60, 130, 200}},
        {"a heading wider than its values, plus an A after the first column",
         {{"Meas", 5}, {"Depth(dp)", 3}},
         true,
         160,
         10,
         {60, 160}},
    };
    // A fresh 10-point measure for each case, because FitColumns leaves the measure at the size it
    // fitted, as the check at the end of the loop shows.
    for (const Case& c : cases) {
        test::FixedPitch font(10);
        const ColumnFitting fit = FitColumns(c.columns, c.lineWidth, 10, c.list, font);
        EXPECT_EQ(fit.PointSize, c.points) << c.legend;
        EXPECT_EQ(fit.Rights, c.rights) << c.legend;
        EXPECT_EQ(font.PointSize(), c.points) << c.legend << ": the measure is left at the size";
    }
}

}  // namespace
}  // namespace vx
