// The texts of single list cells: channel values in their column format,
// dates with English month names, times and degree-minute positions. Each
// appends to a caller's buffer, so a painted page reuses its memory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"

namespace vx {

// "Jan" ... "Dec", whatever the locale; "???" outside 1..12.
std::string_view EnglishMonth(int month);

// The value fixed-point with the entry's decimals. With `dashWhenWide`
// (salinity and density) a text longer than the column width + 2 becomes
// "-  ", so a wild value cannot run into the next column.
void AppendListValue(std::string& out, double value, const ChannelInfo& entry, char separator,
                     bool dashWhenWide);

// N2 (of the order of 1e-5 1/s2) with an exponent: "1.234e-05".
void AppendBuoyancy(std::string& out, double n2, char separator);

// "dd.Mon-yy", or "Invalid" when the stored date forms no date.
void AppendListDate(std::string& out, const std::optional<TDateTime>& t);
// "hh:nn:ss".
void AppendListTime(std::string& out, TDateTime t);
// "hh:nn:ss - dd.Mon-yy", as the legend names a measurement.
void AppendTimeAndDay(std::string& out, TDateTime t);

// The position column text: degrees, "° ", minutes with 4 decimals padded
// with a leading zero to 7 characters, "' " and the hemisphere letter from
// `letters` ("NS" or "EW"); a value outside -180..180 gives a dash. UTF-8.
void AppendPositionCell(std::string& out, double x, const char* letters, char separator);

}  // namespace vx
