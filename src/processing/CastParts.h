// The parts of a profiling cast: the time in air before and after, the soak
// at the surface, the down-cast to the deepest sample, the up-cast, and the
// loops of the down-cast where the ship's heave made the instrument measure
// the same water twice. Found from the pressures alone (and which samples
// were in air), on plain arrays: the series glue is in SeriesCast.h.
#pragma once

#include <optional>
#include <vector>

namespace vx {

// Samples first..last, both included.
struct SampleRange {
    int First = 0;
    int Last = -1;
    int Count() const { return Last - First + 1; }
    bool Contains(int i) const { return i >= First && i <= Last; }
    bool operator==(const SampleRange&) const = default;
};

struct CastOptions {
    // A sample whose salinity is below this is in air.
    double AirSalinityBelow = 1.0;
    // Down-cast samples descending slower than this (dbar/s), with the rate
    // smoothed over RateWindowSeconds, are loops.
    double MinDescentRate = 0.25;
    double RateWindowSeconds = 3.0;
    // Pressures up to this far (dbar) below the shallowest one before the
    // deepest sample count as the surface: the soak lies there.
    double SurfaceBand = 1.0;
};

// How the cast came out, for a clear answer where there is no profile.
enum class CastShape {
    Profile,     // soak (perhaps none), down-cast, up-cast (perhaps none)
    UpCastOnly,  // the instrument was deepest at its first sample in water
    AtSurface,   // the instrument never left the surface: all soak
    AllInAir,    // no sample in water
    NoSamples,
};

struct CastInput {
    std::vector<double> Pressure;  // dbar; a value not above -900 is none
    std::vector<char> InAir;       // per sample: no conductivity or salinity below the limit
    double IntervalSeconds = 1.0;  // between samples
};

// Sample indices (0 = the first sample given).
struct CastParts {
    CastShape Shape = CastShape::NoSamples;
    std::optional<SampleRange> AirBefore, Soak, Down, Up, AirAfter;
    std::vector<SampleRange> Loops;  // within Down
    // The mean pressure of the samples in air before the cast.
    std::optional<double> PressureOffset;
};

// The parts as detection proposes them.
CastParts DetectCast(const CastInput& in, const CastOptions& o);

// The loop samples of a down-cast, as ranges: the samples shallower than
// the deepest pressure already reached in it, and those where the descent
// rate (smoothed over a window that stays inside the down-cast) is below
// the minimum.
std::vector<SampleRange> FindLoops(const std::vector<double>& pressure, SampleRange down,
                                   double intervalSeconds, const CastOptions& o);
// The same for an up-cast read the other way: samples deeper than the
// shallowest already reached, or rising slower than the minimum rate.
std::vector<SampleRange> FindUpCastLoops(const std::vector<double>& pressure, SampleRange up,
                                         double intervalSeconds, const CastOptions& o);

// The mean pressure of the samples of `air`, when any has one.
std::optional<double> MeanPressure(const std::vector<double>& pressure,
                                   const std::optional<SampleRange>& air);

// Words for a shape ("the instrument never left the surface").
const char* CastShapeText(CastShape shape);

}  // namespace vx
