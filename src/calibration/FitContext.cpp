/*
 * Computes the objective a fit minimises and the summary statistics of a fitted model over the
 * context's points. Both functions cut the point count to the shorter of X and Y and evaluate the
 * model through Evaluate. Objective either sums plain squared misfits over every point, or sums
 * over positive y only and returns the plain or logarithmic sum. ComputeStatistics first resets
 * Statistics, so values from an earlier call never carry over.
 */
#include "calibration/FitContext.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::cal {

int FitContext::PointCount() const {
    return static_cast<int>(std::min(X.size(), Y.size()));
}

double FitContext::Objective(const Coefficients& p, int coefficientCount, int pointCount) {
    if (Evaluations < std::numeric_limits<std::int32_t>::max())
        ++Evaluations;
    Coefficients used{};
    // A negative count leaves all four coefficients 0, and a count above four copies all of them.
    for (int i = 0; i < std::clamp(coefficientCount, 0, kMaxCoefficients); ++i)
        used[i] = p[i];
    const int n = pointCount < 0 ? PointCount() : std::min(pointCount, PointCount());
    double plain = 0, logarithmic = 0;
    if (!PositiveOnly && !Logarithmic) {
        for (int i = 0; i < n; ++i) {
            const double miss = Y[i] - Evaluate(used, X[i]);
            plain += miss * miss;
        }
        return plain;
    }
    for (int i = 0; i < n; ++i) {
        const double y = Y[i];
        // The negated test also skips a NaN y, which y <= 0 would let through.
        if (!(y > 0))
            continue;
        double m = Evaluate(used, X[i]);
        // Keeps the logarithm defined: y = 2 with m = -3 becomes m = 1e-6, so l = ln(2e6), about
        // 14.5.
        if (m <= 0)
            m = 1e-6;
        plain += (y - m) * (y - m);
        const double l = std::log(y / m);
        logarithmic += l * l;
    }
    // Both sums run over the same points, and only the chosen one is returned.
    return Logarithmic ? logarithmic : plain;
}

double FitContext::ComputeStatistics(const Coefficients& p, int pointCount) {
    Statistics = FitStatistics{};
    FitStatistics& s = Statistics;
    const int n = pointCount < 0 ? PointCount() : std::min(pointCount, PointCount());
    // With no points R2 stays 0, so the result is 1.
    if (n <= 0)
        return 1;
    bool allXEqual = true;
    for (int i = 0; i < n; ++i) {
        s.SumX += X[i];
        s.SumX2 += X[i] * X[i];
        s.SumY += Y[i];
        s.SumY2 += Y[i] * Y[i];
        s.SumXY += X[i] * Y[i];
        allXEqual = allXEqual && X[i] == X[0];
    }
    const double meanX = s.SumX / n, meanY = s.SumY / n;
    double sse = 0, ssr = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
        const double m = Evaluate(p, X[i]);
        sse += (Y[i] - m) * (Y[i] - m);
        ssr += (m - meanY) * (m - meanY);
        // Two passes: sum x^2 - (sum x)^2 / n cancels badly for raw readings.
        sxx += (X[i] - meanX) * (X[i] - meanX);
    }
    // The n - 2 divisor needs at least three points, and a non-finite SSE leaves both optional
    // values empty.
    if (n > 2 && std::isfinite(sse)) {
        s.ResidualVariance = sse / (n - 2);
        if (!allXEqual && sxx > 0)
            s.SlopeError = std::sqrt(*s.ResidualVariance / sxx);
    }
    // For example, SSR = 9 and SSE = 1 give R2 = 0.9, and the function returns 0.1.
    s.R2 = ssr + sse > 0 && std::isfinite(ssr + sse) ? ssr / (ssr + sse) : 0;
    return 1 - s.R2;
}

}  // namespace vx::cal
