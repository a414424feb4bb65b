/*
 * Converts doubles to text and back without the C locale, using std::to_chars and std::from_chars.
 * ExponentText underlies CoefficientText, which CoefficientField wraps to give an empty field for
 * kNoValue. FixedText writes fixed notation, uses ShowsZero to drop the "-" from negatives that
 * round to zero, and its width overload pads the result on the left. ParseNumber trims the text,
 * takes off the sign, maps "," to "." and accepts the text only when from_chars consumes all of
 * it.
 */
#include "calibration/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace vx::cal {

std::string ExponentText(double x, int significant) {
    if (!std::isfinite(x) || significant < 1 || significant > 17)
        return {};
    // -0 compares equal to 0, so this assignment clears the sign bit. Without it the output would
    // be "-0.000E+00".
    if (x == 0)
        x = 0;  // -0 becomes 0
    std::array<char, 64> buf{};
    // With `significant - 1` digits after the point and one before it, significant = 4 gives
    // "1.234e-03" for 0.001234, before the letter is changed.
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x,
                                         std::chars_format::scientific, significant - 1);
    if (ec != std::errc())
        return {};
    std::string text(buf.data(), end);
    // to_chars writes "e-05" and "e+300": the exponent already has two or
    // more digits, only the letter changes.
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

std::string CoefficientText(double x) {
    std::string text = ExponentText(x, 11);
    // Negative texts already start with "-", and an empty result stays empty.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        text.insert(text.begin(), '+');
    return text;
}

std::string CoefficientField(double x) {
    // The comparison is exact: only a value of exactly -999 gives an empty field, and -999.0000001
    // is printed.
    return x == kNoValue ? std::string() : CoefficientText(x);
}

std::string FixedText(double x, int decimals) {
    if (!std::isfinite(x) || decimals < 0 || decimals > 30)
        return {};
    // Enough for the largest double in fixed notation with its decimals.
    std::array<char, 360> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return {};
    std::string text(buf.data(), end);
    // Example: -0.004 with 2 decimals gives "-0.00", which becomes "0.00". A successful to_chars
    // always writes at least one character, so text[0] exists.
    if (text[0] == '-' && ShowsZero(text))
        text.erase(text.begin());
    return text;
}

std::string FixedText(double x, int width, int decimals) {
    std::string text = FixedText(x, decimals);
    // A text already wider than `width` is kept whole and not cut.
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

bool ShowsZero(std::string_view fixedText) {
    bool digit = false;
    for (char c : fixedText) {
        // A "0" must appear, so "", "." or "-" alone does not count as zero.
        if (c == '0')
            digit = true;
        else if (c != '.' && c != '-' && c != '+' && c != ' ')
            return false;
    }
    return digit;
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    // After this bound and the sign removal, at most 400 characters remain, which fits the
    // 401-byte buffer.
    if (text.size() > 400)
        return std::nullopt;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf", "nan" and hex forms: only digits and
    // a separator may start a number here.
    if (text.empty() || !(text.front() == '.' || text.front() == ',' ||
                          (text.front() >= '0' && text.front() <= '9')))
        return std::nullopt;
    std::array<char, 401> buf{};
    std::size_t n = 0;
    for (char c : text)
        buf[n++] = c == ',' ? '.' : c;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(buf.data(), buf.data() + n, value, std::chars_format::general);
    if (ec != std::errc() || end != buf.data() + n)
        return std::nullopt;
    return negative ? -value : value;
}

}  // namespace vx::cal
