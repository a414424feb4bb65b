/*
 * Builds the text of single list cells by appending to a caller's string: fixed-point channel
 * values, two-digit day, month and time fields, degree-minute positions and numbers with an
 * exponent. Date and time cells both come from DecodeDateTime, and AppendTimeAndDay joins the two;
 * the decimal separator is passed in on each call.
 */
#include "views/ListCells.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "text/ExportFormat.h"

namespace vx {
namespace {

// Writes the last two decimal digits of v, e.g. 7 gives "07" and 2024 gives "24"; v is expected
// not to be negative.
void AppendTwo(std::string& out, int v) {
    out += static_cast<char>('0' + (v / 10) % 10);
    out += static_cast<char>('0' + v % 10);
}

}  // namespace

std::string_view EnglishMonth(int month) {
    static constexpr std::array<std::string_view, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return "???";
    return kMonths[month - 1];
}

void AppendListValue(std::string& out, double value, const ChannelInfo& entry, char separator,
                     bool dashWhenWide) {
    // start marks where this value's text begins, so the width test and the resize touch only this
    // value and not earlier text in out.
    const std::size_t start = out.size();
    AppendFixed(out, value, entry.Decimals, separator);
    // Example: a column Width of 5 allows 7 characters, so a salinity of 1234.567 with three
    // decimals (8 characters) is replaced by the dash.
    if (dashWhenWide && out.size() - start > entry.Width + 2u) {
        out.resize(start);
        out += "-  ";
    }
}

void AppendListDate(std::string& out, const std::optional<TDateTime>& t) {
    if (!t) {
        out += "Invalid";
        return;
    }
    const CivilDateTime c = DecodeDateTime(*t);
    AppendTwo(out, c.Day);
    out += '.';
    out += EnglishMonth(c.Month);
    out += '-';
    // Folding the remainder into 0..99 keeps a negative year from giving a negative digit.
    AppendTwo(out, ((c.Year % 100) + 100) % 100);
}

void AppendListTime(std::string& out, TDateTime t) {
    const CivilDateTime c = DecodeDateTime(t);
    AppendTwo(out, c.Hour);
    out += ':';
    AppendTwo(out, c.Minute);
    out += ':';
    AppendTwo(out, c.Second);
}

void AppendTimeAndDay(std::string& out, TDateTime t) {
    AppendListTime(out, t);
    out += " - ";
    AppendListDate(out, t);
}

void AppendPositionCell(std::string& out, double x, const char* letters, char separator) {
    // The test is written negated so that NaN, which fails every comparison, also takes the dash.
    if (!(x >= -180 && x <= 180)) {
        out += "     -           ";
        return;
    }
    // Nudged away from zero so that a value stored as 59.999999999 does
    // not show as 59° 60.0000'.
    x += x >= 0 ? 1.0 / 120000000 : -1.0 / 120000000;
    // trunc keeps the sign with the degrees: -12.5 gives whole -12 and a fraction of 0.5. The sign
    // itself appears only as the hemisphere letter.
    const double whole = std::trunc(x);
    AppendInteger(out, static_cast<long long>(std::fabs(whole)));
    out += "\u00B0 ";
    const std::size_t minutes = out.size();
    AppendFixed(out, std::fabs(x - whole) * 60.0, 4, separator);
    // Minutes below 10 come out one character short, e.g. 5.25 gives "5.2500" (6 characters), so
    // one '0' is inserted in front, giving "05.2500".
    if (out.size() - minutes < 7)
        out.insert(minutes, 7 - (out.size() - minutes), '0');
    out += "' ";
    out += x >= 0 ? letters[0] : letters[1];
}

void AppendBuoyancy(std::string& out, double n2, char separator) {
    char text[32];
    // Any '.' that snprintf writes is swapped for the caller's separator below.
    std::snprintf(text, sizeof text, "%.3e", n2);
    for (const char* c = text; *c; ++c)
        out += *c == '.' ? separator : *c;
}

}  // namespace vx
