// The printed list cut into pages: a block of series lines before the first
// row of every series (and before the first printed row), then the rows,
// as many lines per page as the body holds below the page's title and
// column headings.
#pragma once

#include <functional>
#include <vector>

namespace vx {

struct ListPageItem {
    int Series = 0;       // 1-based series of the item
    int SeriesLine = -1;  // >= 0: that line of the series block, else a row
    int Index = -1;       // record index of a row
    bool operator==(const ListPageItem&) const = default;
};

class ListPager {
  public:
    // Records `first` to `last`; `seriesOf` gives a record's series and
    // `blockLines` the number of lines of a series' block.
    ListPager(int first, int last, int linesPerPage, std::function<int(int)> seriesOf,
              std::function<int(int)> blockLines);

    // The next page's items; false after the last page. Every page holds
    // at least one item, so a page too small still makes progress.
    bool NextPage(std::vector<ListPageItem>& items);
    // Number of the page NextPage gave last, from 1.
    int PageNumber() const { return page_; }

  private:
    int next_, last_, lines_;
    std::function<int(int)> seriesOf_, blockLines_;
    int series_ = -1;      // series of the last row placed
    int pendingLine_ = 0;  // next block line of series_ still to place
    bool inBlock_ = false;
    int page_ = 0;
};

}  // namespace vx
