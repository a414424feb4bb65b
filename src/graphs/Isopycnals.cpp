#include "graphs/Isopycnals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "equations/Equations.h"
#include "seawater/Teos10.h"

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Salinity tolerance of the solver; density changes by less than 1e-9 kg/m3.
constexpr double kSalinityTolerance = 1e-10;
constexpr int kSpanSamples = 128;

// The salinity at which the density at temperature y is `level`, searched
// in [lo, hi]; NaN when the level lies outside that range.
double SolveSalinity(DensityScale scale, double level, double y, double lo, double hi) {
    const double fLo = DensityOnScale(scale, lo, y) - level;
    const double fHi = DensityOnScale(scale, hi, y) - level;
    if (!(fLo <= 0 && fHi >= 0))
        return kNaN;
    for (int k = 0; k < 80 && hi - lo > kSalinityTolerance; ++k) {
        const double mid = 0.5 * (lo + hi);
        const double f = DensityOnScale(scale, mid, y) - level;
        if (!std::isfinite(f))
            return kNaN;
        (f < 0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double SampleY(const TsWindow& w, int k, int count) {
    return w.YMin + (w.YMax - w.YMin) * k / count;
}

bool Inside(const TsWindow& w, double x, double y) {
    return x >= w.XMin && x <= w.XMax && y >= w.YMin && y <= w.YMax;
}

}  // namespace

double DensityOnScale(DensityScale scale, double x, double y) noexcept {
    if (scale == DensityScale::Sigma0)
        return teos10::Sigma0(x, y);
    // Below -900 DensityAnomaly takes 35 for a missing salinity; here a
    // negative salinity is no water at all.
    if (x < 0)
        return kNaN;
    return DensityAnomaly(x, y, 0, DensityFormula::SigmaT);
}

bool TsWindow::Usable() const {
    return std::isfinite(XMin) && std::isfinite(XMax) && std::isfinite(YMin) &&
           std::isfinite(YMax) && XMax > XMin && YMax > YMin && XMax > 0;
}

DensitySpan DensitySpanIn(DensityScale scale, const TsWindow& w) {
    // Density grows with salinity: the least lies on the fresh edge, the
    // greatest on the salty one; along each edge it is sampled, since fresh
    // water is densest between the window's temperatures.
    DensitySpan span{std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()};
    const double fresh = std::max(w.XMin, 0.0);
    for (int k = 0; k <= kSpanSamples; ++k) {
        const double y = SampleY(w, k, kSpanSamples);
        const double low = DensityOnScale(scale, fresh, y);
        const double high = DensityOnScale(scale, w.XMax, y);
        if (std::isfinite(low))
            span.Min = std::min(span.Min, low);
        if (std::isfinite(high))
            span.Max = std::max(span.Max, high);
    }
    return span;
}

std::vector<double> IsopycnalLevels(double min, double max, double step) {
    std::vector<double> levels;
    if (!(step > 0) || !std::isfinite(min) || !std::isfinite(max) || max < min)
        return levels;
    // A level a rounding error beyond the span still counts as inside.
    const double slack = 1e-9;
    const auto count = [&](double s) {
        return std::floor(max / s + slack) - std::ceil(min / s - slack) + 1;
    };
    double use = step;
    if (count(step) > static_cast<double>(kMaxIsopycnals)) {
        const double factor = std::ceil(count(step) / static_cast<double>(kMaxIsopycnals));
        use = step * factor;
        while (count(use) > static_cast<double>(kMaxIsopycnals))
            use += step;
    }
    const double first = std::ceil(min / use - slack);
    const double last = std::floor(max / use + slack);
    for (double k = first; k <= last; ++k)
        levels.push_back(k * use);
    return levels;
}

std::string IsopycnalText(double level, double step) {
    int decimals = 0;
    while (decimals < 3) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            break;
        ++decimals;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, level);
    return text;
}

std::vector<Isopycnal> TraceIsopycnals(DensityScale scale, const TsWindow& w, double step) {
    std::vector<Isopycnal> lines;
    if (!w.Usable())
        return lines;
    const DensitySpan span = DensitySpanIn(scale, w);
    const std::vector<double> levels = IsopycnalLevels(span.Min, span.Max, step);
    // Vertices just beyond the window carry each line to its edge: one
    // temperature step moves a line by well under 1 g/kg.
    const double dy = (w.YMax - w.YMin) / kIsopycnalSamples;
    const double pad = std::max(w.XMax - w.XMin, dy);
    const double lo = std::max(0.0, w.XMin - pad);
    const double hi = w.XMax + pad;
    for (double level : levels) {
        Isopycnal line;
        line.Level = level;
        line.Text = IsopycnalText(level, step);
        line.X.reserve(kIsopycnalSamples + 1);
        line.Y.reserve(kIsopycnalSamples + 1);
        bool any = false;
        for (int k = 0; k <= kIsopycnalSamples; ++k) {
            const double y = SampleY(w, k, kIsopycnalSamples);
            const double x = SolveSalinity(scale, level, y, lo, hi);
            if (std::isnan(x) && (line.X.empty() || std::isnan(line.X.back())))
                continue;  // one break is enough
            line.X.push_back(x);
            line.Y.push_back(std::isnan(x) ? kNaN : y);
            if (!std::isnan(x) && Inside(w, x, y)) {
                any = true;
                line.Labelled = true;
                line.LabelX = x;
                line.LabelY = y;
            }
        }
        if (any)
            lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace vx
