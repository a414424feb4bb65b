// The day log of the calibration pages: "Cal_T_yyyymmdd.txt" or
// "Cal_C_yyyymmdd.txt" in the program's data folder, appended to with the
// points and coefficients of each calibration (tab-separated, CR LF).
#pragma once

#include <string>
#include <string_view>

#include "calibration/CalFiles.h"

namespace vx::cal {

enum class CalKind { Temperature, Conductivity };

std::string DayLogName(CalKind kind, const CalTime& t);

// The first line of a new day log.
std::string DayLogHeader(CalKind kind);

// The lines one calibration appends: one per valid point (instrument, "0"
// when empty; date; time; raw and reference value), then the coefficients:
// a line "\tLn\tA\tB\tC(\tD)" for the temperature page; for conductivity
// the formula code and its coefficients appended to the last point line.
// Nothing without valid points.
std::string TemperatureDayLines(std::string_view instrument, const CalTime& t,
                                const PointTable& table, bool fourCoefficients,
                                const Coefficients& c);
std::string ConductivityDayLines(std::string_view instrument, const CalTime& t,
                                 const PointTable& table, CondFormula formula,
                                 const Coefficients& c);

// The message shown after saving.
std::string DayLogSavedMessage(std::string_view path);

}  // namespace vx::cal
