#include <gtest/gtest.h>

#include "GraphTestFile.h"
#include "graphs/GraphBuilder.h"
#include "graphs/TsLabels.h"

namespace vx {
namespace {

// A straight cast: every metre 0.25 saltier and 1.25 °C colder. With 100
// pixels per salinity unit and 20 per degree it runs diagonally down to the
// right, 25 pixels per metre.
TEST(TsLabels, SimpleCastGetsLabelsAcrossItsLine) {
    test::GraphTestFile f;
    f.AddSeries(1, 1,
                {{1, 20, 33},
                 {2, 18.75, 33.25},
                 {3, 17.5, 33.5},
                 {4, 16.25, 33.75},
                 {5, 15, 34},
                 {6, 13.75, 34.25},
                 {7, 12.5, 34.5},
                 {8, 11.25, 34.75}});
    f.Select(1);
    const Graph g = BuildGraph(f.s, f.cat, {GraphMode::Depth, GraphKind::DepthOrTs},
                               AutomaticRanges(f.s), kDefaultStdDepths);
    std::vector<PixelPoint> px;
    for (std::size_t k = 0; k < g.Upper.Size(); ++k)
        px.push_back({(g.Upper.X[k] - 33) * 100, (20 - g.Upper.Y[k]) * 20});

    // Standard depths 1, 2, 3, 5, 7 lie on points 0, 1, 2, 4, 6: the first
    // two points and the last one get none. The line's normal points up and
    // to the right (7, -7); at point 2 that leaves the plot area at the top
    // and is mirrored.
    const PixelRect plot{0, 45, 200, 200};
    const std::vector<TsLabel> want = {
        {2, 3, {50, 50}, {43, 57}},
        {4, 5, {100, 100}, {107, 93}},
        {6, 7, {150, 150}, {157, 143}},
    };
    EXPECT_EQ(PlaceTsLabels(px, g.Marks, plot), want);
}

TEST(TsLabels, OffsetPointsAwayFromTheBend) {
    struct Case {
        const char* legend;
        PixelPoint prev, at, next;
        PixelPoint offset;
    };
    const Case cases[] = {
        {"straight to the right: the normal", {0, 50}, {20, 50}, {40, 50}, {20, 60}},
        {"a V opening upwards: below the vertex", {0, 40}, {10, 50}, {20, 40}, {10, 60}},
        {"opening to the right: angles differ by more than pi",
         {20, 60},
         {10, 50},
         {20, 40},
         {0, 50}},
    };
    const PixelRect plot{-100, -100, 100, 100};
    for (const Case& c : cases) {
        const std::vector<PixelPoint> px = {{-50, -50}, {-40, -40}, c.prev, c.at, c.next};
        const std::vector<StdDepthMark> marks = {{3, 10}};
        const std::vector<TsLabel> got = PlaceTsLabels(px, marks, plot);
        ASSERT_EQ(got.size(), 1u) << c.legend;
        EXPECT_EQ(got[0].Offset, c.offset) << c.legend;
    }
}

TEST(TsLabels, EndsAndPointsOutsideThePlotGetNoneAndAtMost33AreMade) {
    std::vector<PixelPoint> px;
    std::vector<StdDepthMark> marks;
    for (int k = 0; k < 50; ++k) {
        px.push_back({10.0 * k, 100});
        marks.push_back({k, k});
    }
    EXPECT_EQ(PlaceTsLabels(px, marks, {0, 0, 1000, 200}).size(), 33u);
    const std::vector<TsLabel> inside = PlaceTsLabels(px, marks, {0, 0, 100, 200});
    ASSERT_EQ(inside.size(), 9u) << "points 0..10 lie inside, the first two get none";
    EXPECT_EQ(inside.front().Point, 2);
    EXPECT_EQ(inside.back().Point, 10);
    const std::vector<TsLabel> ends =
        PlaceTsLabels(px, {{marks[48], marks[49]}}, {0, 0, 1000, 200});
    ASSERT_EQ(ends.size(), 1u) << "nor does the last point";
    EXPECT_EQ(ends[0].Point, 48);
}

}  // namespace
}  // namespace vx
