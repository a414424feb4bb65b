// The dump grammar: date lines, header lines, data lines and positions.
// Every scan works on indices checked against the line's size, touches each
// character a bounded number of times and allocates nothing beyond the
// strings of the results.
#include "link/DumpGrammar.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vx::dump {
namespace {

using Pos = std::size_t;
constexpr Pos kNone = std::string_view::npos;

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// True when `line` holds `word` (upper case) at `at`, compared upper-cased.
bool HasWordAt(std::string_view line, Pos at, std::string_view word) {
    if (at > line.size() || line.size() - at < word.size())
        return false;
    for (Pos k = 0; k < word.size(); ++k)
        if (Upper(line[at + k]) != word[k])
            return false;
    return true;
}

Pos SkipBlanks(std::string_view line, Pos i) {
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i;
}
Pos SkipBlanksAndColons(std::string_view line, Pos i) {
    while (i < line.size() && (IsBlank(line[i]) || line[i] == ':'))
        ++i;
    return i;
}
// The end of the run of number characters from `i`.
Pos NumberRunEnd(std::string_view line, Pos i) {
    while (i < line.size() && IsNumberChar(line[i]))
        ++i;
    return i;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A whole number that fits `T`: ReadNumber, integral and in range.
template <typename T>
bool ReadWhole(std::string_view text, T& value) {
    double v = 0;
    if (!ReadNumber(text, v) || v != std::floor(v))
        return false;
    // The bounds as doubles: min is exact, max + 1 is a power of two.
    const double lo = static_cast<double>(std::numeric_limits<T>::min());
    const double hiPlusOne = -lo;
    if (v < lo || v >= hiPlusOne)
        return false;
    value = static_cast<T>(v);
    return true;
}

// One 2-character date or time field at `at`: leading blanks allowed, then
// one or two digits and nothing else.
bool ReadField2(std::string_view line, Pos at, int& value) {
    value = 0;
    if (at >= line.size())
        return false;
    std::string_view f = line.substr(at, 2);
    while (!f.empty() && f.front() == ' ')
        f.remove_prefix(1);
    if (f.empty())
        return false;
    int v = 0;
    for (char c : f) {
        if (!IsDigit(c))
            return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// Reads three 2-digit fields at `at`, `at` + 3 and `at` + 6.
bool ReadTriple(std::string_view line, Pos at, int& a, int& b, int& c) {
    const bool okA = ReadField2(line, at, a);
    const bool okB = ReadField2(line, at + 3, b);
    const bool okC = ReadField2(line, at + 6, c);
    return okA && okB && okC;
}

// One latitude or longitude field of a POSITION part, from `i` up to `end`
// (the next comma or the end of the line). Forms:
//   "DD MM.mmm H"  degrees and minutes as two runs separated by blanks;
//   "DDMM.mmmH", "DDDMM.mmm H"  one run whose integer part has 4 or more
//                  digits: its last two integer digits are the minutes;
//   "DD", "DD.ddd H"  one run with up to 3 integer digits: degrees (a
//                  decimal fraction counts as a fraction of a degree).
// The hemisphere is a word beginning N, S, E or W (either case) after the
// number(s) and blanks. Returns where the field's reading stopped (after the
// hemisphere word, else after the last number).
Pos ReadPositionField(std::string_view line, Pos i, Pos end, double limit, double& value) {
    value = -999.0;
    i = SkipBlanks(line, i);
    if (i > end)
        i = end;
    const Pos run1 = i;
    Pos run1End = run1;
    while (run1End < end && (IsDigit(line[run1End]) || line[run1End] == '.'))
        ++run1End;
    Pos stop = run1End;
    std::string_view run2;
    {
        const Pos j = SkipBlanks(line, run1End);
        Pos k = j;
        while (k < end && (IsDigit(line[k]) || line[k] == '.'))
            ++k;
        if (k > j && run1End > run1 && j > run1End) {
            run2 = line.substr(j, k - j);
            stop = k;
        }
    }
    std::string_view hemisphere;
    {
        const Pos j = SkipBlanks(line, stop);
        if (j < end) {
            const char h = Upper(line[j]);
            if (h == 'N' || h == 'S' || h == 'E' || h == 'W') {
                Pos k = j;
                while (k < end && IsLetter(line[k]))
                    ++k;
                hemisphere = line.substr(j, k - j);
                stop = k;
            }
        }
    }
    const std::string_view r1 = line.substr(run1, run1End - run1);
    if (r1.find_first_of("0123456789") == kNone)
        return stop;
    if (!run2.empty()) {
        value = PositionValue(r1, run2, hemisphere, limit);
        return stop;
    }
    const Pos point = r1.find('.');
    const Pos intDigits = point == kNone ? r1.size() : point;
    if (intDigits >= 4) {
        // NMEA-like: the last two integer digits and the fraction are minutes.
        value =
            PositionValue(r1.substr(0, intDigits - 2), r1.substr(intDigits - 2), hemisphere, limit);
        return stop;
    }
    if (point == kNone) {
        value = PositionValue(r1, {}, hemisphere, limit);
        return stop;
    }
    // Decimal degrees: the fraction becomes minutes.
    double fraction = 0;
    const std::string_view frac = r1.substr(point);  // ".ddd"
    if (frac.size() > 1 && !ReadNumber(frac, fraction))
        return stop;
    char minutes[32];
    const auto res = std::to_chars(minutes, minutes + sizeof minutes, fraction * 60.0,
                                   std::chars_format::fixed, 9);
    if (res.ec != std::errc())
        return stop;
    value = PositionValue(r1.substr(0, point), std::string_view(minutes, res.ptr - minutes),
                          hemisphere, limit);
    return stop;
}

}  // namespace

bool ReadNumber(std::string_view text, double& value) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsNumberChar(c))
            return false;
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '+' || text.front() == '-')
            return false;
    }
    double v = 0;
    const char* const end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, v, std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != end)
        return false;
    value = v;
    return true;
}

