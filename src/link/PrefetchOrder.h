// A circular memory read ("M" header option): the instrument dumps its
// memory from an arbitrary point, so the dump starts inside one measurement,
// wraps round from the largest number to the smallest and ends with the
// beginning of the measurement it started in. The lines are collected first
// and then mended and put in order here. Pure: lines in, lines out.
#pragma once

#include <string>
#include <vector>

namespace vx::dump {

struct PrefetchOrder {
    // The data lines in the order they are to be handled: from the wrap
    // point to the end, then the lines before it.
    std::vector<std::string> Lines;
    // The first measurement number after the wrap; the memory-start number
    // when the lines were all in order (no wrap point).
    int FirstNumber = -1;
    bool Wrapped = false;
};

// Mends the two halves of the split measurement (the last and the first
// line) using the layout of the first two well-formed consecutive "N"
// lines, finds the wrap point and orders the lines. `memoryStart` is the
// number of the header's "M" option (-1 when unreadable).
PrefetchOrder OrderPrefetch(std::vector<std::string> lines, int memoryStart);

}  // namespace vx::dump
