#include "link/BurstFile.h"

#include <cctype>
#include <cmath>
#include <string>

#include "link/DumpGrammar.h"

namespace vx {
namespace {

// One PSI in decibar (6894.757 Pa).
constexpr double kDecibarPerPsi = 0.6894757293168361;

// Removes blanks and tabs from both ends, and a carriage return from the end only.
std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Reads exactly n decimal digits starting at from into v. It fails when the range runs past the
// end or a character is not a digit; v may then hold a partial value.
bool Digits(std::string_view t, std::size_t from, std::size_t n, int& v) {
    if (from + n > t.size())
        return false;
    v = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
    }
    return true;
}

// "VX800 Decibar:20260514-080000;1234".
bool ReadHead(std::string_view line, BurstRecording& b) {
    line = Trim(line);
    const std::size_t blank = line.find(' ');
    const std::size_t colon = line.find(':');
    const std::size_t semi = line.find(';');
    // The blank must come before the colon and the colon before the semicolon, so "VX800:x y;1" is
    // refused.
    if (blank == std::string_view::npos || colon == std::string_view::npos || colon < blank ||
        semi == std::string_view::npos || semi < colon) {
        b.Error = "the second line is not \"FORMAT UNIT:yyyymmdd-hhnnss;INSTRUMENT\"";
        return false;
    }
    const std::string_view format = Trim(line.substr(0, blank));
    const std::string_view unit = Trim(line.substr(blank + 1, colon - blank - 1));
    const std::string_view stamp = Trim(line.substr(colon + 1, semi - colon - 1));
    if (SameLetters(format, "Digi"))
        b.Digi = true;
    else if (!SameLetters(format, "VX800")) {
        b.Error = "unknown burst format \"" + std::string(format) + "\"";
        return false;
    }
    // A VX800 file is always taken as decibar, whatever unit it names; only Digi files scale, so
    // 1.5 Bar becomes 15 dbar.
    if (!b.Digi || SameLetters(unit, "Decibar"))
        b.ToDecibar = 1.0;
    else if (SameLetters(unit, "Bar"))
        b.ToDecibar = 10.0;
    else if (SameLetters(unit, "PSI"))
        b.ToDecibar = kDecibarPerPsi;
    else {
        b.Error = "unknown pressure unit \"" + std::string(unit) + "\"";
        return false;
    }
    CivilDateTime c;
    c.Millisecond = 0;
    // The stamp must be exactly 15 characters with '-' at index 8: "20260514-080000" gives
    // 2026-05-14 08:00:00.
    if (stamp.size() != 15 || stamp[8] != '-' || !Digits(stamp, 0, 4, c.Year) ||
        !Digits(stamp, 4, 2, c.Month) || !Digits(stamp, 6, 2, c.Day) ||
        !Digits(stamp, 9, 2, c.Hour) || !Digits(stamp, 11, 2, c.Minute) ||
        !Digits(stamp, 13, 2, c.Second)) {
        b.Error = "the start time is not yyyymmdd-hhnnss";
        return false;
    }
    const std::optional<TDateTime> t = EncodeDateTime(c);
    if (!t) {
        b.Error = "the start time is not a valid date";
        return false;
    }
    b.Start = *t;
    double number = 0;
    const std::string_view no = Trim(line.substr(semi + 1));
    // A missing or unreadable instrument number leaves it 0 rather than failing the head; the 2e9
    // bound keeps the rounded value within a 32-bit long.
    if (!no.empty() && dump::ReadNumber(no, number) && std::fabs(number) < 2e9)
        b.InstrumentNo = std::lround(number);
    return true;
}

// The value of a pressure line: the first word of `text`.
bool ReadPressure(std::string_view text, double& v) {
    text = Trim(text);
    // The value ends at the first blank, tab, semicolon or comma, so "12.345;x" reads 12.345.
    const std::size_t blank = text.find_first_of(" \t;,");
    if (blank != std::string_view::npos)
        text = text.substr(0, blank);
    return !text.empty() && dump::ReadNumber(text, v) && std::isfinite(v);
}

}  // namespace

bool IsBurstFileStart(std::string_view firstLine) {
    return firstLine.size() >= 10 && SameLetters(firstLine.substr(0, 10), "burst data");
}

BurstRecording ReadBurstFile(std::string_view text) {
    BurstRecording b;
    std::size_t at = 0;
    int lineNo = 0;
    // The `<=` also visits the empty piece after a final newline, or in an empty text; the loop
    // stops once at passes the end.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at = end + 1;
        ++lineNo;
        if (lineNo == 1) {
            if (!IsBurstFileStart(line)) {
                b.Error = "the first line does not begin \"Burst data\"";
                return b;
            }
            continue;
        }
        if (lineNo == 2) {
            if (!ReadHead(line, b))
                return b;
            b.Ok = true;
            continue;
        }
        const char lead = b.Digi ? '*' : 'P';
        if (line.empty() || line[0] != lead)
            continue;
        // At kBurstMaxMeasurements reading stops, and the rest of the file is ignored without
        // being counted bad.
        if (b.Pressures.size() >= static_cast<std::size_t>(kBurstMaxMeasurements))
            break;
        double v = 0;
        // A Digi value starts at the sixth character; a line of five or fewer characters gives an
        // empty value and counts as bad.
        if (ReadPressure(
                b.Digi ? (line.size() > 5 ? line.substr(5) : std::string_view()) : line.substr(1),
                v))
            b.Pressures.push_back(v * b.ToDecibar);
        else
            ++b.BadLines;
    }
    // This is reached only when the first line passed and no second line followed; Ok stays false.
    if (lineNo < 2)
        b.Error = "the file ends before its second line";
    return b;
}

}  // namespace vx
