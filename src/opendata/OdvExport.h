// The open file as an ODV generic spreadsheet: tab-separated UTF-8 text,
// "//" comment lines, a line of column labels, then one line per
// measurement; the metavariables Cruise, Station, Type, time, longitude,
// latitude and bottom depth on every line of a station (one station per
// series), the time being that measurement's own.
#pragma once

#include <string>

#include "data/ChannelCatalogue.h"
#include "data/FileSet.h"
#include "data/Session.h"
#include "opendata/ExportChoices.h"

namespace vx {

struct OdvOptions : ProfileChoices {};

std::string OdvText(Session& s, const ChannelCatalogue& cat, const OdvOptions& o);
// Writes `file` (replaced only when complete); the error names the file.
FileResult WriteOdv(Session& s, const ChannelCatalogue& cat, const std::string& file,
                    const OdvOptions& o);

}  // namespace vx
