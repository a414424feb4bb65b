// The grid of the TEOS-10 Absolute Salinity Anomaly Ratio atlas. Its values
// are generated at build time (scripts/make-saar-atlas.py) from the copy
// Debian ships with python3-gsw; Teos10 interpolates in it.
#pragma once

namespace vx::saar {

// Longitudes 0, 4, ..., 360 degrees east; latitudes -86, -82, ..., 90.
inline constexpr int kLongitudes = 91;
inline constexpr int kLatitudes = 45;
inline constexpr int kLevels = 45;
inline constexpr double kFirstLongitude = 0.0, kLongitudeStep = 4.0;
inline constexpr double kFirstLatitude = -86.0, kLatitudeStep = 4.0;

// Sea pressure of each level, dbar.
extern const double kPressures[kLevels];
// Levels of the atlas at each node [lon][lat]; 0 where the atlas has no ocean.
extern const unsigned char kLevelCount[kLongitudes * kLatitudes];
// SAAR at [lon][lat][level]; NaN where the atlas has no value.
extern const double kRatio[kLongitudes * kLatitudes * kLevels];

}  // namespace vx::saar
