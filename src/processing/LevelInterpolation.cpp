/*
 * Interpolates a profile at chosen levels. Interpolate keeps only finite points with strictly
 * rising x. It computes PCHIP slopes when asked and when two or more points remain. For each level
 * it then finds the interval by binary search and evaluates either a straight line or a cubic
 * Hermite segment with those slopes. The name functions map the enum to and from lower-case text.
 */
#include "processing/LevelInterpolation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Sign(double v) {
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

// The slope at an end point: the three-point estimate, kept from
// overshooting as Fritsch and Carlson's method requires.
double EndSlope(double h0, double h1, double d0, double d1) {
    double m = ((2 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
    if (Sign(m) != Sign(d0))
        m = 0;
    else if (Sign(d0) != Sign(d1) && std::fabs(m) > 3 * std::fabs(d0))
        m = 3 * d0;
    return m;
}

// Slopes at the points of a monotone piecewise cubic.
std::vector<double> PchipSlopes(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = x.size();
    std::vector<double> h(n - 1), d(n - 1), m(n, 0.0);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        h[k] = x[k + 1] - x[k];
        d[k] = (y[k + 1] - y[k]) / h[k];
    }
    // With two points both slopes equal the one secant, which gives a straight line.
    if (n == 2) {
        m[0] = m[1] = d[0];
        return m;
    }
    for (std::size_t k = 1; k + 1 < n; ++k) {
        if (d[k - 1] * d[k] <= 0)
            continue;  // a local extreme: flat there
        const double w1 = 2 * h[k] + h[k - 1], w2 = h[k] + 2 * h[k - 1];
        // A weighted harmonic mean of the two secants; with equal intervals, d = 1 and 3 give 2 /
        // (1 + 1/3) = 1.5.
        m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
    }
    m[0] = EndSlope(h[0], h[1], d[0], d[1]);
    // The far end mirrors the near one; n is at least 3 here, so h[n - 3] exists.
    m[n - 1] = EndSlope(h[n - 2], h[n - 3], d[n - 2], d[n - 3]);
    return m;
}

}  // namespace

const char* InterpolationName(Interpolation m) {
    return m == Interpolation::Pchip ? "pchip" : "linear";
}

std::optional<Interpolation> InterpolationNamed(std::string_view name) {
    // Case-insensitive for ASCII letters only.
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower == "linear")
        return Interpolation::Linear;
    if (lower == "pchip")
        return Interpolation::Pchip;
    return std::nullopt;
}

std::vector<double> Interpolate(const std::vector<double>& xs, const std::vector<double>& ys,
                                const std::vector<double>& levels, Interpolation method) {
    std::vector<double> x, y;
    for (std::size_t k = 0; k < xs.size() && k < ys.size(); ++k) {
        if (!std::isfinite(xs[k]) || !std::isfinite(ys[k]))
            continue;
        // Points must ascend strictly; an equal or lower x is passed over.
        if (!x.empty() && xs[k] <= x.back())
            continue;
        x.push_back(xs[k]);
        y.push_back(ys[k]);
    }
    std::vector<double> out(levels.size(), kNaN);
    if (x.empty())
        return out;
    const std::vector<double> m =
        method == Interpolation::Pchip && x.size() >= 2 ? PchipSlopes(x, y) : std::vector<double>();
    for (std::size_t l = 0; l < levels.size(); ++l) {
        const double at = levels[l];
        // Written negated so that a NaN level is rejected as well.
        if (!(at >= x.front() && at <= x.back()))
            continue;
        const std::size_t hi =
            static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), at) - x.begin());
        // A level equal to the last x makes upper_bound return the end.
        if (hi == x.size() || hi == 0) {
            out[l] = hi == 0 ? y.front() : y.back();  // exactly on an end point
            continue;
        }
        const std::size_t k = hi - 1;
        const double h = x[hi] - x[k];
        const double t = (at - x[k]) / h;
        if (m.empty()) {
            out[l] = y[k] + t * (y[hi] - y[k]);
            continue;
        }
        const double t2 = t * t, t3 = t2 * t;
        // Hermite basis: t = 0 gives y[k] and t = 1 gives y[hi]; the slopes are scaled by h
        // because t runs over [0, 1].
        out[l] = (2 * t3 - 3 * t2 + 1) * y[k] + (t3 - 2 * t2 + t) * h * m[k] +
                 (-2 * t3 + 3 * t2) * y[hi] + (t3 - t2) * h * m[hi];
    }
    return out;
}

}  // namespace vx
