/*
 * Converts the scaling dialog's numbers to and from text. FixedText formats with printf and swaps
 * in the chosen separator. NumberOfText trims blanks, turns a comma into a point and parses with
 * from_chars, accepting the text only when it is consumed whole.
 */
#include "graphs/ScaleText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vx {

std::string FixedText(double value, int decimals, char separator) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    // snprintf keeps the sign of a negative value that rounds to zero: -0.04 with one decimal
    // gives "-0.0". The minus is dropped when only "-", "0" and "." remain.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    for (char& c : text)
        if (c == '.')
            c = separator;
    return text;
}

std::optional<double> NumberOfText(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty() || text.size() > 40)
        return std::nullopt;
    std::string s(text);
    for (char& c : s)
        if (c == ',')
            c = '.';
    // from_chars takes no leading plus, so a single "+" is skipped. "+-5" keeps its plus and then
    // fails to parse.
    std::size_t from = s[0] == '+' && s.size() > 1 && s[1] != '-' ? 1 : 0;
    double v = 0;
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data() + from, end, v, std::chars_format::general);
    // The ptr check rejects trailing text such as "12abc". isfinite rejects "inf" and "nan", which
    // from_chars accepts in general format.
    if (ec != std::errc() || ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace vx
