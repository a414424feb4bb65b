// The drift page: readings of three reference rows (nominal 51, 82 and 221)
// at nine bath temperatures, with the reference temperature "PT" measured
// at each, give for the low or the high temperature group a drift fit and a
// distribution fit of the first and of the third row. 0 means no value.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calibration/FitModels.h"

namespace vx::cal {

inline constexpr int kDriftLevels = 9;
inline constexpr int kDriftRows = 3;
inline constexpr int kDriftReferenceLevel = 4;  // 20 degC
inline constexpr std::array<double, kDriftLevels> kDriftLevelTemperatures = {0.5, 5,  10, 15, 20,
                                                                             24,  28, 32, 36};
inline constexpr std::array<double, kDriftRows> kDriftRowValues = {51, 82, 221};

enum class DriftGroup { Low, High };

// The five levels of a group, reference level first: Low 4, 3, 2, 1, 0;
// High 4, 5, 6, 7, 8.
std::array<int, 5> SelectedLevels(DriftGroup group);

struct DriftTable {
    std::array<double, kDriftLevels> LevelTemperatures = kDriftLevelTemperatures;
    std::array<double, kDriftRows> RowValues = kDriftRowValues;
    std::array<double, kDriftLevels> Pt{};
    std::array<std::array<double, kDriftLevels>, kDriftRows> Readings{};
};

// A quadratic A + B x + C x^2 through or fitted to its points.
struct QuadraticFit {
    std::vector<std::pair<double, double>> Points;
    // A, B, C; none when the fit could not be made (-999 each after a
    // singular exact solve).
    std::optional<std::array<double, 3>> Coefficients;
    double R2 = 0;  // drift fits only
};

struct DriftRowFits {
    QuadraticFit Drift;         // y = reading at reference - reading, x = PT
    QuadraticFit Distribution;  // through the three rows, normalised by this row's drift
};

struct DriftFits {
    DriftRowFits High;  // first row: "High reading "
    DriftRowFits Low;   // third row: "Low reading"
};

// The drift and distribution fits of one row (0..2) for a group.
DriftRowFits CalcDriftRow(const DriftTable& table, DriftGroup group, int row);
// "Calc": the fits of the first and third rows.
DriftFits CalcDrift(const DriftTable& table, DriftGroup group);

// Coefficient labels: drift "LA", "LB", "LC" (Low) or "HA", "HB", "HC";
// distribution "Z1", "Z2", "Z3" or "H1", "H2", "H3".
std::array<const char*, 3> DriftLabels(DriftGroup group);
std::array<const char*, 3> DistributionLabels(DriftGroup group);

// The write of the drift page: the distribution labels then the drift
// labels, with A, B, C of the distribution fit and then of the drift fit of
// the chosen row, as coefficient texts. Nothing when either fit has no
// coefficients.
std::optional<std::vector<std::pair<std::string, std::string>>> DriftWriteList(
    DriftGroup group, const DriftRowFits& fits);

// Graph titles: "Lav temperaturserie" / "Høy temperaturserie" + " - " + the
// fit's name ("Maxdrift lav", "Fordeling lav" for the first row,
// "Maxdrift høy", "Fordeling høy" for the third).
std::string DriftGraphTitle(DriftGroup group, bool firstRow, bool distribution);
// "R2=" + r^2 with 3 significant digits in exponent notation.
std::string DriftGraphR2Line(const QuadraticFit& fit);

// The graph of a fit: its curve A + B x + C x^2 at `samples` x evenly over
// the points' x range widened by 10 % on each side, and the label of each
// point, the fitted value minus y with 4 decimals. Empty without
// coefficients or points.
struct DriftGraph {
    std::vector<std::pair<double, double>> Curve;
    std::vector<std::string> PointLabels;
};
DriftGraph DriftGraphOf(const QuadraticFit& fit, int samples = 4097);

}  // namespace vx::cal
