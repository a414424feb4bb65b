// The conductivity calibration: one of four formulas C(N) fitted to the
// valid points of the conductivity table (N the raw factor, C the reference
// conductivity).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "calibration/CalPoints.h"
#include "calibration/FitModels.h"
#include "calibration/NumberText.h"

namespace vx::cal {

enum class CondFormula : int {
    Cubic = 0,       // "a+bx+cx^2+dx^3"
    Quadratic = 1,   // "a+bx+cx^2"
    Reciprocal = 2,  // "1/(a+bx^2.5+c/x)"
    Linear = 3,      // "a+bx", chosen when the page opens
};

struct CondFormulaInfo {
    const char* Text;      // the choice list entry
    const char* FileName;  // name in the instrument calibration file
    const char* Code;      // name in the day file
    int MinimumPoints;
    int CoefficientCount;
};

const CondFormulaInfo& InfoOf(CondFormula f);
// The formula with that index 0..3.
std::optional<CondFormula> FormulaFromIndex(int index);

enum class CondMethod {
    None,          // too few valid points, or a singular exact solve
    ExactSolve,    // a polynomial through exactly its minimum of points
    LeastSquares,  // orthogonal-polynomial least squares
    Minimiser,     // the reciprocal formula
};

struct ConductivityResult {
    // a, b, c, d (A3..D3); -999 for no value; the formula's unused ones 0.
    Coefficients Values = {kNoValue, kNoValue, kNoValue, kNoValue};
    CondMethod Method = CondMethod::None;
    int ValidPoints = 0;
    // "1-r2:": 1 - adjusted r^2 (least squares) or 1 - r^2 of the fit
    // statistics (reciprocal formula).
    std::optional<double> OneMinusR2;
    // "P:": the standard error of a least-squares fit.
    std::optional<double> StandardError;
    int Evaluations = 0;  // "Ifn:", reciprocal formula
    int ExitCode = 0;     // "Iexit:", reciprocal formula
    double Ssq = 0;       // sum of squared misfits (graph title)

    bool HasCoefficients() const { return Values[0] != kNoValue; }
};

// "Calc" on the conductivity page. `start` holds the current a, b, c the
// reciprocal formula starts from; when they are not usable (no value, not
// finite or all 0) it starts from the linear least-squares fit of 1/C.
ConductivityResult CalcConductivity(const PointTable& table, CondFormula formula,
                                    const Coefficients& start = {0, 0, 0, 0});

// Start values for the reciprocal formula: 1/C = a + b N^2.5 + c/N by
// linear least squares over the valid points.
std::optional<Coefficients> ReciprocalStart(const PointTable& table);

// C(N) by the formula: NaN when N is not above 0, a coefficient in use has
// no value, or the formula fails.
double ConductivityValue(CondFormula formula, const Coefficients& c, double n);

// The conductivity test pad: C(N) fixed with 10 decimals, or "Error".
std::string ConductivityTestText(CondFormula formula, const Coefficients& c, double n);

// The four values the instrument gets for A3, B3, C3, D3: a, b, c, d for
// the cubic; a, b, c, 0 for the quadratic and reciprocal; a, b, 0, 0 for
// the linear formula.
Coefficients InstrumentValues(CondFormula formula, const Coefficients& c);

}  // namespace vx::cal
