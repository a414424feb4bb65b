// Realistic synthetic CTD casts, for the demo file set, tests and benchmarks.
#pragma once

#include <string>
#include <vector>

#include "data/FileSet.h"

namespace vx::sim {

struct SampleSpec {
    int casts = 3;
    int recordsPerCast = 400;                        // half going down, half coming up
    int32_t channelFlags = 0x7 | 0x8 | 0x20 | 0x80;  // S C T D, oxygen, turbidity
    int instrumentNo = 1234;
    uint8_t modelIndex = 0;
    bool positions = true;
    int firstMeasNo = 1;
    // Start of the first cast; later casts follow an hour apart.
    int year = 2026, month = 5, day = 14, hour = 8;
    unsigned seed = 1;
};

struct SampleData {
    FileHeader header;
    std::vector<MeasRecord> records;
    std::vector<float> oxygen;                   // % saturation, one per record
    std::vector<std::array<float, 2>> optional;  // raw optional channels
    std::vector<Position> positions;
    std::vector<RefLine> series;
};

SampleData SynthesizeCasts(const SampleSpec& spec);

// Puts sample data into a session's store (replacing what it held).
void LoadIntoSession(const SampleData& data, Session& s);

// Writes a complete current-version file set at `base`.
FileResult WriteSampleFileSet(const std::string& base, const SampleSpec& spec);

}  // namespace vx::sim
