// Ordering and repair of a circular memory read.
//
// Positions are 0-based here (the instruments count columns from 1). The
// repair of the split measurement is written for the instrument behaviour
// the join rules were made for: the character at the wrap is lost, so the two halves of the
// split measurement are one character short of a line. Choices made where
// the rules are silent or cannot be followed literally:
// - Halves that together are at least a line long (no character lost, as
//   the simulator writes them) are simply joined: "longer than a line" is
//   read as "not shorter than a line".
// - "First line with T" means the first line reaches back to the template's
//   T column (aligned by the line end), not that it holds a "T" anywhere:
//   the tail of a line holds the "T" of "OT" too. "Last line with T": its
//   character at the T column is "T".
// - The rebuilt measurement number is zero-padded when the template's
//   numbers are (the instrument writes "N0001"), else blank-padded.
// - The pressure rebuild keeps the rest of the first line after the
//   template's pressure field. When the lost character lies after the
//   pressure field (the rule assumes lines that end with it), the
//   halves are joined as they are instead of replacing a pressure that was
//   read with an average.
// - A rebuild whose inputs are missing (no "P" in the first line, no
//   readable neighbour number) joins the halves as they are.
#include "link/PrefetchOrder.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "link/DumpGrammar.h"

namespace vx::dump {
namespace {

using Pos = std::size_t;
constexpr Pos kNone = std::string::npos;

struct Template {
    Pos t = 0, p = 0, dot1 = 0, dot2 = 0, len = 0;
    Pos pEnd = 0;  // one past the last digit of the pressure value
    bool spaceAfterP = false;
    bool zeroPad = false;  // the numbers are written with leading zeros
};

struct Layout {
    Pos t = kNone, p = kNone, dot1 = kNone, dot2 = kNone;
};

Layout LayoutOf(const std::string& line) {
    Layout l;
    l.t = line.find('T');
    l.p = line.find('P');
    l.dot1 = line.find('.');
    if (l.dot1 != kNone)
        l.dot2 = line.find('.', l.dot1 + 1);
    return l;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Step 1: the first two consecutive "N" lines of equal layout. A layout
// must hold the number, "T", a point, "P" and a point, in that order.
std::optional<Template> FindTemplate(const std::vector<std::string>& lines) {
    for (Pos k = 0; k + 1 < lines.size(); ++k) {
        const std::string& a = lines[k];
        const std::string& b = lines[k + 1];
        if (a.empty() || b.empty() || a[0] != 'N' || b[0] != 'N' || a.size() != b.size())
            continue;
        const Layout la = LayoutOf(a);
        const Layout lb = LayoutOf(b);
        if (la.t != lb.t || la.p != lb.p || la.dot1 != lb.dot1 || la.dot2 != lb.dot2)
            continue;
        if (la.dot2 == kNone || la.p == kNone || la.t == kNone || la.t < 2 || la.t > la.dot1 ||
            la.dot1 > la.p || la.p > la.dot2)
            continue;
        Template t;
        t.t = la.t;
        t.p = la.p;
        t.dot1 = la.dot1;
        t.dot2 = la.dot2;
        t.len = a.size();
        t.spaceAfterP = t.p + 1 < a.size() && a[t.p + 1] == ' ';
        t.pEnd = t.dot2 + 1;
        while (t.pEnd < a.size() && a[t.pEnd] >= '0' && a[t.pEnd] <= '9')
            ++t.pEnd;
        t.zeroPad = a[1] == '0' || b[1] == '0';
        return t;
    }
    return std::nullopt;
}

// A whole number read from `text` (trimmed).
std::optional<int> WholeOf(std::string_view text) {
    text = Trim(text);
    double v = 0;
    if (!ReadNumber(text, v) || v < -2147483648.0 || v > 2147483647.0 ||
        v != static_cast<double>(static_cast<long long>(v)))
        return std::nullopt;
    return static_cast<int>(v);
}

// The measurement number of an "N" line: characters 2 up to the T column
// (the template's, else the line's own first "T"), trimmed.
std::optional<int> NumberOf(const std::string& line, const std::optional<Template>& tmpl) {
    if (line.empty() || line[0] != 'N')
        return std::nullopt;
    const Pos tcol = tmpl ? tmpl->t : line.find('T');
    const Pos end = std::min(tcol, line.size());
    return WholeOf(std::string_view(line).substr(1, end - 1));
}

// The value between two columns of a neighbour line, when it reads.
std::optional<double> FieldOf(const std::string& line, Pos from, Pos to) {
    if (from >= line.size() || to <= from)
        return std::nullopt;
    double v = 0;
    if (!ReadNumber(Trim(std::string_view(line).substr(from, to - from)), v))
        return std::nullopt;
    return v;
}

std::string RightAligned(std::string text, Pos width, char pad = ' ') {
    if (text.size() < width) {
        const Pos at = (pad == '0' && !text.empty() && text[0] == '-') ? 1 : 0;
        text.insert(at, width - text.size(), pad);
    }
    return text;
}

// The average of two neighbour fields with 3 decimals right-aligned in
// `width`, or "023" (a value the data line reads as an error).
std::string AverageText(std::optional<double> a, std::optional<double> b, Pos width) {
    if (!a || !b)
        return RightAligned("023", width);
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, (*a + *b) / 2.0, std::chars_format::fixed, 3);
    if (res.ec != std::errc())
        return RightAligned("023", width);
    return RightAligned(std::string(buf, res.ptr), width);
}

// `line` through column `through`, padded with blanks when it is shorter.
std::string Through(const std::string& line, Pos through) {
    std::string s = line.substr(0, std::min(line.size(), through + 1));
    s.resize(through + 1, ' ');
    return s;
}

// Step 2: mends the halves of the split measurement (last and first line).
void Repair(std::vector<std::string>& lines, const Template& tm) {
    const Pos n = lines.size();
    if (n <= 5)
        return;
    std::string& first = lines.front();
    const std::string last = lines.back();
    if (last.size() == tm.len && last[0] == 'N') {
        if (first.empty() || first[0] != 'N')
            first.insert(0, 1, 'N');
        return;
    }
    lines.pop_back();
    if (last.size() + first.size() >= tm.len) {
        first = last + first;
        return;
    }
    const Pos s = last.size();
    const Pos offset = tm.len - first.size();  // > s: the first line's column 0
    const bool lastHasT = s > tm.t && last[tm.t] == 'T';
    const bool firstHasT = tm.t >= offset && first[tm.t - offset] == 'T';
    if (!firstHasT && lastHasT) {
        if (s == tm.dot1 || s == tm.dot2) {
            first = last + "." + first;
        } else if (s + 1 < tm.p) {
            // The temperature field lost a character: the neighbours' average.
            const Pos pFirst = first.find('P');
            if (pFirst == kNone) {
                first = last + first;
                return;
            }
            const std::string value = AverageText(FieldOf(lines[n - 2], tm.t + 1, tm.p),
                                                  FieldOf(lines[1], tm.t + 1, tm.p), 6);
            first = Through(last, tm.t + 1) + value + " " + first.substr(pFirst);
        } else if (s + 1 == tm.p) {
            first = last + " " + first;
        } else if (s == tm.p) {
            first = last + "P" + first;
        } else if (tm.spaceAfterP && s == tm.p + 1) {
            first = last + " " + first;
        } else if (s < tm.pEnd) {
            // The pressure field lost a character: the neighbours' average.
            const std::string value = AverageText(FieldOf(lines[n - 2], tm.p + 1, tm.pEnd),
                                                  FieldOf(lines[1], tm.p + 1, tm.pEnd), 8);
            const Pos rest = tm.pEnd > offset ? tm.pEnd - offset : 0;
            first = Through(last, tm.p + 1) + value + first.substr(std::min(rest, first.size()));
        } else {
            first = last + first;
        }
        return;
    }
    if (!firstHasT) {
        first = last + "T" + first;
        return;
    }
    // The measurement number is damaged: from the neighbours.
    std::optional<int> number;
    if (const std::optional<int> before = NumberOf(lines[n - 2], tm);
        before && *before < 2147483647)
        number = *before + 1;
    else if (const std::optional<int> after = NumberOf(lines[1], tm); after && *after > -2147483647)
        number = *after - 1;
    if (!number) {
        first = last + first;
        return;
    }
    const Pos width = tm.t - 2;
    first = "N" + RightAligned(std::to_string(*number), width, tm.zeroPad ? '0' : ' ') + " " +
            first.substr(tm.t - offset);
}

}  // namespace

PrefetchOrder OrderPrefetch(std::vector<std::string> lines, int memoryStart) {
    PrefetchOrder out;
    const std::optional<Template> tmpl = FindTemplate(lines);
    if (tmpl)
        Repair(lines, *tmpl);
    // Step 3: the wrap point.
    std::optional<int> largest;
    Pos wrap = kNone;
    for (Pos k = 0; k < lines.size(); ++k) {
        const std::optional<int> number = NumberOf(lines[k], tmpl);
        if (!number)
            continue;
        if (largest && *number < *largest) {
            wrap = k;
            out.FirstNumber = *number;
            break;
        }
        largest = largest ? std::max(*largest, *number) : *number;
    }
    // Step 5: from the wrap point to the end, then the lines before it.
    if (wrap == kNone) {
        out.FirstNumber = memoryStart;
        out.Lines = std::move(lines);
        return out;
    }
    out.Wrapped = true;
    std::rotate(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(wrap), lines.end());
    out.Lines = std::move(lines);
    return out;
}

}  // namespace vx::dump
