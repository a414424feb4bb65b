/*
 * Finds four layer depths of one cast. LayersOfCast takes the cleaned down-cast records and turns
 * pressure into metres through a MetreDepths that lives for the whole call. It finds the mixed
 * layer on the raw samples, computing potential density only where that search reaches. It then
 * bins by pressure, smooths salinity and temperature, derives a sound velocity per bin, and reads
 * the other three layers from the bins. The thermocline search takes the mixed-layer depth as its
 * upper bound, so the mixed layer must come first.
 */
#include "processing/Layers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "equations/Equations.h"
#include "processing/Binning.h"
#include "processing/MetreDepths.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Finite(double a, double b) {
    return std::isfinite(a) && std::isfinite(b);
}

// Turns a non-finite value, or one not above kPresentAbove, into NaN, so every later step skips it
// with one isfinite test.
double Known(double v) {
    return std::isfinite(v) && v > kPresentAbove ? v : kNaN;
}

// The mixed-layer depth with the potential density of sample k given by
// `sigmaAt(k)` (NaN: none), asked for only as far down as the search goes.
template <typename SigmaAt>
std::optional<double> MixedLayerDepthOf(const std::vector<double>& depth, std::size_t n,
                                        SigmaAt sigmaAt, double referenceDepth, double step) {
    // The density at the reference depth, between the samples around it.
    std::size_t k = 0;
    // Whether a usable sample above the reference depth was seen; without one there is nothing to
    // interpolate from and the reference stays NaN.
    bool any = false;
    double prevDepth = kNaN, prevSigma = kNaN, reference = kNaN;
    for (; k < n; ++k) {
        if (!std::isfinite(depth[k]))
            continue;
        const double sigma = sigmaAt(k);
        if (!std::isfinite(sigma))
            continue;
        // The first usable sample at or below the reference depth ends this loop and leaves k on
        // it, so the second loop starts there. Example: 8 m at 25.00 and 12 m at 25.04 give 25.00
        // + 2 × 0.04 / 4 = 25.02 at 10 m.
        if (depth[k] >= referenceDepth) {
            if (depth[k] == referenceDepth)
                reference = sigma;
            else if (any)
                reference = prevSigma + (referenceDepth - prevDepth) * (sigma - prevSigma) /
                                            (depth[k] - prevDepth);
            break;
        }
        any = true;
        prevDepth = depth[k];
        prevSigma = sigma;
    }
    if (!std::isfinite(reference))
        return std::nullopt;  // the cast does not reach the reference depth, or starts below it
    const double limit = reference + step;
    // The search below starts from the reference point itself, so a limit crossed by the first
    // deeper sample is placed between the reference depth and that sample.
    prevDepth = referenceDepth;
    prevSigma = reference;
    for (; k < n; ++k) {
        // Skips a sample exactly on the reference depth, which would make a zero-length segment,
        // and any sample that has come back up to it.
        if (!std::isfinite(depth[k]) || depth[k] <= referenceDepth)
            continue;
        const double sigma = sigmaAt(k);
        if (!std::isfinite(sigma))
            continue;
        // Only a density strictly above the limit ends the layer. Example with limit 25.05: 12 m
        // at 25.04, then 14 m at 25.08, give 12 + 0.01 × 2 / 0.04 = 12.5 m.
        if (sigma > limit)
            return prevDepth + (limit - prevSigma) * (depth[k] - prevDepth) / (sigma - prevSigma);
        prevDepth = depth[k];
        prevSigma = sigma;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> MixedLayerDepth(const std::vector<double>& depth,
                                      const std::vector<double>& sigmaTheta, double referenceDepth,
                                      double step) {
    return MixedLayerDepthOf(
        depth, std::min(depth.size(), sigmaTheta.size()),
        [&sigmaTheta](std::size_t k) { return sigmaTheta[k]; }, referenceDepth, step);
}

std::optional<double> ThermoclineDepth(const std::vector<double>& depth,
                                       const std::vector<double>& temperature,
                                       std::optional<double> below, double minGradient) {
    const std::size_t n = std::min(depth.size(), temperature.size());
    std::optional<double> at;
    double largest = 0;
    std::size_t prev = n;
    for (std::size_t k = 0; k < n; ++k) {
        if (!Finite(depth[k], temperature[k]))
            continue;
        // A gradient is taken only between consecutive usable levels going deeper, with the upper
        // one at or below `below`; with no bound every pair counts. Example: 20 m at 15.0 and 21 m
        // at 14.8 give 0.2 degC/m placed at 20.5 m.
        if (prev < n && depth[k] > depth[prev] && (!below || depth[prev] >= *below)) {
            const double g =
                std::fabs(temperature[k] - temperature[prev]) / (depth[k] - depth[prev]);
            // Strictly larger, so the shallowest of equal gradients is kept and a zero gradient
            // never sets `at`.
            if (g > largest) {
                largest = g;
                at = (depth[k] + depth[prev]) / 2;
            }
        }
        prev = k;
    }
    if (!at || largest < minGradient)
        return std::nullopt;
    return at;
}

std::optional<double> SonicLayerDepth(const std::vector<double>& depth,
                                      const std::vector<double>& soundVelocity, double margin) {
    const std::size_t n = std::min(depth.size(), soundVelocity.size());
    std::size_t top = n;  // the greatest sound velocity from the surface down so far
    for (std::size_t k = 0; k < n; ++k) {
        if (!Finite(depth[k], soundVelocity[k]))
            continue;
        // Example with margin 0.1: 1500.0 at 0 m, 1500.3 at 5 m, 1500.25 at 6 m and 1500.15 at 8 m
        // give 5 m at the drop of 0.15. A profile that never falls that far below its running
        // maximum gives none.
        if (top == n || soundVelocity[k] > soundVelocity[top])
            top = k;
        else if (soundVelocity[top] - soundVelocity[k] >= margin)
            return depth[top];
    }
    return std::nullopt;
}

std::optional<double> SoundChannelAxis(const std::vector<double>& depth,
                                       const std::vector<double>& soundVelocity, double margin) {
    const std::size_t n = std::min(depth.size(), soundVelocity.size());
    std::size_t low = n;
    // Of equal minima, the first in sample order is kept.
    for (std::size_t k = 0; k < n; ++k)
        if (Finite(depth[k], soundVelocity[k]) &&
            (low == n || soundVelocity[k] < soundVelocity[low]))
            low = k;
    if (low == n)
        return std::nullopt;
    // Minus infinity makes a side without usable samples fail the margin test.
    double above = -std::numeric_limits<double>::infinity(), beneath = above;
    for (std::size_t k = 0; k < n; ++k) {
        if (!Finite(depth[k], soundVelocity[k]))
            continue;
        if (k < low)
            above = std::max(above, soundVelocity[k]);
        else
            beneath = std::max(beneath, soundVelocity[k]);
    }
    const double v = soundVelocity[low];
    if (above - v < margin || beneath - v < margin)
        return std::nullopt;  // the minimum lies at an end of the cast: no channel seen
    return depth[low];
}

CastLayers LayersOfCast(Session& s, const SeriesCast& cast, const CastOptions& co,
                        const LayerOptions& o) {
    CastLayers layers;
    // No clean down-cast records leaves every layer unset.
    const std::vector<int> records = CleanRecords(cast, CastPick::Down, co);
    if (records.empty())
        return layers;
    // Keeps the session on the cast's series until the function returns, when the old choice is
    // put back.
    MetreDepths depths(s, cast.Span.Series);
    const bool withSalinity = s.Store.Flags().HasSalOrCond;
    const std::size_t n = records.size();
    std::vector<double> z(n), S(n), T(n), P(n);
    for (std::size_t k = 0; k < n; ++k) {
        const MeasRecord& r = s.Store.RecordAt(records[k]);
        P[k] = Known(r.Pressure);
        T[k] = Known(r.Temperature);
        // Without salinity in the file, SalinityForEquations supplies the salinity the equations
        // use.
        S[k] = withSalinity ? Known(r.Salinity) : SalinityForEquations(s, r.Salinity);
        z[k] = std::isfinite(P[k]) ? Known(depths.At(records[k])) : kNaN;
    }
    // Potential density only where the search for the mixed layer looks.
    const auto sigmaAt = [&](std::size_t k) {
        if (!std::isfinite(P[k]) || !std::isfinite(T[k]) || !std::isfinite(S[k]))
            return kNaN;
        // Potential temperature referred to 0 dbar, then density at 0 dbar, give the potential
        // density anomaly.
        return DensityAnomaly(S[k], PotentialTemperature(S[k], T[k], P[k], 0.0), 0.0,
                              DensityFormula::SigmaT);
    };
    layers.MixedLayerDepth = MixedLayerDepthOf(z, n, sigmaAt, o.ReferenceDepth, o.DensityStep);

    // The smoothed profile: pressure bins, then a running mean of their
    // temperature and salinity.
    const BinTable bins = BinSamples(P, {&S, &T, &P, &z}, o.BinSize);
    // No bins means only the mixed-layer depth can be set.
    if (bins.Centre.empty())
        return layers;
    const std::vector<double> binS = RunningMean(bins.Mean[0], o.SmoothingBins);
    const std::vector<double> binT = RunningMean(bins.Mean[1], o.SmoothingBins);
    const std::vector<double>& binP = bins.Mean[2];
    const std::vector<double>& binZ = bins.Mean[3];
    // NaN where any input is missing; the searches pass those bins over.
    std::vector<double> sv(bins.Centre.size(), kNaN);
    for (std::size_t k = 0; k < sv.size(); ++k)
        if (std::isfinite(binS[k]) && std::isfinite(binT[k]) && std::isfinite(binP[k]))
            sv[k] = SoundVelocity(binS[k], binT[k], binP[k]);
    layers.ThermoclineDepth =
        ThermoclineDepth(binZ, binT, layers.MixedLayerDepth, o.MinThermoclineGradient);
    layers.SonicLayerDepth = SonicLayerDepth(binZ, sv, o.SoundVelocityMargin);
    layers.SoundChannelAxis = SoundChannelAxis(binZ, sv, o.SoundVelocityMargin);
    return layers;
}

}  // namespace vx
