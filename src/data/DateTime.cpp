/*
 * Converts between TDateTime day counts, calendar fields and the six date bytes of the records.
 * Encoding checks each field, counts days from 1970 with DaysFromCivil and shifts the count by
 * kEpochOffset. Decoding splits off the fraction as milliseconds and turns the day count back with
 * CivilFromDays. The byte and text helpers both go through CivilDateTime, so they share its range
 * checks and rounding.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace vx {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Treating January and February as the end of the previous year puts any leap day last, so the
    // day of year below needs no leap test; for example, month 3, day 1 gives doy 0.
    y -= m <= 2;
    // Floor division, so negative years fall into the era below zero instead of rounding toward
    // it.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the following calendar year, which undoes the shift made when
    // encoding.
    year = static_cast<int>(y + (month <= 2));
}

constexpr long long kEpochOffset = 25569;  // days from 1899-12-30 to 1970-01-01

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int YearOf(uint8_t yearByte) {
    return yearByte >= 80 ? 1900 + yearByte : 2000 + yearByte;
}

std::optional<TDateTime> EncodeDate(int year, int month, int day) {
    // A month outside 1..12 is also rejected here, because DaysInMonth gives 0 for it and no day
    // is at most 0.
    if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kEpochOffset);
}

std::optional<TDateTime> EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return std::nullopt;
    const long long ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    // Example: 06:00:00.000 is 21600000 ms, which is 0.25 of a day.
    return static_cast<double>(ms) / (kSecondsPerDay * 1000.0);
}

std::optional<TDateTime> EncodeDateTime(const CivilDateTime& c) {
    const auto date = EncodeDate(c.Year, c.Month, c.Day);
    const auto time = EncodeTime(c.Hour, c.Minute, c.Second, c.Millisecond);
    if (!date || !time)
        return std::nullopt;
    // Before 1899-12-30 the fraction counts forward from the (negative) day.
    return *date >= 0 ? *date + *time : *date - *time;
}

CivilDateTime DecodeDateTime(TDateTime t) {
    CivilDateTime c;
    // A NaN or infinite value decodes to the defaults of CivilDateTime.
    if (!std::isfinite(t))
        return c;
    // The sign stays with the day count and the fraction is taken as an absolute value: t = -1.25
    // gives day -1 and 06:00, which matches how EncodeDateTime subtracts the time for negative
    // dates.
    const double whole = std::trunc(t);
    long long days = static_cast<long long>(whole);
    long long ms = std::llround(std::fabs(t - whole) * kSecondsPerDay * 1000.0);
    // Example: a fraction of 0.9999999999 rounds to 86400000 ms, so the time becomes 00:00:00.000
    // and the day count moves one step away from zero.
    if (ms >= 86400000LL) {  // rounding carried into the next day
        ms -= 86400000LL;
        days += t >= 0 ? 1 : -1;
    }
    CivilFromDays(days - kEpochOffset, c.Year, c.Month, c.Day);
    c.Hour = static_cast<int>(ms / 3600000);
    c.Minute = static_cast<int>(ms / 60000 % 60);
    c.Second = static_cast<int>(ms / 1000 % 60);
    c.Millisecond = static_cast<int>(ms % 1000);
    return c;
}

std::optional<TDateTime> DateTimeFromBytes(const DateBytes& d) {
    return EncodeDateTime(
        CivilDateTime{YearOf(d.Year), d.Month, d.Day, d.Hour, d.Minute, d.Second, 0});
}

DateBytes BytesFromDateTime(TDateTime t) {
    const CivilDateTime c = DecodeDateTime(t);
    // The double modulo keeps the byte in 0..99 for negative years as well; for example, year -5
    // gives 95.
    return DateBytes{static_cast<uint8_t>(((c.Year % 100) + 100) % 100),
                     static_cast<uint8_t>(c.Month),
                     static_cast<uint8_t>(c.Day),
                     static_cast<uint8_t>(c.Hour),
                     static_cast<uint8_t>(c.Minute),
                     static_cast<uint8_t>(c.Second)};
}

std::string FormatDateTime(TDateTime t, const char* pattern) {
    const CivilDateTime c = DecodeDateTime(t);
    std::string out;
    char buf[16];
    for (const char* p = pattern; *p;) {
        auto field = [&](const char* token, int value, const char* fmt) {
            if (!std::string_view(p).starts_with(token))
                return false;
            const std::size_t n = std::char_traits<char>::length(token);
            std::snprintf(buf, sizeof buf, fmt, value);
            out += buf;
            p += n;
            return true;
        };
        // Tokens are tried in this order, so "yyyy" is taken before "yy" could use up half of it;
        // "mm" is always the month, and minutes use "nn".
        if (field("yyyy", c.Year, "%04d") || field("yy", c.Year % 100, "%02d") ||
            field("mm", c.Month, "%02d") || field("dd", c.Day, "%02d") ||
            field("hh", c.Hour, "%02d") || field("nn", c.Minute, "%02d") ||
            field("ss", c.Second, "%02d") || field("zzz", c.Millisecond, "%03d"))
            continue;
        // Any character that starts no token is copied unchanged.
        out += *p++;
    }
    return out;
}

}  // namespace vx
