// The quality-control tests on plain arrays, after the IOOS QARTOD manual
// for CTD profiles: gross range, spike, rate of change, flat line, density
// inversion and pressure increasing in the down-cast. Each test gives one
// flag per sample; a missing value (-999) is "missing" in every test and
// never makes its neighbours suspect: a test that needs a neighbour the
// sample lacks is "not evaluated" there. The series glue is in SeriesQc.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "processing/CastParts.h"
#include "processing/QcConfig.h"

namespace vx {

namespace qcflag {
inline constexpr uint8_t None = 0;  // the channel is not in the file
inline constexpr uint8_t Pass = 1;
inline constexpr uint8_t NotEvaluated = 2;
inline constexpr uint8_t Suspect = 3;
inline constexpr uint8_t Fail = 4;
inline constexpr uint8_t Missing = 9;
}  // namespace qcflag

// The flag values in their order of meaning, and the words for them.
inline constexpr std::array<uint8_t, 5> kQcFlagValues = {1, 2, 3, 4, 9};
bool IsQcFlag(int v);
// "pass", "not_evaluated", "suspect", "fail", "missing".
const char* QcFlagMeaning(uint8_t flag);

// The worse of two flags: fail over suspect over missing over not
// evaluated over pass (over no flag). Missing ranks below suspect so that
// a sample lacking one value still shows the fault of another.
uint8_t WorseQcFlag(uint8_t a, uint8_t b);

enum class QcTest : uint8_t {
    GrossRange,
    Spike,
    RateOfChange,
    FlatLine,
    DensityInversion,
    PressureIncrease,
};
inline constexpr int kQcTestCount = 6;
inline constexpr std::array<QcTest, kQcTestCount> kQcTests = {
    QcTest::GrossRange,       QcTest::Spike,           QcTest::RateOfChange, QcTest::FlatLine,
    QcTest::DensityInversion, QcTest::PressureIncrease};
// "gross_range", "spike", "rate_of_change", "flat_line",
// "density_inversion", "pressure_increase".
const char* QcTestKey(QcTest t);

using QcFlags = std::vector<uint8_t>;

// Outside the sensor's span: fail; outside the user's range: suspect;
// not evaluated when neither is set.
QcFlags GrossRangeTest(const std::vector<double>& v, const QcChannelLimits& l);
// |v(i) - (v(i-1) + v(i+1)) / 2| above the limits, unless a direct
// neighbour's is larger (the neighbours of a lone spike show half of it);
// the first and last samples, and those beside a missing value, are not
// evaluated.
QcFlags SpikeTest(const std::vector<double>& v, const QcChannelLimits& l);
// |v(i) - v(i-1)| above `sdMultiple` standard deviations of the channel's
// values: suspect.
QcFlags RateOfChangeTest(const std::vector<double>& v, double sdMultiple);
// Every sample of a run of consecutive values whose spread stays within
// the tolerance: suspect from `suspectCount` samples on, fail from
// `failCount` on. A missing value ends a run.
QcFlags FlatLineTest(const std::vector<double>& v, double tolerance, int suspectCount,
                     int failCount);
// Potential density (EOS-80 sigma-theta, referred to the surface) falling
// by more than the limits from one sample to the next while the pressure
// rises (or rising while it falls): the second sample of the pair is
// flagged. Applies to temperature and salinity.
QcFlags DensityInversionTest(const std::vector<double>& S, const std::vector<double>& T,
                             const std::vector<double>& P, double suspect, double fail);
// In the down-cast, a pressure not deeper than the deepest already reached
// in it: suspect. Not evaluated outside the down-cast or without one.
QcFlags PressureIncreaseTest(const std::vector<double>& P, const std::optional<SampleRange>& down);

// A channel's flag from its tests' flags: missing when the value is,
// else fail or suspect when any test says so, else pass when any test
// passed the sample, else not evaluated.
QcFlags CombineQcFlags(const std::vector<double>& v, const std::vector<const QcFlags*>& tests);

}  // namespace vx
