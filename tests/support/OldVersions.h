// Writes file sets in any of the twelve file versions, byte for byte as
// the instruments' earlier software stored them, for conversion tests.
#pragma once

#include <string>

#include "sim/SampleSet.h"

namespace vx::test {

// `channels` is the configuration code (1..20) for versions up to 6 and the
// channel flags for later ones. The oxygen, optional and position companions
// are written when the channels (or `withPositions`) call for them; series
// lines for versions 3 and later.
void WriteVersionedFileSet(const std::string& base, int fileType, const sim::SampleData& data,
                           int32_t channels, bool withPositions);

// Encodes one record of an older version (the layouts of versions 1..11).
std::string EncodeOldRecord(int fileType, const MeasRecord& r, bool salinityConfig);

}  // namespace vx::test
