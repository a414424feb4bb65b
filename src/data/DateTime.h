// TDateTime: a binary64 day count since 1899-12-30 00:00 whose fraction is
// the time of day. These helpers convert between it, calendar fields and
// the six date bytes of the records.
#pragma once

#include <optional>
#include <string>

#include "Records.h"

namespace vx {

using TDateTime = double;

inline constexpr uint8_t kNoTimeStampYear = 0x50;
inline constexpr double kSecondsPerDay = 86400.0;

struct CivilDateTime {
    int Year = 1899, Month = 12, Day = 30, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// Full year of a two-digit year byte: 80..255 -> 1900 + b, 0..79 -> 2000 + b.
int YearOf(uint8_t yearByte);

std::optional<TDateTime> EncodeDate(int year, int month, int day);
std::optional<TDateTime> EncodeTime(int hour, int minute, int second, int millisecond = 0);
std::optional<TDateTime> EncodeDateTime(const CivilDateTime& c);
CivilDateTime DecodeDateTime(TDateTime t);

// The time stamp of six date bytes (year through YearOf), or nothing when
// the bytes form no valid date or time.
std::optional<TDateTime> DateTimeFromBytes(const DateBytes& d);
// Six date bytes for a time stamp, year modulo 100.
DateBytes BytesFromDateTime(TDateTime t);

// "yyyy.mm.dd-hh:nn:ss.zzz" and the like, for traces and listings.
std::string FormatDateTime(TDateTime t, const char* pattern);

}  // namespace vx
