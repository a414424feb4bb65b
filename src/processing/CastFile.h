// The cast parts the user has set for a file set, kept beside it in
// NAME.CST: a small INI text that older program versions do not read.
//
//   [Detection]
//   MinDescent=0.25
//   [Series 1]
//   WaterFirst=11
//   DownFirst=71
//   UpFirst=131
//   AirAfterFirst=181
//
// Only what the user set is written; series 0 is a file without series
// lines. The file is replaced through the set's crash-safe commit.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "data/FileSet.h"
#include "processing/SeriesCast.h"

namespace vx {

inline constexpr const char* kCastFileExt = ".CST";

struct CastFile {
    std::optional<double> MinDescentRate;  // dbar/s
    std::map<int, CastBoundaries> Series;  // only series with a boundary set
    bool Empty() const { return !MinDescentRate && Series.empty(); }
    bool operator==(const CastFile&) const = default;
};

// The detection options with the minimum descent kept in the file over
// those of `base`.
CastOptions KeptCastOptions(const CastFile& f, CastOptions base = {});

// The file's text (CR LF line ends).
std::string CastFileText(const CastFile& f);
// Reads what it understands; a line or value it does not is passed over.
CastFile ParseCastFile(std::string_view text);

// The cast file of the set `base`; empty when there is none.
CastFile ReadCastFile(const std::string& base);
// Writes it with the set's commit (an older one is kept under its backup
// name); an empty one removes the file.
FileResult WriteCastFile(const std::string& base, const CastFile& f);

// The user's boundaries of one series (none set when it has none).
CastBoundaries BoundariesOf(const CastFile& f, int series);
void SetBoundaries(CastFile& f, int series, const CastBoundaries& b);

}  // namespace vx
