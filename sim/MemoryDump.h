// The text an instrument sends for its memory on "F": per series a date
// line and a header line, then one data line per measurement, and the line
// "END OF DATA"; only "NO DATA" when the memory is empty.
//
//   DATE 26-05-14 TIME 08:00:00 INTV 1SEC
//   SCTDOXOT 1234 AP 1010.58 INTEGRATION NO
//   N0001 T 11.996 P    0.300 S 32.90 C 40.35 OX  98.00 OT  0.412
//   ...
//   END OF DATA
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/InstrumentMemory.h"

namespace vx::sim {

inline constexpr const char* kEndOfData = "END OF DATA";
inline constexpr const char* kNoData = "NO DATA";

// Faults that change what a dump says (not how the line carries it).
struct DumpFaults {
    int badValueAt = 0;  // the nth measurement (1-based) reads "023" in its first value field
    int gapAt = 0;       // from the nth measurement on, the numbers jump ahead by gapSize
    int gapSize = 0;
    // A circular memory read from the middle: the header carries "M" and the
    // memory-start number, the lines start inside one measurement and wrap
    // round to end with its beginning. Only the first series is read.
    bool circular = false;
    int circularSplit = 3;  // characters of the split measurement at the end of the dump
};

// "DATE yy-mm-dd TIME hh:mm:ss[ GMT] INTV nSEC" (or "nMIN" for whole minutes).
std::string FormatDateLine(const DateBytes& start, int intervalSeconds, bool gmt);
// Type word (the channel codes), instrument number, "AP" air pressure in
// mbar when measured, integration, and "M" with the memory-start number when
// memoryStart is given.
std::string FormatHeaderLine(const InstrumentMemory& m, const MemorySeries& s,
                             std::optional<int32_t> memoryStart = std::nullopt);

// Field layout of the data lines of one memory.
struct DataLineLayout {
    int32_t flags = 0;
    bool threeDecimals = false;  // salinity and conductivity with 3 decimals (model 5)
    int numberWidth = 4;         // measurement number, zero-padded
};
DataLineLayout LayoutOf(const InstrumentMemory& m, int32_t largestNumber);
// "N" + number, then " T", " P", " S", " C", " OX", the optional channel
// codes and " c" with fixed-width values, as the channels of the layout say.
std::string FormatDataLine(const DataLineLayout& layout, const MemorySample& s, int32_t number,
                           bool badValue = false);
// The code of optional channel 1 or 2 ("OP", "OT", "OF", "Op", "OS"); empty when absent.
std::string OptionalCode(int32_t flags, int channel);

// Produces the dump line by line, so a long dump costs no more memory than a line.
class DumpWriter {
  public:
    DumpWriter(const InstrumentMemory& m, const DumpFaults& faults);
    // The next line without its line end; false after the last.
    bool Next(std::string& line);

  private:
    void PrepareCircular();

    const InstrumentMemory* m_;
    DumpFaults faults_;
    DataLineLayout layout_;
    std::size_t series_ = 0;
    int stage_ = 0;  // 0 date line, 1 header line, 2 data lines, 3 end line, 4 done
    std::size_t sample_ = 0;
    int measurement_ = 0;  // measurements written so far
    std::vector<std::string> circular_;
    std::size_t circularPos_ = 0;
};

std::vector<std::string> DumpLines(const InstrumentMemory& m, const DumpFaults& faults = {});

}  // namespace vx::sim
