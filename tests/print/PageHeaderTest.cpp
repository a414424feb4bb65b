/*
 * Checks LayoutPageHeader, which places the legend lines of a page header in two columns, followed
 * by any position lines, and reports how many rows the header takes before the body. FixedPitch
 * makes every width a simple count: layout leaves the measure at 12 points, which gives 12 pixels
 * a character and rows of 24. RowOf and XOf find placed texts by prefix or by exact text.
 * PositionPieces splits a degree-and-minute position into pieces that line up from one position
 * row to the next.
 */
#include "print/PageHeader.h"

#include <gtest/gtest.h>

#include "FixedPitch.h"

namespace vx {
namespace {

// 12 points: 12 pixels a character, rows of 24.
const PrintRect kArea{100, 50, 2000, 2800};

// The legend order is file, series number, instrument, interval and range. The interval line is 39
// characters long, which the narrow-page case depends on.
std::vector<std::string> Legend(std::string file = "File name: CAST1.VX8") {
    return {file, "Measurement series number: 2", "SCTDOX 411, Serial No: 1234",
            "Interval: 1.5 minutes    Time zone: GMT",  // 39 characters
            "Data displayed from: X"};
}

// The degree sign takes two bytes in UTF-8, but FixedPitch counts it as one character.
const std::string kStart = "Start position: 59\u00B0 3.0000' N  10\u00B0 15.0000' E";
const std::string kEnd = "End position: 59\u00B0 9.0000' N  10\u00B0 21.0000' E";
const std::string kMid = "Mid. position: 59\u00B0 6.0000' N  10\u00B0 18.0000' E";
const std::string kMidDecimal = "Mid. position: 59.10000\u00B0 N  10.30000\u00B0 E";

// The row of the first text that starts with the prefix (rfind at 0 tests for a prefix), or -1 if
// there is none.
int RowOf(const PageHeaderLayout& h, const std::string& prefix) {
    for (const PlacedText& t : h.Texts)
        if (t.Text.rfind(prefix, 0) == 0)
            return t.Row;
    return -1;
}

// The x of the text that matches exactly, or -1 if there is none.
int XOf(const PageHeaderLayout& h, const std::string& text) {
    for (const PlacedText& t : h.Texts)
        if (t.Text == text)
            return t.X;
    return -1;
}

// Body rows are 4, one more than the three rows holding text, so the body starts at 50 + 96 = 146.
TEST(PageHeader, TwoColumnsWithoutPositions) {
    test::FixedPitch font;
    const PageHeaderLayout h = LayoutPageHeader(Legend(), kArea, false, font);
    // Second column: 100 + 31 characters of "Measurement series number: 0000".
    const std::vector<PlacedText> expected = {
        {"File name: CAST1.VX8", 100, 0},
        {"Interval: 1.5 minutes    Time zone: GMT", 472, 0},
        {"Measurement series number: 2", 100, 1},
        {"SCTDOX 411, Serial No: 1234", 472, 1},
        {"Data displayed from: X", 100, 2},
    };
    EXPECT_EQ(h.Texts, expected);
    EXPECT_EQ(h.RowHeight, 24);
    EXPECT_EQ(h.BodyRows, 4);
    EXPECT_EQ(h.BodyTop(kArea), 50 + 4 * 24);
    EXPECT_EQ(font.PointSize(), 12);
}

TEST(PageHeader, SecondColumnMovesForFileNameAndInterval) {
    struct Case {
        const char* legend;
        std::string file;
        int right;
        int x;
    };
    // In the first case the file line has 11 + 40 = 51 characters. Two more characters of gap give
    // 100 + 53 × 12 = 736. In the second case the right edge at 800 is reached before the usual
    // 472, so the column is pulled back to 800 - 39 × 12 = 332.
    const Case cases[] = {
        {"a long file name pushes it right: 100 + (51 + 2) x 12",
         "File name: " + std::string(40, 'N'), 2000, 736},
        {"a narrow page pulls it left so the interval ends at the edge: 800 - 39 x 12",
         "File name: CAST1.VX8", 800, 332},
    };
    for (const Case& c : cases) {
        test::FixedPitch font;
        PrintRect area = kArea;
        area.Right = c.right;
        const PageHeaderLayout h = LayoutPageHeader(Legend(c.file), area, false, font);
        EXPECT_EQ(XOf(h, "Interval: 1.5 minutes    Time zone: GMT"), c.x) << c.legend;
        EXPECT_EQ(XOf(h, "SCTDOX 411, Serial No: 1234"), c.x) << c.legend;
    }
}

TEST(PageHeader, PositionRowsAndBodyRows) {
    struct Case {
        const char* legend;
        std::vector<std::string> positions;
        bool landscape;
        int bodyRows;
        int startRow, midRow, midDecimalRow, endRow, rangeRow;
    };
    // In portrait each position line takes a row of its own, starting at row 2, and the range line
    // moves below them. In landscape, start and mid share row 2 and end and decimal mid share row
    // 3, so the header is two rows shorter.
    const Case cases[] = {
        {"no position", {}, false, 4, -1, -1, -1, -1, 2},
        {"one position",
         {"Position: 59\u00B0 3.0000' N  10\u00B0 15.0000' E"},
         false,
         5,
         -1,
         -1,
         -1,
         -1,
         3},
        {"start and end, portrait", {kStart, kEnd, kMid, kMidDecimal}, false, 8, 2, 3, 4, 5, 6},
        {"start and end, landscape", {kStart, kEnd, kMid, kMidDecimal}, true, 6, 2, 2, 3, 3, 4},
    };
    for (const Case& c : cases) {
        std::vector<std::string> legend = Legend();
        legend.insert(legend.end(), c.positions.begin(), c.positions.end());
        test::FixedPitch font;
        const PageHeaderLayout h = LayoutPageHeader(legend, kArea, c.landscape, font);
        EXPECT_EQ(h.BodyRows, c.bodyRows) << c.legend;
        EXPECT_EQ(RowOf(h, "Data displayed"), c.rangeRow) << c.legend;
        EXPECT_EQ(RowOf(h, "Start position: "), c.startRow) << c.legend;
        EXPECT_EQ(RowOf(h, "End position: "), c.endRow) << c.legend;
        EXPECT_EQ(RowOf(h, "Mid. position: 59\u00B0"), c.midRow) << c.legend;
        // The decimal mid line starts with "Mid. position: 59." rather than with the degree sign.
        // It is looked up by its exact text first, so that a case without it reads -1.
        EXPECT_EQ(XOf(h, kMidDecimal) < 0 ? -1 : RowOf(h, "Mid. position: 59.1"), c.midDecimalRow)
            << c.legend;
    }
}

TEST(PageHeader, LandscapeMidLinesInTheSecondColumn) {
    std::vector<std::string> legend = Legend();
    legend.insert(legend.end(), {kStart, kEnd, kMid, kMidDecimal});
    test::FixedPitch font;
    // In landscape the mid lines go into the second column, which is set by the 50-character
    // start-position pattern named in the next comment.
    const PageHeaderLayout h = LayoutPageHeader(legend, kArea, true, font);
    // 100 + 50 characters of "Start position: 60° 28.9450' N  105° 18.2840' E000".
    EXPECT_EQ(XOf(h, kMidDecimal), 700);
    EXPECT_EQ(XOf(h, "Interval: 1.5 minutes    Time zone: GMT"), 700);
}

// A piece's end lines up with a fixed character count, so its x is the left edge plus that count
// minus its own length, times 12. For example, "Position: 59°" has 13 characters and ends at 19:
// 100 + 6 × 12 = 172. A decimal position is not split and stays as one text at the left.
TEST(PageHeader, PositionPiecesLineUp) {
    // Piece ends at 19, 28, 36 and 45 characters ("Start position: 60°",
    // "... 28.9450'", "... N  105°", "... 18.2840'"), 12 pixels each.
    test::FixedPitch font(12);
    const std::vector<PlacedText> expected = {
        {"Position: 59\u00B0", 100 + (19 - 13) * 12, 3},
        {" 3.5'", 100 + (28 - 5) * 12, 3},
        {" N  10\u00B0", 100 + (36 - 7) * 12, 3},
        {" 15.25'", 100 + (45 - 7) * 12, 3},
        {" E", 100 + 45 * 12, 3},
    };
    EXPECT_EQ(PositionPieces("Position: 59\u00B0 3.5' N  10\u00B0 15.25' E", 100, 3, font),
              expected);
    EXPECT_EQ(PositionPieces(kMidDecimal, 100, 4, font),
              (std::vector<PlacedText>{{kMidDecimal, 100, 4}}));
}

}  // namespace
}  // namespace vx
