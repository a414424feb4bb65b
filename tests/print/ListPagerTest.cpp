/*
 * Checks how ListPager splits a range of records into pages of a fixed number of lines, with a
 * block of lines before the rows of each series. NextPage fills the page it is given and returns
 * false once the range is used up, and PageNumber counts the pages handed out so far. The tests
 * tell block lines from rows by which of the two numbers is -1.
 */
#include "print/ListPager.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

using Page = std::vector<ListPageItem>;

// A block line: its line number within the series block, with no record index.
ListPageItem Line(int series, int line) {
    return {series, line, -1};
}
// A data row: a record index, with no block line number.
ListPageItem Row(int series, int index) {
    return {series, -1, index};
}

// Drains the pager; PageNumber must equal the count of pages returned so far, so it starts at 1
// with the first page.
std::vector<Page> AllPages(ListPager& pager) {
    std::vector<Page> pages;
    Page page;
    while (pager.NextPage(page)) {
        pages.push_back(page);
        EXPECT_EQ(pager.PageNumber(), static_cast<int>(pages.size()));
    }
    return pages;
}

TEST(ListPager, SeriesBlocksAndPageBreaks) {
    // Records 0-3 are series 1, 4-9 series 2.
    const auto seriesOf = [](int i) { return i < 4 ? 1 : 2; };
    struct Case {
        const char* legend;
        int first, last, lines, blockLines;
        std::vector<Page> pages;
    };
    // Case 2 traced: with 5 lines a page, page 1 takes the 2-line block and rows 2 and 3, leaving
    // one line, so the 2-line block of series 2 starts page 2. A range that begins inside series 1
    // still gets its block. In case 3 a 2-line page holds only the block, and the rows follow on
    // the next page.
    const Case cases[] = {
        {"a block before each series",
         0,
         9,
         5,
         2,
         {{Line(1, 0), Line(1, 1), Row(1, 0), Row(1, 1), Row(1, 2)},
          {Row(1, 3), Line(2, 0), Line(2, 1), Row(2, 4), Row(2, 5)},
          {Row(2, 6), Row(2, 7), Row(2, 8), Row(2, 9)}}},
        {"a block that would end a page starts the next; a range from mid-series has one",
         2,
         9,
         5,
         2,
         {{Line(1, 0), Line(1, 1), Row(1, 2), Row(1, 3)},
          {Line(2, 0), Line(2, 1), Row(2, 4), Row(2, 5), Row(2, 6)},
          {Row(2, 7), Row(2, 8), Row(2, 9)}}},
        {"a page too small for a block and a row still moves on",
         0,
         4,
         2,
         2,
         {{Line(1, 0), Line(1, 1)},
          {Row(1, 0), Row(1, 1)},
          {Row(1, 2), Row(1, 3)},
          {Line(2, 0), Line(2, 1)},
          {Row(2, 4)}}},
        {"no block lines",
         0,
         6,
         3,
         0,
         {{Row(1, 0), Row(1, 1), Row(1, 2)}, {Row(1, 3), Row(2, 4), Row(2, 5)}, {Row(2, 6)}}},
    };
    for (const Case& c : cases) {
        const int block = c.blockLines;
        // The last callback gives the number of block lines for a series; here it is the same for
        // every series.
        ListPager pager(c.first, c.last, c.lines, seriesOf, [block](int) { return block; });
        EXPECT_EQ(AllPages(pager), c.pages) << c.legend;
    }
}

// The arithmetic: 1754 pages hold 99978 lines, which leaves 25 for a last page.
TEST(ListPager, PageCountOfALongSeries) {
    // 100 000 rows and a block of 3 lines at 57 lines a page: ceil(100003 / 57).
    ListPager pager(
        0, 99999, 57, [](int) { return 1; }, [](int) { return 3; });
    Page page;
    int pages = 0, rows = 0;
    while (pager.NextPage(page)) {
        ++pages;
        for (const ListPageItem& item : page)
            rows += item.Index >= 0;
    }
    EXPECT_EQ(pages, 1755);
    EXPECT_EQ(rows, 100000);
}

// A first record after the last one gives an empty range.
TEST(ListPager, EmptyRangeHasNoPage) {
    ListPager pager(
        5, 4, 10, [](int) { return 1; }, [](int) { return 2; });
    Page page;
    EXPECT_FALSE(pager.NextPage(page));
}

}  // namespace
}  // namespace vx
