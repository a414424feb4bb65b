/*
 * Splits one cast into its parts, using plain pressure and in-air arrays. DetectCast trims the air
 * at both ends, finds the deepest sample in water, and decides the shape from how far the pressure
 * varies before and after it. For a profile, it walks the start of the descent back from the
 * surface and marks the down-cast loops. Loops serves both directions by flipping the sign of the
 * pressure. It judges each sample by whether it has fallen back from the furthest pressure reached
 * and by its rate over a window, and RangesOf then packs the flagged samples into ranges.
 */
#include "processing/CastParts.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

// Pressures not above -900 dbar are missing-value markers.
bool Known(double p) {
    return std::isfinite(p) && p > -900.0;
}

// A missing or non-positive interval is taken as 1 s, so rates and windows stay finite.
double IntervalOf(double seconds) {
    return std::isfinite(seconds) && seconds > 0 ? seconds : 1.0;
}

// Runs of flagged samples become ranges: flags 0,1,1,0,1 at offset 50 give 51-52 and 54-54.
std::vector<SampleRange> RangesOf(const std::vector<char>& flagged, int offset) {
    std::vector<SampleRange> out;
    for (int k = 0; k < static_cast<int>(flagged.size()); ++k) {
        if (!flagged[k])
            continue;
        if (!out.empty() && out.back().Last == offset + k - 1)
            out.back().Last = offset + k;
        else
            out.push_back({offset + k, offset + k});
    }
    return out;
}

// `sign` 1 for a down-cast (pressure rising), -1 for an up-cast.
std::vector<SampleRange> Loops(const std::vector<double>& pressure, SampleRange part,
                               double intervalSeconds, const CastOptions& o, double sign) {
    const int n = static_cast<int>(pressure.size());
    part.First = std::max(part.First, 0);
    part.Last = std::min(part.Last, n - 1);
    if (part.Count() <= 0)
        return {};
    const double dt = IntervalOf(intervalSeconds);
    // Half the rate window in samples, at least 1: a 3 s window at 0.25 s gives 6 samples on each
    // side.
    const int half =
        std::max(1, static_cast<int>(std::lround(std::max(o.RateWindowSeconds, 0.0) / dt / 2)));
    std::vector<char> flagged(static_cast<std::size_t>(part.Count()), 0);
    bool reached = false;
    double furthest = 0;  // the deepest (up-cast: shallowest) value so far, signed
    for (int i = part.First; i <= part.Last; ++i) {
        if (!Known(pressure[i]))
            continue;
        const double p = sign * pressure[i];
        // Multiplying by `sign` makes "further along the cast" the larger value in both
        // directions, so a sample short of the furthest one already reached has turned back.
        bool loop = reached && p < furthest;
        if (!reached || p > furthest)
            furthest = p;
        reached = true;
        // The rate over the window, from its outermost samples with a pressure.
        int lo = std::max(part.First, i - half);
        int hi = std::min(part.Last, i + half);
        // Both ends move inward past missing pressures; if no known sample remains on either side
        // of i, no rate is computed.
        while (lo < i && !Known(pressure[lo]))
            ++lo;
        while (hi > i && !Known(pressure[hi]))
            --hi;
        if (hi > lo) {
            // For example, 10.0 dbar at lo and 10.6 at hi, 12 samples apart at 0.25 s, is 0.2
            // dbar/s, below the default 0.25, so the sample is a loop.
            const double rate = sign * (pressure[hi] - pressure[lo]) / ((hi - lo) * dt);
            loop = loop || rate < o.MinDescentRate;
        }
        // Samples with no pressure stay unflagged, so they split a range.
        flagged[static_cast<std::size_t>(i - part.First)] = loop;
    }
    return RangesOf(flagged, part.First);
}

}  // namespace

