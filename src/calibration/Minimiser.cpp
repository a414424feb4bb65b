#include "calibration/Minimiser.h"

#include <algorithm>
#include <cmath>

#include "calibration/FactoredMetric.h"

namespace vx::cal {
namespace {

using Vector = FactoredMetric::Vector;

enum class Search { Progress, NoProgress, OutOfEvaluations };

// One run works in the coefficients divided by their scales XM_i, so the
// difference step, the accuracy and the identity start metric all act
// relative to each coefficient's size (thermistor coefficients span five
// decades).
class Run {
  public:
    Run(FitContext& ctx, int points, int n, int limit, const MinimiserSettings& settings)
        : ctx_(ctx), points_(points), n_(n), limit_(std::max(limit, 1)), settings_(settings) {}

    int Used() const { return used_; }

    // F at the scaled point z, unless the limit is reached.
    bool Eval(const Vector& z, double& f) {
        if (used_ >= limit_)
            return false;
        ++used_;
        Vector x{};
        for (int i = 0; i < n_; ++i)
            x[i] = z[i] * scale_[i];
        f = ctx_.Objective(x, n_, points_);
        return true;
    }

    // Forward differences (F(z + h e_i) - F(z)) / h, or central ones with
    // the same step; in coefficients that is a step of h XM_i.
    bool Gradient(const Vector& x, double f, bool central, Vector& g) {
        for (int i = 0; i < n_; ++i) {
            const double step = settings_.Step;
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
    // trial is extrapolated, a higher one interpolated until a step of
    // alphaMin or less has failed. On progress x and f0 hold the new point.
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

    int Minimise(Vector& p, double& f) {
        for (int i = 0; i < n_; ++i)
            scale_[i] = p[i] != 0 && std::isfinite(p[i]) ? std::fabs(p[i]) : 1;
        Vector x{};
        for (int i = 0; i < n_; ++i)
            x[i] = p[i] / scale_[i];
        const int exit = MinimiseScaled(x, f);
        for (int i = 0; i < n_; ++i)
            p[i] = x[i] * scale_[i];
        return exit;
    }

    int MinimiseScaled(Vector& x, double& f) {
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
                steepest = std::max(steepest, std::fabs(s[i]));
            }
            if (!(gs < 0))
                return kExitNotDownhill;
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
    Vector scale_{};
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
