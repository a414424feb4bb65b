// A whole file set made ready for the batch outputs: the pressure tare
// applied to every series, and every cast binned (and perhaps interpolated
// to standard levels) into one set with a series per cast.
#pragma once

#include <string>
#include <vector>

#include "data/Session.h"
#include "processing/BinnedCast.h"
#include "processing/CastFile.h"

namespace vx {

enum class TareMode { None, AirBefore, Fixed };

// Subtracts from every known pressure of each series the mean pressure of
// its samples in air before the cast (AirBefore; a series without such
// samples keeps its pressures and is named in `notes`) or `offset`.
void TarePressures(Session& s, const CastOptions& co, TareMode mode, double offset,
                   std::vector<std::string>& notes);

struct BinnedSet {
    std::vector<int> RowCounts;      // samples averaged per row (empty for levels)
    std::vector<std::string> Notes;  // the series left out, and why
    std::string Processing;          // what was done, in words
    // The records of the source set each record of the binned one was made
    // from: Sources[SourceFirst[i]] .. Sources[SourceFirst[i + 1] - 1].
    std::vector<int> Sources;
    std::vector<std::size_t> SourceFirst;
};

// Bins each series of `src` (with its boundaries kept in `stored`) into
// `out`, in series order, measurement numbers from 1. Series that cannot
// be binned are left out and named in the notes; false, with `error`, when
// none could be.
bool BinEverySeries(Session& src, const CastFile& stored, const CastOptions& co,
                    const BinOptions& bo, const std::vector<double>& levels, Interpolation interp,
                    Session& out, BinnedSet& result, std::string& error);

}  // namespace vx