std::optional<double> MeanPressure(const std::vector<double>& pressure,
                                   const std::optional<SampleRange>& air) {
    if (!air)
        return std::nullopt;
    double sum = 0;
    int count = 0;
    for (int i = std::max(air->First, 0); i <= air->Last && i < static_cast<int>(pressure.size());
         ++i)
        if (Known(pressure[i])) {
            sum += pressure[i];
            ++count;
        }
    // When no sample in the range has a known pressure, the result is no offset rather than 0.
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

std::vector<SampleRange> FindLoops(const std::vector<double>& pressure, SampleRange down,
                                   double intervalSeconds, const CastOptions& o) {
    return Loops(pressure, down, intervalSeconds, o, 1.0);
}

std::vector<SampleRange> FindUpCastLoops(const std::vector<double>& pressure, SampleRange up,
                                         double intervalSeconds, const CastOptions& o) {
    return Loops(pressure, up, intervalSeconds, o, -1.0);
}

CastParts DetectCast(const CastInput& in, const CastOptions& o) {
    CastParts parts;
    const std::vector<double>& P = in.Pressure;
    const int n = static_cast<int>(P.size());
    if (n == 0)
        return parts;
    // A sample past the end of InAir counts as being in water.
    const auto inAir = [&in](int i) {
        return i < static_cast<int>(in.InAir.size()) && in.InAir[i] != 0;
    };
    int w0 = 0;
    while (w0 < n && inAir(w0))
        ++w0;
    if (w0 == n) {
        parts.Shape = CastShape::AllInAir;
        parts.AirBefore = SampleRange{0, n - 1};
        parts.PressureOffset = MeanPressure(P, parts.AirBefore);
        return parts;
    }
    int w1 = n - 1;
    // This stops at w0 at the latest, since w0 is in water.
    while (inAir(w1))
        --w1;
    if (w0 > 0)
        parts.AirBefore = SampleRange{0, w0 - 1};
    if (w1 < n - 1)
        parts.AirAfter = SampleRange{w1 + 1, n - 1};
    parts.PressureOffset = MeanPressure(P, parts.AirBefore);

    // The deepest sample in water (the first of equals), and the shallowest
    // before it and overall.
    int deepest = -1;
    // The strict > keeps the first of several equal deepest samples.
    for (int i = w0; i <= w1; ++i)
        if (Known(P[i]) && (deepest < 0 || P[i] > P[deepest]))
            deepest = i;
    parts.Shape = CastShape::AtSurface;
    parts.Soak = SampleRange{w0, w1};
    // When no sample in water has a known pressure, the whole span in water is left as soak.
    if (deepest < 0)
        return parts;
    double shallowBefore = P[deepest], shallowAll = P[deepest];
    for (int i = w0; i <= w1; ++i) {
        if (!Known(P[i]))
            continue;
        shallowAll = std::min(shallowAll, P[i]);
        if (i <= deepest)
            shallowBefore = std::min(shallowBefore, P[i]);
    }
    const double band = std::max(o.SurfaceBand, 0.0);
    // Here the pressure before the deepest sample never rose by more than the band. Either the
    // instrument started at its deepest and rose (with a band of 1, pressures 50, 49, 30, 5 give
    // an up-cast only), or it stayed at the surface.
    if (P[deepest] - shallowBefore <= band) {
        if (P[deepest] - shallowAll > band) {
            parts.Shape = CastShape::UpCastOnly;
            parts.Soak.reset();
            parts.Up = SampleRange{w0, w1};
        }
        return parts;
    }

    // The descent starts after the last sample at the surface, and reaches
    // back over the samples that were already going down steadily.
    int last = w0;
    // `last` is the last sample up to the deepest one that is still within the band of the
    // surface.
    for (int i = w0; i <= deepest; ++i)
        if (Known(P[i]) && P[i] <= shallowBefore + band)
            last = i;
    const double dt = IntervalOf(in.IntervalSeconds);
    // The lag is about half a second: 2 samples at 0.25 s.
    const int lag = std::max(1, static_cast<int>(std::lround(0.5 / dt)));
    int start = last + 1;
    while (start - 1 > w0) {
        const int i = start - 1;
        const int back = std::max(w0, i - lag);
        // Each step back needs a descent of at least MinDescentRate over the lag, for example
        // 0.125 dbar over 2 samples of 0.25 s at 0.25 dbar/s; a missing pressure also ends the
        // walk.
        if (!Known(P[i]) || !Known(P[back]) || P[i] - P[back] < o.MinDescentRate * (i - back) * dt)
            break;
        start = i;
    }
    parts.Shape = CastShape::Profile;
    parts.Soak.reset();
    if (start > w0)
        parts.Soak = SampleRange{w0, start - 1};
    parts.Down = SampleRange{start, deepest};
    // The up-cast is set only when there are samples in water after the deepest one.
    if (deepest < w1)
        parts.Up = SampleRange{deepest + 1, w1};
    // Only the loops of the down-cast are found here.
    parts.Loops = FindLoops(P, *parts.Down, in.IntervalSeconds, o);
    return parts;
}

const char* CastShapeText(CastShape shape) {
    switch (shape) {
        case CastShape::Profile:
            return "a profile";
        case CastShape::UpCastOnly:
            return "only an up-cast: the instrument was deepest when it entered the water";
        case CastShape::AtSurface:
            return "no profile: the instrument never left the surface";
        case CastShape::AllInAir:
            return "no profile: the instrument was never in the water";
        case CastShape::NoSamples:
        // Values outside the listed shapes also end up here.
        default:
            return "no profile: there are no measurements";
    }
}

}  // namespace vx
