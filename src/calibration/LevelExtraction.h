// The plateaus of a calibration bath in a series of readings: where the
// readings stay within 10 % of each other for at least 30 measurements,
// one level is taken from the middle of the run.
#pragma once

#include <span>
#include <vector>

namespace vx::cal {

inline constexpr int kLevelRunLength = 30;
// Thresholds of the readouts: reference conductivities and raw factors.
inline constexpr double kReferenceLevelThreshold = 20;
inline constexpr double kRawLevelThreshold = 1000;

// A reading joins the run of the one before it when that one is at least
// `threshold` and the two differ by at most 10 % of it (before the first
// reading stands a 0). A run of 30 or more readings gives one level: the
// 15th smallest of the 30 readings in its middle (starting (length - 29) / 2
// into it). A run still open at the end gives none, and so do series of 30
// readings or fewer. Levels come in the order of the runs.
std::vector<double> ExtractLevels(std::span<const double> readings, double threshold);

}  // namespace vx::cal
