#include "calibration/FactoredMetric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vx::cal {

FactoredMetric::FactoredMetric(int n) : n_(std::clamp(n, 1, kMaxCoefficients)) {
    for (int i = 0; i < n_; ++i) {
        l_[i][i] = 1;
        d_[i] = 1;
    }
}

FactoredMetric::Vector FactoredMetric::Direction(const Vector& g) const {
    Vector w{};
    for (int i = 0; i < n_; ++i) {  // L w = -g
        double z = -g[i];
        for (int j = 0; j < i; ++j)
            z -= l_[i][j] * w[j];
        w[i] = z;
    }
    Vector s{};
    for (int i = n_ - 1; i >= 0; --i) {  // D L^T s = w
        double z = w[i] / d_[i];
        for (int j = i + 1; j < n_; ++j)
            z -= l_[j][i] * s[j];
        s[i] = z;
    }
    return s;
}

double FactoredMetric::Element(int row, int column) const {
    double sum = 0;
    for (int k = 0; k < n_; ++k)
        sum += l_[row][k] * d_[k] * l_[column][k];
    return sum;
}

// With t_j = 1/sigma + sum_{k<=j} v_k^2 / d_k (v = L^-1 z), the new factors
// are d'_j = d_j t_j / t_{j-1} and l'_rj = l_rj + v_j / (d_j t_j) * w_r, w
// being z with the first j columns of L eliminated (Fletcher and Powell,
// "On the modification of LDL^T factorizations", 1974). For a negative
// sigma the t_j come backwards from t_n, which must stay negative for the
// result to be positive definite.
void FactoredMetric::Update(const Vector& z, double sigma) {
    if (sigma == 0 || std::isnan(sigma))
        return;
    std::array<double, kMaxCoefficients + 1> t{};
    if (sigma > 0) {
        t[0] = 1 / sigma;
        Vector w = z;
        for (int j = 0; j < n_; ++j) {
            const double p = w[j];
            for (int r = j + 1; r < n_; ++r)
                w[r] -= p * l_[r][j];
            t[j + 1] = t[j] + p * p / d_[j];
        }
    } else {
        Vector v{};
        double tn = 1 / sigma;
        for (int i = 0; i < n_; ++i) {
            double x = z[i];
            for (int j = 0; j < i; ++j)
                x -= l_[i][j] * v[j];
            v[i] = x;
            tn += x * x / d_[i];
        }
        if (!(tn < 0))
            tn = std::numeric_limits<double>::epsilon() / sigma;
        t[n_] = tn;
        for (int j = n_ - 1; j >= 0; --j)
            t[j] = t[j + 1] - v[j] * v[j] / d_[j];
    }
    Vector w = z;
    for (int j = 0; j < n_; ++j) {
        const double p = w[j];
        const double beta = p / (d_[j] * t[j + 1]);
        d_[j] = d_[j] * t[j + 1] / t[j];
        for (int r = j + 1; r < n_; ++r) {
            w[r] -= p * l_[r][j];
            l_[r][j] += beta * w[r];
        }
    }
}

}  // namespace vx::cal
