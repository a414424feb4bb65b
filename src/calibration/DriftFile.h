// The drift files of the drift page ("InstDrift_..."): five lines with CR LF
// ends. Line 1: ";" + each level temperature (1 decimal); line 2: ";" +
// each PT (2 decimals); lines 3-5: the row value (no decimals), then ";" +
// each reading (no decimals). A value that shows as zero is an empty field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calibration/DriftCal.h"

namespace vx::cal {

std::string DriftFileText(const DriftTable& table);

// Whether a text has the layout of a drift file: five lines (empty lines
// after them aside); lines 1 and 2 an empty field and then up to nine
// fields, lines 3-5 the row value and then up to nine fields; every field
// empty or a number. Empty when it has; else what is wrong, naming the
// line ("line 1 is not ...").
std::string DriftLayoutError(std::string_view text);

// The table with what the text holds read over `current`: each field
// converts by the text-to-number rule ("." or ","; empty or invalid is 0);
// fields and lines the text does not have keep their current values.
DriftTable ReadDriftFile(std::string_view text, const DriftTable& current);

// The instrument number in a drift file's name: the text after
// "InstDrift_" up to the next "_", when it is a whole number above 0.
std::optional<int> InstrumentFromDriftFileName(std::string_view fileName);

}  // namespace vx::cal
