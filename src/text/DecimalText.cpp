/*
 * Parses decimal numbers as they are typed, taking either a point or a comma as the decimal
 * separator.
 */
#include "text/DecimalText.h"

#include <charconv>
#include <string>

namespace vx {

std::string_view TrimmedBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

std::optional<double> ParseDecimal(std::string_view t) {
    t = TrimmedBlanks(t);
    std::string text(t);
    bool point = false, digit = false;
    // A sign counts only in the first place, and the one separator is rewritten as ".", so "-3,5"
    // reaches from_chars as "-3.5".
    for (std::size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        if ((c == '+' || c == '-') && i == 0)
            continue;
        if (c == ',' || c == '.') {
            if (point)
                return std::nullopt;
            point = true;
            c = '.';
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    // A leading "+" is skipped because from_chars does not accept one; a lone sign has already
    // failed the digit check.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    double v = 0;
    const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

}  // namespace vx
