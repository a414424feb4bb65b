/*
 * Parses text into rows of numbers, one row per line that holds any numbers. SplitLines gives the
 * lines, a scan cuts each line into words at blanks, tabs, commas and semicolons, and ToNumber
 * converts each word. A line yields either a row, stored with its 1-based line number, or exactly
 * one error message. Rows and LineNumbers are only appended together, so index i in one matches
 * index i in the other.
 */
#include "calibration/NumberRows.h"

#include <charconv>

#include "calibration/TextLines.h"

namespace vx::cal {
namespace {

bool Separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';';
}

// A number in "." notation: sign, digits with at most one ".", exponent.
bool ToNumber(std::string_view word, double& v) {
    // The sign is taken off before from_chars and put back from word[0] afterwards. Example:
    // "-1.5" leaves "1.5", which parses to 1.5 and becomes -1.5. A second sign, as in "+-5", fails
    // the first-character check.
    std::string_view digits = word;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-'))
        digits.remove_prefix(1);
    // Requiring a digit or "." first keeps from_chars from accepting "inf", "nan" or other
    // non-numeric forms.
    if (digits.empty() || !(digits[0] == '.' || (digits[0] >= '0' && digits[0] <= '9')))
        return false;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v,
                                           std::chars_format::general);
    // The whole word must be consumed, so "1.5x" is rejected rather than read as 1.5.
    if (ec != std::errc() || end != digits.data() + digits.size())
        return false;
    if (word[0] == '-')
        v = -v;
    return true;
}

}  // namespace

NumberRows ParseNumberRows(std::string_view text, std::size_t columns) {
    NumberRows rows;
    int lineNo = 0;
    for (std::string_view line : SplitLines(text)) {
        ++lineNo;
        std::vector<double> values;
        std::string error;
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && Separator(line[i]))
                ++i;
            // Only a "#" before the first number ends the line; after a number, "#..." is read as
            // a word and fails ToNumber.
            if (i >= line.size() || (line[i] == '#' && values.empty()))
                break;
            std::size_t end = i;
            while (end < line.size() && !Separator(line[end]))
                ++end;
            const std::string_view word = line.substr(i, end - i);
            double v = 0;
            if (!ToNumber(word, v)) {
                // At most 40 characters of the bad word go into the message, and the rest of the
                // line is not scanned.
                error = "line " + std::to_string(lineNo) + ": '" + std::string(word.substr(0, 40)) +
                        "' is not a number";
                break;
            }
            values.push_back(v);
            i = end;
        }
        // Blank lines and comment-only lines add neither a row nor an error.
        if (error.empty() && values.empty())
            continue;
        // The count check runs only when every word parsed, so each line gets at most one error.
        if (error.empty() && columns != 0 && values.size() != columns)
            error = "line " + std::to_string(lineNo) + ": " + std::to_string(columns) +
                    " values expected, " + std::to_string(values.size()) + " found";
        if (!error.empty()) {
            rows.Errors.push_back(std::move(error));
            continue;
        }
        rows.Rows.push_back(std::move(values));
        rows.LineNumbers.push_back(lineNo);
    }
    return rows;
}

}  // namespace vx::cal
