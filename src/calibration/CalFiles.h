// The instrument calibration files of the temperature and conductivity
// pages ("InstCalT_..." and "InstCalC_..."): text with CR LF lines holding
// the instrument number, the options, the points and the coefficients.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calibration/CalPoints.h"
#include "calibration/ConductivityCal.h"
#include "calibration/TemperatureCal.h"

namespace vx::cal {

inline constexpr const char* kTempFilePrefix = "InstCalT_";
inline constexpr const char* kCondFilePrefix = "InstCalC_";
inline constexpr const char* kDriftFilePrefix = "InstDrift_";
// Rows a file may fill; row numbers beyond are not read.
inline constexpr int kMaxTableRows = 1000;

// A wall-clock time as the file names and the day log write it.
struct CalTime {
    int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

// prefix + instrument + "_" + "yyyymmdd_hhnnss" + ".txt".
std::string CalFileName(std::string_view prefix, std::string_view instrument, const CalTime& t);

// The question before an existing file is overwritten:
// File "NAME" exists. Overwrite?
std::string OverwriteQuestion(std::string_view fileName);

// The open dialog's filter: "This instrument|{prefix}{inst}_*.txt|All
// instruments|{prefix}*.txt|Text file|*.txt|All files|*.*".
std::string CalFileFilter(std::string_view prefix, std::string_view instrument);

// How the tables show their cells: R with 3 decimals and T with 5; N and C
// with 10 (as the readouts fill them).
std::string TempRawText(double r);
std::string TempRefText(double t);
std::string CondCellText(double v);

std::string TemperatureFileText(std::string_view instrument, const TemperatureOptions& options,
                                const PointTable& table, const Coefficients& coefficients);

std::string ConductivityFileText(std::string_view instrument, CondFormula formula,
                                 const PointTable& table, const Coefficients& coefficients);

struct TemperatureFileContents {
    std::optional<std::string> Instrument;  // from a first line with "Instr:"
    TemperatureOptions Options;             // the current options, changed by the file's
    PointTable Table;
};

struct ConductivityFileContents {
    std::optional<std::string> Instrument;
    CondFormula Formula = CondFormula::Linear;  // the current formula unless the file names one
    PointTable Table;
};

// Reading never fails: what the text holds up to the first line that is
// not understood is taken (the table starts empty; options and formula
// keep their current values unless the file has them).
TemperatureFileContents ReadTemperatureFile(std::string_view text,
                                            const TemperatureOptions& current);
ConductivityFileContents ReadConductivityFile(std::string_view text, CondFormula current);

// True when a text starts like an instrument calibration file.
bool LooksLikeCalFile(std::string_view text);

}  // namespace vx::cal
