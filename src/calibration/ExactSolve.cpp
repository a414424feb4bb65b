/*
 * Solves small dense linear systems and fits polynomials exactly through points. SolveLinearSystem
 * equilibrates the columns, factors them with full pivoting in Factors, then improves the solution
 * by three refinement passes. Those passes take their residuals from CompensatedDot.
 * PolynomialThroughPoints builds a Vandermonde matrix in the scaled variable from PolynomialBasis
 * and passes it to SolveLinearSystem.
 */
#include "calibration/ExactSolve.h"

#include <cmath>
#include <limits>
#include <utility>

#include "calibration/PolynomialBasis.h"

namespace vx::cal {
namespace {

constexpr std::size_t kMaxOrder = 8;

// LU factors with full pivoting of an equilibrated matrix.
class Factors {
  public:
    bool Factor(std::vector<std::vector<double>> a) {
        n_ = a.size();
        lu_ = std::move(a);
        rows_.resize(n_);
        columns_.resize(n_);
        for (std::size_t i = 0; i < n_; ++i)
            rows_[i] = columns_[i] = i;
        // Pivots are compared against 4 n machine epsilons. Since every column's largest element
        // is 1, this is a relative test, and a smaller, NaN or infinite pivot reports the matrix
        // as singular.
        const double tiny = 4 * static_cast<double>(n_) * std::numeric_limits<double>::epsilon();
        for (std::size_t k = 0; k < n_; ++k) {
            double big = -1;
            std::size_t pr = k, pc = k;
            for (std::size_t r = k; r < n_; ++r)
                for (std::size_t c = k; c < n_; ++c)
                    if (std::fabs(lu_[r][c]) > big) {
                        big = std::fabs(lu_[r][c]);
                        pr = r;
                        pc = c;
                    }
            // Columns are scaled to a largest element of 1.
            if (!(big > tiny) || !std::isfinite(big))
                return false;
            // The largest remaining element is moved to the diagonal by a row swap and a column
            // swap. Both swaps are recorded in rows_ and columns_ so that Solve can undo them.
            std::swap(lu_[k], lu_[pr]);
            std::swap(rows_[k], rows_[pr]);
            for (auto& row : lu_)
                std::swap(row[k], row[pc]);
            std::swap(columns_[k], columns_[pc]);
            for (std::size_t r = k + 1; r < n_; ++r) {
                const double f = lu_[r][k] / lu_[k][k];
                // The multiplier is kept below the diagonal, so lu_ holds a unit lower factor and
                // the upper factor in one matrix.
                lu_[r][k] = f;
                for (std::size_t c = k + 1; c < n_; ++c)
                    lu_[r][c] -= f * lu_[k][c];
            }
        }
        return true;
    }

    std::vector<double> Solve(const std::vector<double>& b) const {
        std::vector<double> y(n_), x(n_);
        for (std::size_t i = 0; i < n_; ++i) {
            // Forward substitution takes b in pivot row order; the unit diagonal needs no
            // division.
            double s = b[rows_[i]];
            for (std::size_t j = 0; j < i; ++j)
                s -= lu_[i][j] * y[j];
            y[i] = s;
        }
        // Back substitution reuses y in place, since the entries after i are already final.
        for (std::size_t i = n_; i-- > 0;) {
            double s = y[i];
            for (std::size_t j = i + 1; j < n_; ++j)
                s -= lu_[i][j] * y[j];
            y[i] = s / lu_[i][i];
        }
        for (std::size_t i = 0; i < n_; ++i)
            x[columns_[i]] = y[i];
        return x;
    }

