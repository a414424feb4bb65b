// How exported text writes numbers, dates and times: the machine's decimal
// separator and date and time formats (from the user's locale), or one of
// the two fixed date/time formats.
#pragma once

#include <string>
#include <string_view>

#include "data/DateTime.h"

namespace vx {

struct ExportFormat {
    char DecimalSeparator = '.';
    // strftime formats of the user's locale ("the system's short date
    // format" and "long time format").
    std::string ShortDateFormat = "%d.%m.%Y";
    std::string LongTimeFormat = "%H:%M:%S";
    // 0 the locale's formats, 1 dd.mm.yyyy hh:mm:ss, 2 mm/dd/yyyy hh:mm:ss AM/PM.
    int DateTimeStyle = 0;
};

// The formats of the user's locale (LC_NUMERIC, LC_TIME from the
// environment), without changing the process's C locale.
ExportFormat SystemExportFormat();

// Appends `value` fixed-point with `decimals` decimals and the separator;
// more than 10 digits before the point switch to exponent notation (10
// significant digits). Allocates nothing when `out` has room.
void AppendFixed(std::string& out, double value, int decimals, char separator);
void AppendInteger(std::string& out, long long value);

// Date and time fields of a time stamp in the chosen style.
void AppendDate(std::string& out, TDateTime t, const ExportFormat& f);
void AppendTime(std::string& out, TDateTime t, const ExportFormat& f);

}  // namespace vx
