// What the receiver of each profile format takes: the most points, whether
// depths must rise from row to row, whether it wants a surface point and an
// extension to full-ocean depth, the line ending and the decimals written,
// the values a row needs, and whether the format carries a position.
#pragma once

#include <cstdint>

namespace vx {

// The values every row of a format needs: a missing one would be written as
// 0 or as an empty field the receiver misreads.
namespace need {
inline constexpr std::uint8_t SoundVel = 1, Temperature = 2, SalOrCond = 4;
}

struct ReceiverLimits {
    int MaxPoints = 0;                // 0: no limit (one sentence per point, a time series)
    bool StrictlyIncreasing = false;  // depths rise from row to row
    bool SurfacePoint = false;        // wants a row at 0 m (the format adds it)
    bool FullOceanExtension = false;  // wants a row at full-ocean depth (the format adds it)
    const char* LineEnding = "\r\n";
    int DepthDecimals = -1;  // -1: the catalogue's depth decimals
    int SvDecimals = -1;     // -1: the catalogue's sound-velocity decimals
    std::uint8_t Needs = need::SoundVel;
    bool CarriesPosition = false;
};

// Index 0..17 as ProfileFormatOf; an index outside gives the first.
const ReceiverLimits& ReceiverLimitsOf(int format);

}  // namespace vx