double PositionValue(std::string_view degrees, std::string_view minutes,
                     std::string_view hemisphere, double limit) {
    degrees = Trim(degrees);
    minutes = Trim(minutes);
    hemisphere = Trim(hemisphere);
    double deg = 0;
    bool negative = false;
    if (!degrees.empty()) {
        long whole = 0;
        if (!ReadWhole(degrees, whole) || degrees.find('.') != kNone)
            return -999.0;  // degrees -999: outside every limit
        deg = static_cast<double>(whole);
        negative = degrees.front() == '-';
    }
    double min = 0;
    if (!minutes.empty()) {
        // A decimal comma is taken as a point (only one separator allowed).
        char buf[64];
        if (minutes.size() > sizeof buf)
            return -999.0;
        std::size_t n = 0;
        for (char c : minutes)
            buf[n++] = c == ',' ? '.' : c;
        if (!ReadNumber(std::string_view(buf, n), min) || min < 0)
            return -999.0;
    }
    // "-59" degrees and 30 minutes is -59.5: the minutes take the sign.
    double v = negative ? deg - min / 60.0 : deg + min / 60.0;
    if (!hemisphere.empty()) {
        const char h = Upper(hemisphere.front());
        if (h == 'S' || h == 'W')
            v = -std::fabs(v);
    }
    if (!(v >= -limit && v <= limit))
        return -999.0;
    return v;
}

