// What a set downloaded from the instrument simulator must hold on disk:
// the generator's values as the dump writes them, and salinity,
// conductivity and sound velocity derived by the tests' own equations
// (support/SeawaterReference) where the instrument does not measure them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SampleSet.h"
#include "support/RawFileSet.h"

namespace vx::test {

// An instrument type the download tests read out: the channels its memory
// holds, and the header flags its downloaded set must carry.
struct InstrumentType {
    const char* Legend;
    int32_t Channels;
    int32_t SavedFlags;
};

// C,T,P; S,T,P; S,C,T,P with sound velocity; C,T,P with oxygen, turbidity
// and an "OS" sensor; and a temperature-depth logger (T,P) that has
// nothing to derive salinity from.
const std::vector<InstrumentType>& InstrumentTypes();

// The casts of the simulator's generator that an instrument of these
// channels holds: two casts of twenty measurements, no positions.
sim::SampleSpec DownloadSource(int32_t channels);

// A value as the dump writes it with `decimals` decimals.
double AsDumped(double value, int decimals);

// One record of the set against the generated measurement it came from.
// `channels` are those the instrument reported.
void ExpectRecord(const RawFileSet& got, std::size_t i, const MeasRecord& generated, float oxygen,
                  const std::array<float, 2>& optional, int32_t channels, int32_t savedFlags);

// The value of `key` in `section` of an options file's text; empty when absent.
std::string OptionsValue(const std::string& text, const std::string& section,
                         const std::string& key);

// The whole set: header, every record, oxygen, optional channels, series
// lines and the per-file options.
void ExpectDownloadedSet(const std::string& base, const sim::SampleSpec& source,
                         int32_t savedFlags);

}  // namespace vx::test
