/*
 * Builds the names, the header and the appended text of the tab-separated day logs. Both
 * calibration kinds share PointLines for the per-point lines. They differ only in where the
 * coefficients go: on a separate "Ln" line for temperature, and at the end of the last point line
 * for conductivity.
 */
#include "calibration/DayLog.h"

#include <cstdio>

namespace vx::cal {
namespace {

std::string DateTimeFields(const CalTime& t) {
    char buf[48];
    // Each value is reduced modulo its field width, so no field prints more digits than its format
    // allows and the text stays within the buffer.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d\t%02d:%02d:%02d", t.Year % 10000, t.Month % 100,
                  t.Day % 100, t.Hour % 100, t.Minute % 100, t.Second % 100);
    return buf;
}

std::string PointLines(std::string_view instrument, const CalTime& t, const PointTable& table,
                       int rawDecimals) {
    // The prefix is built once, so every line of one calibration carries the same instrument and
    // time stamp.
    const std::string prefix = (instrument.empty() ? std::string("0") : std::string(instrument)) +
                               "\t" + DateTimeFields(t) + "\t";
    std::string out;
    for (const CalPoint& p : ValidPoints(table))
        out += prefix + FixedText(p.Raw, rawDecimals) + "\t" + FixedText(p.Ref, 6) + "\r\n";
    return out;
}

}  // namespace

std::string DayLogName(CalKind kind, const CalTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "Cal_%c_%04d%02d%02d.txt",
                  kind == CalKind::Temperature ? 'T' : 'C', t.Year % 10000, t.Month % 100,
                  t.Day % 100);
    return buf;
}

std::string DayLogHeader(CalKind kind) {
    return std::string("Instrument\tDate\tTime\tN\t") + (kind == CalKind::Temperature ? "T" : "C") +
           "\tFormula\tCa\tCb\tCc\tCd\r\n";
}

std::string TemperatureDayLines(std::string_view instrument, const CalTime& t,
                                const PointTable& table, bool fourCoefficients,
                                const Coefficients& c) {
    std::string out = PointLines(instrument, t, table, 3);
    // No valid points means no coefficient line either, so nothing is appended.
    if (out.empty())
        return out;
    out += "\tLn";
    for (int i = 0; i < (fourCoefficients ? 4 : 3); ++i)
        out += "\t" + CoefficientField(c[i]);
    out += "\r\n";
    return out;
}

std::string ConductivityDayLines(std::string_view instrument, const CalTime& t,
                                 const PointTable& table, CondFormula formula,
                                 const Coefficients& c) {
    std::string out = PointLines(instrument, t, table, 1);
    std::string tail = std::string("\t") + InfoOf(formula).Code;
    for (int i = 0; i < InfoOf(formula).CoefficientCount; ++i)
        tail += "\t" + CoefficientField(c[i]);
    if (!out.empty())
        out.insert(out.size() - 2, tail);  // before the last line end
    return out;
}

std::string DayLogSavedMessage(std::string_view path) {
    return "Calibration data saved to:\r\n" + std::string(path);
}

}  // namespace vx::cal
