// Fletcher's variable-metric minimiser with difference gradients, as the
// calibrations call it: it adjusts the first coefficients of a model so
// that the objective of a FitContext becomes as small as it can.
#pragma once

#include "calibration/FitContext.h"

namespace vx::cal {

enum MinimiserExit : int {
    kExitNothingToAdjust = 0,  // fewer than one or more than four coefficients
    kExitConverged = 1,        // no step of at least accuracy * scale improves F
    kExitNotDownhill = 2,      // the search direction is not downhill (rounding)
    kExitEvaluationLimit = 3,  // the evaluation limit was reached
};

inline constexpr int kMaxEvaluations = 20000;

struct MinimiserSettings {
    // Difference step and accuracy, relative to the scale of each
    // coefficient (the absolute start value, 1 for a start value of 0).
    double Step = 5e-6;
    double Accuracy = 0.005;
};

struct MinimiseResult {
    double Value = 0;     // the objective at the result
    int Evaluations = 0;  // objective evaluations used
    int ExitCode = kExitNothingToAdjust;
};

// Minimises ctx.Objective over the first `coefficientCount` coefficients of
// `p` (in: start values, out: the result; the others are set to 0), using
// the first `pointCount` points. At most `evaluationLimit` evaluations (at
// least one, the start point, is always made). Resets ctx.Evaluations.
MinimiseResult Minimise(FitContext& ctx, Coefficients& p, int pointCount, int coefficientCount,
                        int evaluationLimit = kMaxEvaluations,
                        const MinimiserSettings& settings = {});

}  // namespace vx::cal
