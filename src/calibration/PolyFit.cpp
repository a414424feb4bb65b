/*
 * Solves linear systems and fits polynomials by least squares. GaussJordan eliminates with full
 * pivoting in place, counting pivots per column in pivoted and recording each row swap in rowOf
 * and columnOf. When it finishes, m holds the inverse and rhs the solution. PolyFit forms the
 * normal equations in the scaled variable u, equilibrates them to a unit diagonal, solves them
 * with GaussJordan and expands the result to powers of x. Every singular case goes through
 * Singular, which sets the optional flag before throwing MathError.
 */
#include "calibration/PolyFit.h"

#include <cmath>
#include <limits>
#include <utility>

#include "calibration/MathError.h"
#include "calibration/PolynomialBasis.h"

namespace vx::cal {
namespace {

[[noreturn]] void Singular(const char* message, bool* errorFlag) {
    if (errorFlag)
        *errorFlag = true;
    throw MathError(message);
}

}  // namespace

double GaussJordan(SquareMatrix& m, std::vector<double>& rhs, bool* errorFlag, double tolerance) {
    const int n = m.Order();
    // A right-hand side of the wrong length is reported with the singular-matrix message.
    if (static_cast<int>(rhs.size()) != n)
        Singular(kGaussJordanSingular, errorFlag);
    double largest = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            largest = std::fmax(largest, std::fabs(m(r, c)));
    const double limit =
        (tolerance < 0 ? n * std::numeric_limits<double>::epsilon() : tolerance) * largest;
    std::vector<int> pivoted(n, 0), rowOf(n), columnOf(n);
    double determinant = 1;
    for (int step = 0; step < n; ++step) {
        double big = -1;
        int pivotRow = -1, pivotColumn = -1;
        for (int r = 0; r < n; ++r) {
            // A row whose index equals an already pivoted column has already served as a pivot
            // row, because pivots are swapped onto the diagonal.
            if (pivoted[r] == 1)
                continue;
            for (int c = 0; c < n; ++c) {
                if (pivoted[c] == 0) {
                    if (std::fabs(m(r, c)) > big) {
                        big = std::fabs(m(r, c));
                        pivotRow = r;
                        pivotColumn = c;
                    }
                } else if (pivoted[c] > 1) {
                    Singular(kGaussJordan2Singular, errorFlag);
                }
            }
        }
        // No candidate (all NaN) or a pivot that is zero within rounding.
        if (pivotColumn < 0 || !(big > limit) || !std::isfinite(big))
            Singular(kGaussJordanSingular, errorFlag);
        ++pivoted[pivotColumn];
        // Moving the pivot row to the pivot column's row puts the pivot on the diagonal. Each swap
        // flips the determinant's sign.
        if (pivotRow != pivotColumn) {
            for (int c = 0; c < n; ++c)
                std::swap(m(pivotRow, c), m(pivotColumn, c));
            std::swap(rhs[pivotRow], rhs[pivotColumn]);
            determinant = -determinant;
        }
        rowOf[step] = pivotRow;
        columnOf[step] = pivotColumn;
        const double pivot = m(pivotColumn, pivotColumn);
        determinant *= pivot;
        // Setting the diagonal to 1 before dividing the row by the pivot leaves 1/pivot there,
        // which builds the inverse in the same storage.
        m(pivotColumn, pivotColumn) = 1;
        for (int c = 0; c < n; ++c)
            m(pivotColumn, c) /= pivot;
        rhs[pivotColumn] /= pivot;
        for (int r = 0; r < n; ++r) {
            if (r == pivotColumn)
                continue;
            const double factor = m(r, pivotColumn);
            // Zeroing the pivot column before subtracting the scaled pivot row leaves
            // -factor/pivot there, the inverse's entry for that position.
            m(r, pivotColumn) = 0;
            for (int c = 0; c < n; ++c)
                m(r, c) -= m(pivotColumn, c) * factor;
            rhs[r] -= rhs[pivotColumn] * factor;
        }
    }
    // Row swaps during elimination become column swaps of the inverse, undone in reverse order to
    // give the inverse of the original m.
    for (int step = n - 1; step >= 0; --step)
        if (rowOf[step] != columnOf[step])
            for (int r = 0; r < n; ++r)
                std::swap(m(r, rowOf[step]), m(r, columnOf[step]));
    // Every column must have been pivoted exactly once, or the matrix is reported singular.
    for (int c = 0; c < n; ++c)
        if (pivoted[c] != 1)
            Singular(kGaussJordanSingular, errorFlag);
    return determinant;
}

PolyFitResult PolyFit(std::span<const double> x, std::span<const double> y, int terms) {
    if (terms <= 0)
        throw MathError(kPolyFitNoTerms);
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2)
        throw MathError(kPolyFitTooFewPoints);
    x = x.first(n);
    y = y.first(n);
    const Scaling scaling = ScalingOf(x);
    // Normal equations M d = v in u = (x - centre) / scale.
    SquareMatrix m(terms);
    std::vector<double> v(terms, 0.0), powers(terms);
    for (std::size_t i = 0; i < n; ++i) {
        const double u = scaling.U(x[i]);
        powers[0] = 1;
        for (int j = 1; j < terms; ++j)
            powers[j] = powers[j - 1] * u;
        for (int r = 0; r < terms; ++r) {
            for (int c = 0; c <= r; ++c)
                m(r, c) += powers[r] * powers[c];
            v[r] += powers[r] * y[i];
        }
    }
    for (int r = 0; r < terms; ++r)
        for (int c = r + 1; c < terms; ++c)
            m(r, c) = m(c, r);
    // Equilibrated to a unit diagonal, a pivot below 1e-10 means fewer
    // distinct x than terms, not an ill-conditioned but honest fit.
    std::vector<double> scale(terms);
    for (int j = 0; j < terms; ++j)
        scale[j] = m(j, j) > 0 ? 1 / std::sqrt(m(j, j)) : 1;
    for (int r = 0; r < terms; ++r) {
        for (int c = 0; c < terms; ++c)
            m(r, c) *= scale[r] * scale[c];
        v[r] *= scale[r];
    }
    // No error flag is passed, so a singular system leaves PolyFit through MathError. The 1e-10
    // tolerance applies to the equilibrated matrix.
    GaussJordan(m, v, nullptr, 1e-10);
    // The solution of the scaled system is multiplied by the same scale factors to give the
    // coefficients d in u.
    for (int j = 0; j < terms; ++j)
        v[j] *= scale[j];

    PolyFitResult result;
    result.Coefficients = ExpandScaled(v, scaling);
    double sumY = 0;
    for (double yi : y)
        sumY += yi;
    const double meanY = sumY / static_cast<double>(n);
    double sse = 0, spread = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Residuals are evaluated in u with the unexpanded coefficients, so the expansion back to
        // x adds no rounding to them.
        const double fitted = EvaluatePolynomial(v, scaling.U(x[i]));
        sse += (fitted - y[i]) * (fitted - y[i]);
        spread += (y[i] - meanY) * (y[i] - meanY);
    }
    // A constant y gives spread 0, so q = 0 and R = 1. A fit no better than the mean gives q ≥ 1
    // and R = 0.
    const double q = spread != 0 ? sse / spread : 0;
    result.R = q < 1 ? std::sqrt(1 - q) : 0;
    return result;
}

}  // namespace vx::cal
