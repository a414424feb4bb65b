/*
 * Formats numbers with "." as the decimal point by handing them to AppendFixed, then pads them
 * with blanks or zeros. AppendFixedText notes where its number starts in `out`, so the padding
 * goes in front of that number only. DegreesMinutesText rounds the angle once, splits it into
 * degrees and minutes, and zero-pads each part.
 */
#include "text/FixedText.h"

#include <cmath>

#include "text/ExportFormat.h"

namespace vx {

std::string FixedText(double value, int decimals, int width) {
    std::string text;
    AppendFixedText(text, value, decimals, width);
    return text;
}

void AppendFixedText(std::string& out, double value, int decimals, int width) {
    // Width counts only the appended number: 1.5 with 2 decimals and width 7 after "x," gives "x,
    // 1.50".
    const std::size_t start = out.size();
    AppendFixed(out, value, decimals, '.');
    const std::size_t n = out.size() - start;
    if (static_cast<int>(n) < width)
        out.insert(start, static_cast<std::size_t>(width) - n, ' ');
}

std::string DegreesMinutesText(double degrees, int degreeDigits, int minuteDecimals) {
    double scale = 1;
    for (int i = 0; i < minuteDecimals; ++i)
        scale *= 10;
    // Whole units of the last minute decimal, rounded once: 59.999 minutes
    // become the next degree rather than "60.00".
    const long long units = std::llround(std::fabs(degrees) * 60.0 * scale);
    // With 2 minute decimals the scale is 100, so a degree is 6000 units: 60.39133 gives 362348
    // units, which is 60 degrees and 2348 units, or 23.48 minutes, written as "6023.48".
    const long long perDegree = static_cast<long long>(60 * scale);
    const long long whole = units / perDegree;
    const double minutes = static_cast<double>(units % perDegree) / scale;

    std::string text = std::to_string(whole);
    if (static_cast<int>(text.size()) < degreeDigits)
        text.insert(0, static_cast<std::size_t>(degreeDigits) - text.size(), '0');
    std::string m = FixedText(minutes, minuteDecimals);
    // Two minute digits, the point and the decimals, so 5.2 minutes with 2 decimals is padded from
    // "5.20" to "05.20".
    const std::size_t minuteWidth =
        static_cast<std::size_t>(minuteDecimals > 0 ? 3 + minuteDecimals : 2);
    if (m.size() < minuteWidth)
        m.insert(0, minuteWidth - m.size(), '0');
    return text + m;
}

}  // namespace vx
