/*
 * Builds the printed report lines of the two calibration pages: a heading block of title,
 * instrument, points and coefficients ending with an empty line, and one line per test.
 */
#include "calibration/CalReports.h"

#include "calibration/NumberText.h"

namespace vx::cal {

std::vector<std::string> TemperatureReportHeading(std::string_view instrument,
                                                  const PointTable& reportPoints,
                                                  bool fourCoefficients, const Coefficients& c) {
    std::vector<std::string> lines = {"Temperature calibration from RAW data.", "",
                                      "Instrument number:" + std::string(instrument), ""};
    // Exactly three point lines are always printed; a missing point uses a default CalPoint, whose
    // NaN cells are formatted as they stand.
    for (std::size_t i = 0; i < 3; ++i) {
        const CalPoint p = i < reportPoints.size() ? reportPoints[i] : CalPoint{};
        const std::string k = std::to_string(i + 1);
        lines.push_back("R" + k + " = " + FixedText(p.Raw, 6, 1) + "  T" + k + "= " +
                        FixedText(p.Ref, 5, 2));
    }
    const char* names[] = {"A = ", "B = ", "C = ", "D = "};
    for (int i = 0; i < (fourCoefficients ? 4 : 3); ++i)
        lines.push_back(names[i] + CoefficientField(c[i]));
    lines.emplace_back();
    return lines;
}

std::string TemperatureReportTest(std::string_view rText, std::string_view tText) {
    return "R = " + std::string(rText) + "  T = " + std::string(tText);
}

std::vector<std::string> ConductivityReportHeading(std::string_view instrument,
                                                   const PointTable& table, const Coefficients& c) {
    std::vector<std::string> lines = {"Conductivity calibration from RAW data.", "",
                                      "Instrument number:" + std::string(instrument), ""};
    const PointTable valid = ValidPoints(table);
    // Only valid points are printed, at most four, with no padding when there are fewer.
    for (std::size_t i = 0; i < 4 && i < valid.size(); ++i) {
        const CalPoint p = valid[i];
        const std::string k = std::to_string(i + 1);
        lines.push_back("N" + k + " = " + FixedText(p.Raw, 6, 1) + "  C" + k + "= " +
                        FixedText(p.Ref, 6, 10));
    }
    const char* names[] = {"G = ", "H = ", "I = ", "J = "};
    // All four conductivity coefficients print whatever the formula, while the temperature heading
    // prints D only with four coefficients.
    for (int i = 0; i < 4; ++i)
        lines.push_back(names[i] + CoefficientField(c[i]));
    lines.emplace_back();
    return lines;
}

// N and C are formatted as in the heading's point lines, so test lines match them.
std::string ConductivityReportTest(double n, double c) {
    return "N = " + FixedText(n, 6, 1) + "  C = " + FixedText(c, 6, 10);
}

}  // namespace vx::cal
