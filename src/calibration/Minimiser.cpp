#include "calibration/Minimiser.h"

#include <algorithm>
#include <cmath>

#include "calibration/FactoredMetric.h"

namespace vx::cal {
namespace {

using Vector = FactoredMetric::Vector;

enum class Search { Progress, NoProgress, OutOfEvaluations };

class Run {
  public:
    Run(FitContext& ctx, int points, int n, int limit, const MinimiserSettings& settings)
        : ctx_(ctx), points_(points), n_(n), limit_(std::max(limit, 1)), settings_(settings) {}

    int Used() const { return used_; }

    // F at x, unless the limit is reached.
    bool Eval(const Vector& x, double& f) {
        if (used_ >= limit_)
            return false;
        ++used_;
        f = ctx_.Objective(x, n_, points_);
        return true;
    }

    // Forward differences g_i = (F(x + h XM_i e_i) - F(x)) / (h XM_i), or
    // central ones with the same step.
    bool Gradient(const Vector& x, double f, bool central, Vector& g) {
        for (int i = 0; i < n_; ++i) {
            const double step = settings_.Step * scale_[i];
            Vector y = x;
            double up = 0, down = 0;
            y[i] = x[i] + step;
            if (!Eval(y, up))
                return false;
            if (central) {
                y[i] = x[i] - step;
                if (!Eval(y, down))
                    return false;
                g[i] = step != 0 ? (up - down) / (2 * step) : 1e30;
            } else {
                g[i] = step != 0 ? (up - f) / step : 1e30;
            }
        }
        return true;
    }

    // Along s from x (value f0) with the first step alpha: a lower first
    // trial is extrapolated, a higher one interpolated until a failed step
    // was below alphaMin. On progress x and f0 hold the new point.
    Search LineSearch(Vector& x, double& f0, const Vector& s, double alpha, double alphaMin) {
        const auto at = [&](const Vector& from, double a) {
            Vector y = from;
            for (int i = 0; i < n_; ++i)
                y[i] = from[i] + a * s[i];
            return y;
        };
        double f1 = 0;
        Vector trial = at(x, alpha);
        if (!Eval(trial, f1))
            return Search::OutOfEvaluations;
        if (f1 < f0) {
            // Extrapolate: keep doubling the step while it pays well enough.
            Vector best = trial;
            double fBest = f1;
            Search result = Search::Progress;
            for (;;) {
                const Vector next = at(best, alpha);
                double f2 = 0;
                if (!Eval(next, f2)) {
                    result = Search::OutOfEvaluations;
                    break;
                }
                if (f2 >= fBest)
                    break;
                const double previous = fBest;
                best = next;
                fBest = f2;
                if (2 * previous <= f0 + f2 && 12 * previous < 7 * f0 + 5 * f2)
                    break;
                alpha *= 2;
            }
            x = best;
            f0 = fBest;
            return result;
        }
        // Interpolate: halve, then take the minimum of the parabola through
        // the last three values (no less than a tenth of the step).
        double fFar = f1;
        for (;;) {
            if (!(alpha >= alphaMin))
                return Search::NoProgress;
            alpha *= 0.5;
            double fHalf = 0;
            trial = at(x, alpha);
            if (!Eval(trial, fHalf))
                return Search::OutOfEvaluations;
            if (fHalf < f0) {
                x = trial;
                f0 = fHalf;
                return Search::Progress;
            }
            double t = 0.1;
            if (2 * fHalf < f0 + fFar)
                t = 1 + 0.5 * (f0 - fFar) / (f0 + fFar - 2 * fHalf);
            if (!(t >= 0.1))
                t = 0.1;
            alpha *= t;
            trial = at(x, alpha);
            if (!Eval(trial, fFar))
                return Search::OutOfEvaluations;
            if (fFar < f0) {
                x = trial;
                f0 = fFar;
                return Search::Progress;
            }
        }
    }

    int Minimise(Vector& x, double& f) {
        for (int i = 0; i < n_; ++i)
            scale_[i] = x[i] != 0 && std::isfinite(x[i]) ? std::fabs(x[i]) : 1;
        if (!Eval(x, f))
            return kExitEvaluationLimit;
        double expected = f > 0 ? f : 1;  // the reduction the first step aims at
        bool central = false;
        Vector g{};
        if (!Gradient(x, f, central, g))
            return kExitEvaluationLimit;
        FactoredMetric metric(n_);
        for (;;) {
            const Vector s = metric.Direction(g);
            double gs = 0, steepest = 0;
            for (int i = 0; i < n_; ++i) {
                gs += g[i] * s[i];
                steepest = std::max(steepest, std::fabs(s[i]) / scale_[i]);
            }
            if (!(gs < 0))
                return kExitNotDownhill;
            // No step along s of alphaMin or less moves any coefficient by
            // accuracy * XM_i.
            const double alphaMin = settings_.Accuracy / steepest;
            const double alpha = std::min(1.0, -2 * expected / gs);
            const Vector from = x;
            const double fFrom = f;
            const Search search = LineSearch(x, f, s, alpha, alphaMin);
            if (search == Search::OutOfEvaluations)
                return kExitEvaluationLimit;
            if (search == Search::NoProgress) {
                if (central)
                    return kExitConverged;
                central = true;
                if (!Gradient(x, f, central, g))
                    return kExitEvaluationLimit;
                continue;
            }
            expected = fFrom - f;
            Vector gNew{};
            if (!Gradient(x, f, central, gNew))
                return kExitEvaluationLimit;
            // BFGS in factored form: B += gamma gamma^T / (delta^T gamma)
            // + g g^T / (g^T s), since B delta is a multiple of -g.
            Vector gamma{};
            double dg = 0;
            for (int i = 0; i < n_; ++i) {
                gamma[i] = gNew[i] - g[i];
                dg += (x[i] - from[i]) * gamma[i];
            }
            if (dg > 0 && std::isfinite(dg)) {
                metric.Update(gamma, 1 / dg);
                metric.Update(g, 1 / gs);
            }
            g = gNew;
        }
    }

  private:
    FitContext& ctx_;
    int points_, n_, limit_;
    MinimiserSettings settings_;
    Vector scale_{};  // XM_i: the absolute start values, 1 for a start of 0
    int used_ = 0;
};

}  // namespace

MinimiseResult Minimise(FitContext& ctx, Coefficients& p, int pointCount, int coefficientCount,
                        int evaluationLimit, const MinimiserSettings& settings) {
    ctx.Evaluations = 0;
    MinimiseResult result;
    if (coefficientCount < 1 || coefficientCount > kMaxCoefficients) {
        result.Value = ctx.Objective(p, coefficientCount, pointCount);
        result.Evaluations = 1;
        return result;
    }
    for (int i = coefficientCount; i < kMaxCoefficients; ++i)
        p[i] = 0;
    Run run(ctx, pointCount, coefficientCount, evaluationLimit, settings);
    result.ExitCode = run.Minimise(p, result.Value);
    result.Evaluations = run.Used();
    return result;
}

}  // namespace vx::cal
