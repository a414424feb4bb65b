// The layers of a cast, read from its down-cast without loops: the
// mixed-layer depth (where potential density first exceeds its value at
// 10 m by 0.03 kg/m3, interpolated between samples), the thermocline (the
// largest temperature gradient below the mixed layer, after smoothing),
// the sonic layer depth (the shallowest sound-velocity maximum) and the
// sound channel axis (the sound-velocity minimum). Depths in metres; a
// layer the cast does not show is none.
#pragma once

#include <optional>
#include <vector>

#include "data/Session.h"
#include "processing/SeriesCast.h"

namespace vx {

struct LayerOptions {
    double ReferenceDepth = 10.0;  // m, where the mixed layer's density is taken
    double DensityStep = 0.03;     // kg/m3 above that density that ends the mixed layer
    // The smoothed profile the gradients and sound velocities are read
    // from: pressure bins of this size (dbar), running mean over this many.
    double BinSize = 1.0;
    int SmoothingBins = 3;
    double MinThermoclineGradient = 0.05;  // degC/m; a weaker largest gradient is no thermocline
    // A sound-velocity maximum or minimum counts when the profile moves
    // this far (m/s) away from it on the side(s) that make it one.
    double SoundVelocityMargin = 0.1;
};

struct CastLayers {
    std::optional<double> MixedLayerDepth, ThermoclineDepth, SonicLayerDepth, SoundChannelAxis;
};

// Samples in the order measured going down; NaN values are passed over.
std::optional<double> MixedLayerDepth(const std::vector<double>& depth,
                                      const std::vector<double>& sigmaTheta, double referenceDepth,
                                      double step);
// Levels in ascending depth; only gradients between levels at or below
// `below` count.
std::optional<double> ThermoclineDepth(const std::vector<double>& depth,
                                       const std::vector<double>& temperature,
                                       std::optional<double> below, double minGradient);
std::optional<double> SonicLayerDepth(const std::vector<double>& depth,
                                      const std::vector<double>& soundVelocity, double margin);
std::optional<double> SoundChannelAxis(const std::vector<double>& depth,
                                       const std::vector<double>& soundVelocity, double margin);

// The layers of a cast of the open file. Potential temperature and density
// by EOS-80; a file without salinity takes its series' reference salinity.
CastLayers LayersOfCast(Session& s, const SeriesCast& cast, const CastOptions& co,
                        const LayerOptions& o);

}  // namespace vx
