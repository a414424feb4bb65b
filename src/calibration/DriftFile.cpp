/*
 * Writes, checks, reads and names the drift page's five-line text files. DriftFileText produces
 * the layout that DriftLayoutError accepts, and ReadDriftFile reads it back over an existing
 * table. Empty fields, written for values that show as zero, therefore come back as 0. Lines are
 * split on ";" only, and numbers go through ParseNumber both when checking and when reading.
 */
#include "calibration/DriftFile.h"

#include <charconv>
#include <vector>

#include "calibration/CalFiles.h"
#include "calibration/NumberText.h"
#include "calibration/TextLines.h"

namespace vx::cal {
namespace {

std::string Field(double v, int decimals) {
    std::string text = FixedText(v, decimals);
    // Example: 0.004 with 2 decimals shows as 0.00 and is written as an empty field.
    return ShowsZero(text) ? std::string() : text;
}

// At least one field always comes back: an empty line gives one empty field, "a;;b" gives three,
// and a trailing ";" adds an empty last one.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t semicolon = line.find(';', start);
        fields.push_back(line.substr(start, semicolon - start));
        if (semicolon == std::string_view::npos)
            return fields;
        start = semicolon + 1;
    }
}

double FieldValue(std::string_view text) {
    // An empty or unparsable field reads as 0, not as a signal to keep the current value.
    return ParseNumber(text).value_or(0.0);
}

}  // namespace

std::string DriftLayoutError(std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    // Trailing blank lines are dropped, so a final line end or extra empty lines do not count as a
    // sixth line.
    while (!lines.empty() && Trim(lines.back()).empty())
        lines.pop_back();
    constexpr std::size_t kLines = 2 + kDriftRows;
    if (lines.size() > kLines)
        return "line " + std::to_string(kLines + 1) + " is one too many: a drift file has " +
               std::to_string(kLines) + " lines";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = "line " + std::to_string(i + 1);
        const char* what = i == 0   ? " is not the level temperatures of a drift file "
                                      "(\";\" and up to nine numbers)"
                           : i == 1 ? " is not the PT values of a drift file (\";\" and up to "
                                      "nine numbers)"
                                    : " is not a row of readings of a drift file (the row "
                                      "value, \";\" and up to nine numbers)";
        const std::vector<std::string_view> fields = Fields(lines[i]);
        if (fields.size() < 2 || fields.size() > 1 + kDriftLevels ||
            (i < 2 && !Trim(fields[0]).empty()))
            return line + what;
        for (const std::string_view f : fields)
            if (!Trim(f).empty() && !ParseNumber(f))
                return line + what;
    }
    // A short text is reported only after every line present has passed, so a bad line is named
    // first.
    if (lines.size() < kLines)
        return "the text ends after line " + std::to_string(lines.size()) + ": a drift file has " +
               std::to_string(kLines) + " lines";
    return {};
}

std::string DriftFileText(const DriftTable& table) {
    std::string out;
    for (double t : table.LevelTemperatures)
        out += ";" + Field(t, 1);
    out += "\r\n";
    for (double pt : table.Pt)
        out += ";" + Field(pt, 2);
    out += "\r\n";
    for (int row = 0; row < kDriftRows; ++row) {
        out += Field(table.RowValues[row], 0);
        for (double reading : table.Readings[row])
            out += ";" + Field(reading, 0);
        out += "\r\n";
    }
    return out;
}

DriftTable ReadDriftFile(std::string_view text, const DriftTable& current) {
    DriftTable table = current;
    const std::vector<std::string_view> lines = SplitLines(text);
    // Lines past the fifth are ignored.
    for (std::size_t i = 0; i < lines.size() && i < 5; ++i) {
        const std::vector<std::string_view> fields = Fields(lines[i]);
        // Lines 1 and 2 start with an empty field; lines 3-5 with the row value.
        if (i >= 2 && !fields.empty())
            table.RowValues[i - 2] = FieldValue(fields[0]);
        // Fields past the ninth value are ignored, and fields a line lacks keep their values from
        // current.
        for (std::size_t f = 1; f < fields.size() && f <= kDriftLevels; ++f) {
            const double v = FieldValue(fields[f]);
            if (i == 0)
                table.LevelTemperatures[f - 1] = v;
            else if (i == 1)
                table.Pt[f - 1] = v;
            else
                table.Readings[i - 2][f - 1] = v;
        }
    }
    return table;
}

std::optional<int> InstrumentFromDriftFileName(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    // Both separators are handled, so either path style reduces to the bare file name.
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const std::string_view prefix = kDriftFilePrefix;
    const std::size_t at = fileName.find(prefix);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = fileName.substr(at + prefix.size());
    // Example: "InstDrift_12_a.txt" leaves "12" and gives 12. "InstDrift_7.txt" leaves "7.txt",
    // which from_chars does not consume fully, so no number is returned.
    rest = rest.substr(0, rest.find('_'));
    int n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    if (ec != std::errc() || end != rest.data() + rest.size() || n <= 0)
        return std::nullopt;
    return n;
}

}  // namespace vx::cal
