// Independent reference computations for the calibration tests: least
// squares by Householder QR in long double, and the synthetic readings of a
// thermistor. None of it uses the library under test.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace vx::cal::test {

using Basis = std::vector<std::function<long double(long double)>>;

// Minimises |a c - b|^2 by Householder QR in long double (a: m rows of n).
inline std::vector<long double> SolveLeastSquares(std::vector<std::vector<long double>> a,
                                                  std::vector<long double> b) {
    const std::size_t m = a.size(), n = a.empty() ? 0 : a[0].size();
    for (std::size_t k = 0; k < n; ++k) {
        long double norm = 0;
        for (std::size_t i = k; i < m; ++i)
            norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        const long double alpha = a[k][k] > 0 ? -norm : norm;
        std::vector<long double> v(m, 0);
        for (std::size_t i = k; i < m; ++i)
            v[i] = a[i][k];
        v[k] -= alpha;
        long double vv = 0;
        for (std::size_t i = k; i < m; ++i)
            vv += v[i] * v[i];
        if (vv == 0)
            continue;
        for (std::size_t j = k; j < n; ++j) {
            long double s = 0;
            for (std::size_t i = k; i < m; ++i)
                s += v[i] * a[i][j];
            for (std::size_t i = k; i < m; ++i)
                a[i][j] -= 2 * s / vv * v[i];
        }
        long double s = 0;
        for (std::size_t i = k; i < m; ++i)
            s += v[i] * b[i];
        for (std::size_t i = k; i < m; ++i)
            b[i] -= 2 * s / vv * v[i];
    }
    std::vector<long double> c(n);
    for (std::size_t k = n; k-- > 0;) {
        long double s = b[k];
        for (std::size_t j = k + 1; j < n; ++j)
            s -= a[k][j] * c[j];
        c[k] = s / a[k][k];
    }
    return c;
}

// Minimises sum (y_i - sum_j c_j f_j(x_i))^2.
inline std::vector<long double> ReferenceLeastSquares(const std::vector<double>& x,
                                                      const std::vector<double>& y,
                                                      const Basis& basis) {
    std::vector<std::vector<long double>> a(x.size(), std::vector<long double>(basis.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < basis.size(); ++j)
            a[i][j] = basis[j](x[i]);
    return SolveLeastSquares(a, std::vector<long double>(y.begin(), y.end()));
}

inline Basis Powers(int degree) {
    Basis basis;
    for (int j = 0; j <= degree; ++j)
        basis.push_back([j](long double x) { return std::pow(x, static_cast<long double>(j)); });
    return basis;
}

// Deterministic noise in -amplitude..amplitude (a 64-bit LCG).
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    double Next(double amplitude) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const double unit = static_cast<double>(state_ >> 11) / 9007199254740992.0;  // 0..1
        return (2 * unit - 1) * amplitude;
    }

  private:
    std::uint64_t state_;
};

// The resistance at which 1 / (a + b L + c L^2 + d L^3) - kelvin equals t,
// by bisection on L = ln R (the polynomial rises with L).
inline double ThermistorResistance(double a, double b, double c, double d, double kelvin,
                                   double t) {
    long double lo = std::log(1e-3L), hi = std::log(1e9L);
    for (int i = 0; i < 200; ++i) {
        const long double l = (lo + hi) / 2;
        const long double temp = 1 / (a + b * l + c * l * l + d * l * l * l) - kelvin;
        (temp > t ? lo : hi) = l;
    }
    return static_cast<double>(std::exp((lo + hi) / 2));
}

// The powers of L = ln R a thermistor formula uses: 0, 1, 3 or 0, 1, 2, 3.
inline std::vector<int> ThermistorPowers(bool four) {
    return four ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 3};
}

inline long double ThermistorT(const std::vector<long double>& c, bool four, long double kelvin,
                               double r) {
    const std::vector<int> powers = ThermistorPowers(four);
    const long double l = std::log(static_cast<long double>(r));
    long double d = 0;
    for (std::size_t j = 0; j < c.size(); ++j)
        d += c[j] * std::pow(l, static_cast<long double>(powers[j]));
    return 1 / d - kelvin;
}

// The coefficients minimising sum (T_i - T(R_i))^2 by Gauss-Newton steps in
// long double, from the linear fit of 1 / (T + K).
inline std::vector<long double> ReferenceThermistorFit(const std::vector<double>& r,
                                                       const std::vector<double>& t, bool four,
                                                       long double kelvin) {
    const std::vector<int> powers = ThermistorPowers(four);
    std::vector<std::vector<long double>> a(r.size(), std::vector<long double>(powers.size()));
    std::vector<long double> b(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
        const long double l = std::log(static_cast<long double>(r[i]));
        for (std::size_t j = 0; j < powers.size(); ++j)
            a[i][j] = std::pow(l, static_cast<long double>(powers[j]));
        b[i] = 1 / (t[i] + kelvin);
    }
    std::vector<long double> c = SolveLeastSquares(a, b);
    for (int step = 0; step < 30; ++step) {
        std::vector<std::vector<long double>> j(r.size(), std::vector<long double>(c.size()));
        std::vector<long double> miss(r.size());
        for (std::size_t i = 0; i < r.size(); ++i) {
            long double d = 0;
            for (std::size_t k = 0; k < c.size(); ++k)
                d += c[k] * a[i][k];
            for (std::size_t k = 0; k < c.size(); ++k)
                j[i][k] = -a[i][k] / (d * d);
            miss[i] = t[i] - (1 / d - kelvin);
        }
        const std::vector<long double> delta = SolveLeastSquares(j, miss);
        for (std::size_t k = 0; k < c.size(); ++k)
            c[k] += delta[k];
    }
    return c;
}

}  // namespace vx::cal::test
