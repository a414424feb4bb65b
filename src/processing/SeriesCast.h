// The parts of the casts of the open file: detection run on one series (or
// on the whole file when it has no series lines), with the boundaries the
// user has moved, in measurement numbers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/Session.h"
#include "processing/CastParts.h"

namespace vx {

// Measurement numbers first..last, both included.
struct MeasRange {
    int First = 0;
    int Last = 0;
    bool operator==(const MeasRange&) const = default;
};

// The four boundaries of a cast, each the measurement number that starts a
// part: the first in water (after the air), the first of the down-cast,
// the first of the up-cast and the first in air after the cast (one past
// the series' last measurement when it ends in water). Parts between equal
// boundaries are empty. Only the boundaries the user moved are set.
struct CastBoundaries {
    std::optional<int> WaterFirst, DownFirst, UpFirst, AirAfterFirst;
    bool Any() const { return WaterFirst || DownFirst || UpFirst || AirAfterFirst; }
    bool operator==(const CastBoundaries&) const = default;
};

// The records of one series: its number (0 for a file without series
// lines) and its first record index and count.
struct SeriesSpan {
    int Series = 0;
    int First = 0;
    int Count = 0;
};

// Every series of the open file with its records (the whole file as series
// 0 when it has no series lines); series without records are left out.
std::vector<SeriesSpan> CastSpans(const Session& s);
std::optional<SeriesSpan> CastSpan(const Session& s, int series);

struct SeriesCast {
    SeriesSpan Span;
    std::vector<int> Numbers;  // the measurement number of every sample
    CastInput Input;
    CastParts Detected;       // as detection proposes them
    CastParts Parts;          // with the user's boundaries
    CastBoundaries Proposed;  // the boundaries of Detected, as numbers

    int RecordIndex(int sample) const { return Span.First + sample; }
    std::optional<MeasRange> Numbered(const std::optional<SampleRange>& r) const;
    std::vector<MeasRange> Numbered(const std::vector<SampleRange>& r) const;
};

// The samples of a series as detection reads them: pressures, and which
// were in air (no conductivity, or salinity below the limit; a file
// without salinity and conductivity has no samples in air).
CastInput CastInputOf(const Session& s, const SeriesSpan& span, const CastOptions& o);

// Detection on the series, then the user's boundaries (those not given
// keep their proposed place, moved only as far as the given ones push
// them). Nothing, with `error`, when the series has no records or a
// boundary is not a measurement of it or the given ones are out of order.
std::optional<SeriesCast> CastOfSeries(const Session& s, int series, const CastOptions& o,
                                       const CastBoundaries& user, std::string& error);

// The record indices of a part without its loops (the down-cast's as
// detected; an up-cast's by the same rules read upwards): what binning
// and the layers use.
enum class CastPick { Down, Up };
std::vector<int> CleanRecords(const SeriesCast& cast, CastPick which, const CastOptions& o);

}  // namespace vx
