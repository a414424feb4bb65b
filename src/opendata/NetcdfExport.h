// The open file as a NetCDF file after the CF conventions (1.8): every
// series a profile of a discrete sampling geometry in the contiguous
// ragged array, with the discovery attributes of ACDD 1.3.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/FileSet.h"
#include "data/Session.h"
#include "opendata/ExportChoices.h"

namespace vx {

struct NetcdfOptions : ProfileChoices {
    double CreatedUnix = 0;  // when the file is written (seconds since 1970), for its history
    std::string Program = "vx800";  // what wrote it, for the history line
    // A profile made by processing the measurements (bins or standard
    // levels): what was done (the global attribute "processing"), the
    // command and arguments that did it (for the history, in place of
    // "netcdf FILE ..."), and how many measurements each row averages (the
    // variable "sample_count"; none for interpolated levels).
    std::string Processing;
    std::string HistoryCommand;
    std::vector<int> RowCounts;
    // A batch run's provenance: the "source" attribute in place of the file
    // name, no creation time (date_created left out, the history without
    // one) so that the same input gives the same bytes, and global text
    // attributes of its own, in this order.
    std::string Source;
    bool WithoutCreatedTime = false;
    std::vector<std::pair<std::string, std::string>> Attributes;
};

// Writes `file` (replaced only when complete); the error names the file.
FileResult WriteNetcdf(Session& s, const ChannelCatalogue& cat, const std::string& file,
                       const NetcdfOptions& o);

// "2026-12-13T10:24:13Z"
std::string IsoUtc(double unixSeconds);
// "2026-12-13T10:24:13": a time of day without a zone, which ISO 8601 reads
// as local time.
std::string IsoLocal(double unixSeconds);

}  // namespace vx
