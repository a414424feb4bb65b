// What a fit works on: the model, the calibration points (x the raw
// reading, y the reference value), the objective option, the Kelvin offset,
// the statistics of the last computation and the evaluation counter. The
// caller fills one before each fit; nothing is shared between contexts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "calibration/FitModels.h"

namespace vx::cal {

struct FitStatistics {
    double SumX = 0, SumX2 = 0, SumY = 0, SumY2 = 0, SumXY = 0;
    // SSE / (n - 2): none for two points or fewer.
    std::optional<double> ResidualVariance;
    // sqrt(s^2 / (sum x^2 - (sum x)^2 / n)): none without s^2 or when all x
    // are equal.
    std::optional<double> SlopeError;
    double R2 = 0;  // SSR / (SSR + SSE), 0 when that sum is not positive
};

class FitContext {
  public:
    int Model = kLinear;
    std::vector<double> X, Y;
    bool Logarithmic = false;  // objective: sum of squared ln(y / m)
    // The plain objective counts only points with y > 0 and model values
    // above 0 (as the logarithmic one must). Temperatures in degrees
    // Celsius go below 0: the thermistor fits clear this to count every
    // point with its true misfit.
    bool PositiveOnly = true;
    double Kelvin = kKelvin;
    FitStatistics Statistics;
    // Objective evaluations since the last fit started; stops at INT32_MAX.
    std::int32_t Evaluations = 0;

    int PointCount() const;
    double Evaluate(const Coefficients& p, double x) const {
        return ModelValue(Model, p, x, Kelvin);
    }

    // Sum over the first `pointCount` points (all when negative) with y > 0
    // of the squared misfit: (y - m)^2, or ln(y / m)^2 with the logarithmic
    // option; a model value m <= 0 counts as 1e-6. Without PositiveOnly
    // the plain sum takes every point and m as it is. Coefficients beyond
    // `coefficientCount` are taken as 0. Counts one evaluation.
    double Objective(const Coefficients& p, int coefficientCount, int pointCount = -1);

    // Fills Statistics over the first `pointCount` points and returns 1 - r^2.
    double ComputeStatistics(const Coefficients& p, int pointCount = -1);
};

}  // namespace vx::cal
