// A cleaned, binned profile of one cast as a file set of its own: the
// down-cast (or the up-cast) without its loops, averaged into pressure or
// depth bins, one record per non-empty bin holding the means of every
// recorded channel. Everything derived (density, depth, oxygen
// concentration) is then computed from a bin's averaged salinity,
// temperature and pressure as for any record. The same set interpolated to
// standard levels is a separate step.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/Session.h"
#include "processing/LevelInterpolation.h"
#include "processing/SeriesCast.h"

namespace vx {

enum class BinAxis { Pressure, Depth };

struct BinOptions {
    double Size = 1.0;  // dbar, or m for depth bins
    BinAxis By = BinAxis::Pressure;
    CastPick Cast = CastPick::Down;
};

// What the records of a binned (or interpolated) set stand for.
struct BinnedRows {
    BinAxis By = BinAxis::Pressure;
    std::vector<double> Key;                    // the bin's centre, or the standard level
    std::vector<double> MeanKey;                // the mean pressure (depth) of the samples averaged
    std::vector<int> Count;                     // samples averaged; 0 for interpolated levels
    std::optional<Interpolation> Interpolated;  // set for standard levels
    // The records of the source set row k was made from: Sources[SourceFirst[k]]
    // .. Sources[SourceFirst[k + 1] - 1], in the order they were averaged (a
    // standard level: those of the bins on either side of it).
    std::vector<int> Sources;
    std::vector<std::size_t> SourceFirst;
};

// Fills `out` with the binned cast: the header and settings of `src`, one
// series line (that of the cast), one record per bin in ascending order,
// measurement numbers from 1. Times and positions are the means of the
// samples. False, with `error`, when the part is absent or no sample of
// it has a pressure (or depth).
bool BinCast(Session& src, const SeriesCast& cast, const BinOptions& o, const CastOptions& co,
             Session& out, BinnedRows& rows, std::string& error);

// The binned set `binned` interpolated to `levels` (pressures or depths as
// the bins are) into `out`: levels outside the bins are left out.
bool InterpolateBins(Session& binned, const BinnedRows& bins, const std::vector<double>& levels,
                     Interpolation method, Session& out, BinnedRows& rows, std::string& error);

// "1 dbar pressure bins of the down-cast of series 2 (loops left out)"; for
// levels "... interpolated (pchip) to standard levels".
std::string BinningText(const BinnedRows& rows, const BinOptions& o, int series);

}  // namespace vx