DateLine ParseDateLine(std::string_view line) {
    DateLine d;
    const Pos n = line.size();
    // 2. The date: three fields from the first digit on.
    Pos i = 0;
    while (i < n && !IsDigit(line[i]))
        ++i;
    if (!ReadTriple(line, i, d.Year, d.Month, d.Day))
        d.DateError = true;
    // 3. The time: after the next E, I, M or T, from the next digit on.
    i = i + 8 < n ? i + 8 : n;
    while (i < n) {
        const char c = Upper(line[i]);
        if (c == 'E' || c == 'I' || c == 'M' || c == 'T')
            break;
        ++i;
    }
    while (i < n && !IsDigit(line[i]))
        ++i;
    if (!ReadTriple(line, i, d.Hour, d.Minute, d.Second))
        d.DateError = true;
    // 4. The next G, I, N, T or V; a POSITION part on the way is read.
    i = i + 8 < n ? i + 8 : n;
    while (i < n) {
        const char c = Upper(line[i]);
        if (c == 'P' && HasWordAt(line, i, "POSITION")) {
            const Pos start = i + 9;  // "POSITION" and one more character
            const Pos comma = start < n ? line.find(',', start) : kNone;
            if (comma == kNone) {
                i = start < n ? start : n;  // no station: no position part
                continue;
            }
            d.HasPosition = true;
            d.Station = std::string(Trim(line.substr(start, comma - start)));
            Pos latEnd = line.find(',', comma + 1);
            if (latEnd == kNone)
                latEnd = n;
            i = ReadPositionField(line, comma + 1, latEnd, 90.0, d.Latitude);
            if (latEnd < n) {
                Pos lonEnd = line.find(',', latEnd + 1);
                if (lonEnd == kNone)
                    lonEnd = n;
                i = ReadPositionField(line, latEnd + 1, lonEnd, 180.0, d.Longitude);
            }
            continue;
        }
        if (c == 'G' || c == 'I' || c == 'N' || c == 'T' || c == 'V')
            break;
        ++i;
    }
    // 5. GMT.
    if (HasWordAt(line, i, "GMT"))
        d.Gmt = true;
    // 6. The interval: after the next I, N or V, up to 4 number characters
    // and the unit letter (blanks before it allowed).
    while (i < n) {
        const char c = Upper(line[i]);
        if (c == 'I' || c == 'N' || c == 'V')
            break;
        ++i;
    }
    if (i >= n)
        return d;  // no interval given: unknown, not an error
    while (i < n && !IsNumberChar(line[i]))
        ++i;
    Pos end = i;
    while (end < n && end - i < 4 && IsNumberChar(line[end]))
        ++end;
    double value = 0;
    if (!ReadNumber(line.substr(i < n ? i : n, end - i), value) || std::fabs(value) > 1e6) {
        d.DateError = true;
        return d;
    }
    const Pos u = SkipBlanks(line, end);
    const char unit = u < n ? Upper(line[u]) : '\0';
    if (unit == 'M') {
        d.Interval = static_cast<int>(std::lround(value * 60.0));
    } else {
        d.Interval = static_cast<int>(std::lround(value));
        if (unit != 'S')
            d.DateError = true;
    }
    return d;
}

namespace {

// A header option at `at` (upper-cased comparison), preceded by a blank (or
// the start of the scan region) and ending at a non-letter. "M" counts only
// when a number character follows after blanks and colons. Returns the
// option's length, or 0.
Pos OptionAt(std::string_view line, Pos at) {
    for (std::string_view word : {std::string_view("AP"), std::string_view("INTEGRATION"),
                                  std::string_view("BURST MODE"), std::string_view("M")}) {
        if (!HasWordAt(line, at, word))
            continue;
        const Pos after = at + word.size();
        if (after < line.size() && IsLetter(line[after]))
            continue;
        if (word == "M") {
            const Pos j = SkipBlanksAndColons(line, after);
            if (j >= line.size() || !IsNumberChar(line[j]))
                continue;
        }
        return word.size();
    }
    return 0;
}

// The first option preceded by a blank at or after `from`; the line size when none.
Pos FirstOption(std::string_view line, Pos from) {
    for (Pos i = from; i + 1 < line.size(); ++i)
        if (IsBlank(line[i]) && OptionAt(line, i + 1) > 0)
            return i + 1;
    return line.size();
}

}  // namespace

