// The quality tests as a step of batch processing: the flags of every
// series of a set, the values they condemn made missing before binning and
// the outputs, and the flags of the rows of a binned set, each the worst of
// the samples whose values went into it.
#pragma once

#include <string>
#include <vector>

#include "processing/BinnedSet.h"
#include "processing/QcFile.h"

namespace vx {

// Which flags make a value missing: none, fail, or suspect and fail.
enum class QcDrop { None, Fail, Suspect };
bool DroppedBy(uint8_t flag, QcDrop drop);

// Runs the tests on every series of `s` with `config`, the flags set by
// hand in `kept` (NAME.QCF) and the cast parts of `casts` found with
// `options` (those binning uses). False, with `error`, when a series could
// not be tested.
bool TestEverySeries(Session& s, const QcConfig& config, const QcFile& kept, const CastFile& casts,
                     const CastOptions& options, std::vector<SeriesQc>& out, std::string& error);

// Makes missing every value of `s` whose own flag `drop` condemns (the
// flags of `qc`, found on `s`); the number of values made missing.
int DropFlaggedValues(Session& s, const std::vector<SeriesQc>& qc, QcDrop drop);

// The flags of the records of the binned set `binned` made from the set the
// flags `qc` belong to, as `bins` records: per channel the worst flag of the
// samples whose value went into the row (neither missing nor dropped by
// `drop`), missing when none did.
std::vector<SeriesQc> QcOfBinnedRows(const Session& binned, const BinnedSet& bins,
                                     const std::vector<SeriesQc>& qc, QcDrop drop);

}  // namespace vx