  private:
    std::size_t n_ = 0;
    std::vector<std::vector<double>> lu_;
    std::vector<std::size_t> rows_, columns_;
};

// a + b exactly as s + e.
void TwoSum(double a, double b, double& s, double& e) {
    // The well-known error-free sum: s + e equals a + b exactly in floating point.
    s = a + b;
    const double z = s - a;
    e = (a - (s - z)) + (b - z);
}

}  // namespace

double CompensatedDot(std::span<const double> a, std::span<const double> b) {
    double sum = 0, error = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double p = a[i] * b[i];
        // fma gives the product's rounding error exactly, so both the product error and the
        // addition error flow into the compensated sum.
        const double pe = std::fma(a[i], b[i], -p);
        double s = 0, se = 0;
        TwoSum(sum, p, s, se);
        sum = s;
        error += se + pe;
    }
    return sum + error;
}

std::optional<std::vector<double>> SolveLinearSystem(const std::vector<std::vector<double>>& a,
                                                     const std::vector<double>& b) {
    const std::size_t n = b.size();
    // At most 8 unknowns are allowed; larger or mismatched systems are refused rather than solved.
    if (n == 0 || n > kMaxOrder || a.size() != n)
        return std::nullopt;
    for (const auto& row : a)
        if (row.size() != n)
            return std::nullopt;
    for (double v : b)
        if (!std::isfinite(v))
            return std::nullopt;
    // Solve (a D) y = b with D scaling every column to a largest element of 1.
    std::vector<double> scale(n, 0.0);
    for (const auto& row : a)
        for (std::size_t c = 0; c < n; ++c) {
            if (!std::isfinite(row[c]))
                return std::nullopt;
            scale[c] = std::fmax(scale[c], std::fabs(row[c]));
        }
    std::vector<std::vector<double>> scaled = a;
    for (std::size_t c = 0; c < n; ++c) {
        // An all-zero column makes the system singular and is caught here, before the division.
        if (scale[c] == 0)
            return std::nullopt;
        scale[c] = 1 / scale[c];
        for (auto& row : scaled)
            row[c] *= scale[c];
    }
    Factors factors;
    if (!factors.Factor(scaled))
        return std::nullopt;
    std::vector<double> y = factors.Solve(b);
    std::vector<double> r(n), term(n + 1), ones(n + 1);
    // Each pass computes r = b - scaled y with compensated sums. Appending b_i to the row and 1 to
    // -y makes the subtraction happen inside the dot product. The correction is then solved with
    // the same factors and added to y.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t c = 0; c < n; ++c) {
                term[c] = scaled[i][c];
                ones[c] = -y[c];
            }
            term[n] = b[i];
            ones[n] = 1;
            r[i] = CompensatedDot(term, ones);
        }
        const std::vector<double> d = factors.Solve(r);
        for (std::size_t i = 0; i < n; ++i)
            y[i] += d[i];
    }
    for (std::size_t c = 0; c < n; ++c) {
        // Example: a column whose largest entry was 1000 has scale 0.001, so its scaled unknown y
        // = 5 becomes x = 0.005.
        y[c] *= scale[c];
        if (!std::isfinite(y[c]))
            return std::nullopt;
    }
    return y;
}

std::optional<std::vector<double>> PolynomialThroughPoints(std::span<const double> x,
                                                           std::span<const double> y) {
    const std::size_t n = x.size();
    if (n == 0 || y.size() != n)
        return std::nullopt;
    const Scaling scaling = ScalingOf(x);
    std::vector<std::vector<double>> a(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const double u = scaling.U(x[i]);
        a[i][0] = 1;
        // Row i is 1, u, u^2, ..., u^(n-1), so n points give a polynomial of degree n - 1. Two
        // equal x give equal rows and a singular solve.
        for (std::size_t j = 1; j < n; ++j)
            a[i][j] = a[i][j - 1] * u;
    }
    const auto d = SolveLinearSystem(a, std::vector<double>(y.begin(), y.end()));
    if (!d)
        return std::nullopt;
    // The solved coefficients are in powers of the scaled variable, and ExpandScaled with the same
    // scaling gives the returned list. Any non-finite entry fails the whole fit.
    std::vector<double> c = ExpandScaled(*d, scaling);
    for (double v : c)
        if (!std::isfinite(v))
            return std::nullopt;
    return c;
}

}  // namespace vx::cal
