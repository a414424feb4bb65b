// Polynomial least squares by the normal equations, and the Gauss-Jordan
// solver with full pivoting they use. Both raise MathError.
#pragma once

#include <span>
#include <vector>

namespace vx::cal {

// A square matrix stored by rows.
class SquareMatrix {
  public:
    explicit SquareMatrix(int n) : n_(n), v_(static_cast<std::size_t>(n) * n) {}
    int Order() const { return n_; }
    double& operator()(int row, int column) { return v_[Index(row, column)]; }
    double operator()(int row, int column) const { return v_[Index(row, column)]; }

  private:
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * n_ + column;
    }
    int n_;
    std::vector<double> v_;
};

// Solves m x = rhs by Gauss-Jordan elimination with full pivoting: on return
// rhs holds x, m its inverse; the result is the determinant of m. A pivot
// of at most `tolerance` times the largest element of m (n * machine
// epsilon when negative) counts as zero. A singular matrix sets *errorFlag
// (when given) and raises "Error in GaussJordan: matrix is singular" (or
// "Error in GaussJordan2: ..." when a column would be pivoted twice).
double GaussJordan(SquareMatrix& m, std::vector<double>& rhs, bool* errorFlag = nullptr,
                   double tolerance = -1);

struct PolyFitResult {
    std::vector<double> Coefficients;  // c0 + c1 x + ... + c(t-1) x^(t-1)
    double R = 0;                      // correlation coefficient
};

// Least squares polynomial of `terms` terms through the points. The normal
// equations are formed in x centred and scaled to -1..1 and the result is
// expanded back to powers of x. Raises "PolyFit called with less than one
// term", "PolyFit called with less than two points" or the solver's
// singular-matrix error (fewer distinct x than terms).
PolyFitResult PolyFit(std::span<const double> x, std::span<const double> y, int terms);

}  // namespace vx::cal
