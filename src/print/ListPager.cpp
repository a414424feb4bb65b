/*
 * Hands out the list's pages one at a time. Each NextPage call fills up to the page's line count
 * with series block lines and record rows. It keeps its place between calls in next_, series_,
 * pendingLine_ and inBlock_, so a block cut off by a full page goes on at the top of the next one.
 */
#include "print/ListPager.h"

#include <algorithm>
#include <utility>

namespace vx {

ListPager::ListPager(int first, int last, int linesPerPage, std::function<int(int)> seriesOf,
                     std::function<int(int)> blockLines)
    : next_(first),
      last_(last),
      lines_(std::max(linesPerPage, 1)),
      seriesOf_(std::move(seriesOf)),
      blockLines_(std::move(blockLines)) {}

bool ListPager::NextPage(std::vector<ListPageItem>& items) {
    items.clear();
    while (next_ <= last_ && static_cast<int>(items.size()) < lines_) {
        const int room = lines_ - static_cast<int>(items.size());
        if (!inBlock_ && seriesOf_(next_) != series_) {
            series_ = seriesOf_(next_);
            const int block = blockLines_(series_);
            // A series block starts a new page rather than stand alone at
            // the foot of one, unless it would not fit a page anyway.
            if (!items.empty() && block + 1 > room && block + 1 <= lines_) {
                // Breaking here leaves series_ set and inBlock_ true, so the next call opens its
                // page with the block. Example: 10 lines, 8 used and a 2-line block gives 3 > 2
                // room, so this page ends at 8.
                inBlock_ = true;
                pendingLine_ = 0;
                break;
            }
            inBlock_ = block > 0;
            pendingLine_ = 0;
        }
        if (inBlock_) {
            items.push_back({series_, pendingLine_, -1});
            if (++pendingLine_ >= blockLines_(series_))
                inBlock_ = false;
            continue;
        }
        items.push_back({series_, -1, next_++});
    }
    if (items.empty())
        return false;
    ++page_;
    return true;
}

}  // namespace vx
