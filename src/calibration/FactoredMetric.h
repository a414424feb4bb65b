// The metric of the variable-metric minimiser: a positive definite matrix
// B = L D L^T of at most four rows, kept in factored form (L unit lower
// triangular, D diagonal) and changed by rank-one terms without ever
// forming B.
#pragma once

#include <array>

#include "calibration/FitModels.h"

namespace vx::cal {

class FactoredMetric {
  public:
    using Vector = std::array<double, kMaxCoefficients>;

    // The identity of order n (1..4).
    explicit FactoredMetric(int n);

    int Order() const { return n_; }
    // s = -B^-1 g.
    Vector Direction(const Vector& g) const;
    // B += sigma z z^T. A negative sigma that would make B indefinite
    // (rounding) leaves it positive definite with a small last pivot.
    void Update(const Vector& z, double sigma);
    double Diagonal(int i) const { return d_[i]; }
    double Lower(int row, int column) const { return l_[row][column]; }
    // B itself, for checks.
    double Element(int row, int column) const;

  private:
    int n_;
    std::array<Vector, kMaxCoefficients> l_{};
    Vector d_{};
};

}  // namespace vx::cal