HeaderLine ParseHeaderLine(std::string_view line, bool first) {
    HeaderLine h;
    const Pos n = line.size();
    Pos optionsFrom = 0;
    if (first) {
        // 1. The type word: the first word, at most 30 characters kept.
        Pos i = SkipBlanks(line, 0);
        Pos wordEnd = i;
        while (wordEnd < n && !IsBlank(line[wordEnd]))
            ++wordEnd;
        h.TypeWord = std::string(line.substr(i, std::min<Pos>(wordEnd - i, 30)));
        optionsFrom = FirstOption(line, wordEnd);
        // 2. The instrument number: the first number run (with a digit, not
        // glued to a letter) between the type word and the options.
        for (Pos k = wordEnd; k < optionsFrom;) {
            if (!IsNumberChar(line[k])) {
                ++k;
                continue;
            }
            const Pos runEnd = NumberRunEnd(line, k);
            if (k > 0 && IsLetter(line[k - 1])) {
                k = runEnd;  // glued to a word ("MK2"): not a number
                continue;
            }
            bool digit = false;
            for (Pos j = k; j < runEnd; ++j)
                digit = digit || IsDigit(line[j]);
            if (!digit) {
                k = runEnd;
                continue;
            }
            const Pos take = std::min<Pos>(runEnd - k, 10);
            long number = 0;
            if (ReadWhole(line.substr(k, take), number)) {
                h.HasInstrumentNo = true;
                h.InstrumentNo = number;
            }
            break;
        }
    } else {
        optionsFrom = FirstOption(line, 0);
    }
    // 3.-5. The options, token by token.
    Pos i = optionsFrom;
    while (i < n) {
        i = SkipBlanksAndColons(line, i);
        if (i >= n)
            break;
        const Pos len = (i == optionsFrom || IsBlank(line[i - 1]) || line[i - 1] == ':')
                            ? OptionAt(line, i)
                            : 0;
        if (len == 0) {
            while (i < n && !IsBlank(line[i]) && line[i] != ':')
                ++i;
            continue;
        }
        const char key = Upper(line[i]);
        i += len;
        if (key == 'B') {
            h.Integration = -1;
            continue;
        }
        if (key == 'I' && (i >= n || (line[i] != ' ' && line[i] != ':')))
            continue;  // "INTEGRATION" must be followed by a blank or a colon
        const Pos v = SkipBlanksAndColons(line, i);
        if (key == 'I' && HasWordAt(line, v, "NO")) {
            h.Integration = 0;
            i = v + 2;
            continue;
        }
        // The value is the whole word up to the next blank ("AP 10x3" is a
        // bad number, not 10).
        Pos runEnd = v;
        while (runEnd < n && !IsBlank(line[runEnd]))
            ++runEnd;
        const std::string_view number = line.substr(v < n ? v : n, runEnd - v);
        if (key == 'A') {
            double mbar = 0;
            if (ReadNumber(number, mbar)) {
                h.HasAirPressure = true;
                h.AirPressure = mbar * kMbarToMmHg;
            }
        } else if (key == 'I') {
            int integration = 0;
            if (ReadWhole(number, integration) && integration >= 0)
                h.Integration = integration;
        } else if (key == 'M') {
            h.Prefetch = true;
            int start = 0;
            h.MemoryStart = ReadWhole(number, start) ? start : -1;
        }
        i = runEnd > i ? runEnd : i;
    }
    return h;
}

void ParseDataLine(std::string_view line, DataLine& out) {
    out.Count = 0;
    out.TooManyFields = false;
    const Pos n = line.size();
    Pos i = 0;
    for (;;) {
        // Non-letter garbage between fields is skipped.
        while (i < n && !IsLetter(line[i]))
            ++i;
        if (i >= n)
            return;
        if (out.Count == kMaxDataFields) {
            out.TooManyFields = true;
            return;
        }
        DataField& f = out.Fields[out.Count++];
        f = DataField{};
        f.Code[0] = line[i++];
        if (i < n && IsLetter(line[i]))
            f.Code[1] = line[i++];
        i = SkipBlanks(line, i);
        const Pos runEnd = NumberRunEnd(line, i);
        const Pos len = runEnd - i;
        if (len == 0 || len > 10) {
            // Missing (the scan goes on at the next letter) or too long (the
            // whole run is skipped): a bad value either way.
            f.Bad = true;
            i = runEnd;
            continue;
        }
        const std::string_view text = line.substr(i, len);
        i = runEnd;
        double v = 0;
        if (text == "023" || !ReadNumber(text, v)) {
            f.Bad = true;
            continue;
        }
        f.Value = v;
        if (const Pos point = text.find('.'); point != kNone)
            f.Decimals = static_cast<int>(len - point - 1);
    }
}

}  // namespace vx::dump
