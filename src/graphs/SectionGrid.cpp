/*
 * Puts section profiles on a regular grid of depth rows and distance columns. Distances between
 * places come from the haversine great-circle formula summed along the track. GridSection first
 * sorts the casts by distance. It spans the rows over whole multiples of the depth step, from the
 * shallowest to the deepest value, and adds evenly spaced columns between the first and last cast.
 * Each cast is then interpolated linearly in depth onto the rows, and across distance between
 * neighbouring casts. Cells are stored row by row, with Min and Max taken over the finite ones.
 */
#include "graphs/SectionGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// ProfileValueAt for every depth of `rows` (ascending) in one walk down
// the profile.
std::vector<double> ValuesOnRows(const SectionProfile& p, const std::vector<double>& rows) {
    std::vector<double> out(rows.size(), kNaN);
    // The bins with a value, in order.
    std::vector<std::size_t> bins;
    // Only bins with a finite value take part, so a gap in a profile is bridged by interpolating
    // between the values around it.
    for (std::size_t i = 0; i < std::min(p.Depth.size(), p.Value.size()); ++i)
        if (std::isfinite(p.Value[i]))
            bins.push_back(i);
    std::size_t k = 0;  // the first bin with a value at or below the row
    for (std::size_t r = 0; r < rows.size() && !bins.empty(); ++r) {
        const double z = rows[r];
        // k only moves forward, which needs the rows ascending; the whole walk is linear in rows
        // plus bins.
        while (k < bins.size() && p.Depth[bins[k]] < z)
            ++k;
        // Rows deeper than the last valued bin stay NaN. So do rows above the first one, where k
        // is 0 and there is no exact match.
        if (k == bins.size())
            break;
        const std::size_t below = bins[k];
        if (p.Depth[below] == z) {
            out[r] = p.Value[below];
        } else if (k > 0) {
            const std::size_t above = bins[k - 1];
            // A bin above at 10 m with value 5 and one below at 12 m with value 7 give, for a row
            // at 11 m, f = 0.5 and a value of 6.
            const double f = (z - p.Depth[above]) / (p.Depth[below] - p.Depth[above]);
            out[r] = p.Value[above] + f * (p.Value[below] - p.Value[above]);
        }
    }
    return out;
}

}  // namespace

double GreatCircleKm(const TrackPoint& a, const TrackPoint& b) {
    const double dLat = Radians(b.Lat - a.Lat);
    const double dLon = Radians(b.Lon - a.Lon);
    const double s = std::sin(dLat / 2), t = std::sin(dLon / 2);
    const double h = s * s + std::cos(Radians(a.Lat)) * std::cos(Radians(b.Lat)) * t * t;
    // Capping at 1 keeps asin's argument in range when rounding lifts h just above 1 for nearly
    // antipodal points.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

std::vector<double> TrackDistances(const std::vector<TrackPoint>& places) {
    std::vector<double> out;
    out.reserve(places.size());
    double sum = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0)
            sum += GreatCircleKm(places[i - 1], places[i]);
        // The first place is at 0, and each later one adds the leg from its predecessor.
        out.push_back(sum);
    }
    return out;
}

// Scans from the end for the deepest bin with a finite value. Returns NaN when there is none.
double SectionProfile::Bottom() const {
    for (std::size_t i = Depth.size(); i-- > 0;)
        if (i < Value.size() && std::isfinite(Value[i]))
            return Depth[i];
    return kNaN;
}

double ProfileValueAt(const SectionProfile& p, double depth) {
    const std::size_t n = std::min(p.Depth.size(), p.Value.size());
    // The last bin with a value at or above the depth, and the first at or
    // below it.
    std::size_t above = n, below = n;
    // The scan stops at the first valued bin at or below the depth; an exact depth makes above and
    // below the same bin.
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(p.Value[i]))
            continue;
        if (p.Depth[i] <= depth)
            above = i;
        if (p.Depth[i] >= depth) {
            below = i;
            break;
        }
    }
    if (above == n || below == n)
        return kNaN;
    // Equal bin depths would divide by zero, so the value above is taken.
    if (above == below || p.Depth[below] == p.Depth[above])
        return p.Value[above];
    const double f = (depth - p.Depth[above]) / (p.Depth[below] - p.Depth[above]);
    return p.Value[above] + f * (p.Value[below] - p.Value[above]);
}

GriddedSection GridSection(const std::vector<SectionProfile>& given, double depthStep,
                           int columns) {
    GriddedSection g;
    std::vector<const SectionProfile*> casts;
    for (const SectionProfile& p : given)
        casts.push_back(&p);
    // stable_sort keeps casts at equal distances in their given order, which decides which of them
    // becomes a column's own cast.
    std::stable_sort(
        casts.begin(), casts.end(),
        [](const SectionProfile* a, const SectionProfile* b) { return a->Distance < b->Distance; });
    double top = kNaN, bottom = kNaN;
    for (const SectionProfile* p : casts)
        for (std::size_t i = 0; i < std::min(p->Depth.size(), p->Value.size()); ++i)
            if (std::isfinite(p->Value[i])) {
                top = std::isfinite(top) ? std::min(top, p->Depth[i]) : p->Depth[i];
                bottom = std::isfinite(bottom) ? std::max(bottom, p->Depth[i]) : p->Depth[i];
            }
    // !(depthStep > 0) also refuses a NaN step. Without any finite value, the grid comes back
    // empty with HasValues false.
    if (casts.empty() || !std::isfinite(top) || !(depthStep > 0))
        return g;

    // Rows on whole steps, so that bins centred on multiples of the step
    // fall on rows.
    const long first = std::lround(std::floor(top / depthStep + 1e-9));
    const long last = std::lround(std::ceil(bottom / depthStep - 1e-9));
    for (long k = first; k <= last; ++k)
        g.Depth.push_back(static_cast<double>(k) * depthStep);

    const double x0 = casts.front()->Distance, x1 = casts.back()->Distance;
    for (const SectionProfile* p : casts)
        g.Distance.push_back(p->Distance);
    // Casts 0 and 10 km apart with 4 columns add 2.5, 5 and 7.5. These are merged with the cast
    // distances and duplicates removed.
    if (x1 > x0)
        for (int k = 1; k < columns; ++k)
            g.Distance.push_back(x0 + (x1 - x0) * k / columns);
    std::sort(g.Distance.begin(), g.Distance.end());
    g.Distance.erase(std::unique(g.Distance.begin(), g.Distance.end()), g.Distance.end());

    const std::size_t nx = g.Distance.size(), nz = g.Depth.size();
    g.Values.assign(nx * nz, kNaN);
    // Each cast's values on the rows, once.
    std::vector<std::vector<double>> onRows(casts.size(), std::vector<double>(nz, kNaN));
    for (std::size_t c = 0; c < casts.size(); ++c)
        onRows[c] = ValuesOnRows(*casts[c], g.Depth);

    std::size_t left = 0;
    for (std::size_t col = 0; col < nx; ++col) {
        const double x = g.Distance[col];
        // left is the last cast at or before x. Since the columns ascend, it only moves forward.
        while (left + 1 < casts.size() && casts[left + 1]->Distance <= x)
            ++left;
        // At a cast's own distance (the first of several at one place), the
        // cast alone.
        std::size_t own = casts.size();
        for (std::size_t c = 0; c < casts.size(); ++c)
            if (casts[c]->Distance == x) {
                own = c;
                break;
            }
        for (std::size_t r = 0; r < nz; ++r) {
            double v = kNaN;
            if (own < casts.size()) {
                v = onRows[own][r];
            } else if (left + 1 < casts.size()) {
                const double a = onRows[left][r], b = onRows[left + 1][r];
                const double xa = casts[left]->Distance, xb = casts[left + 1]->Distance;
                // A cell between two casts is NaN unless both have a value at that row, so the
                // fill stops where the shallower of the pair ends.
                if (std::isfinite(a) && std::isfinite(b))
                    v = a + (x - xa) / (xb - xa) * (b - a);
            }
            // Row-major: the cell of row r and column col sits at r * nx + col.
            g.Values[r * nx + col] = v;
            if (std::isfinite(v)) {
                g.Min = g.HasValues ? std::min(g.Min, v) : v;
                g.Max = g.HasValues ? std::max(g.Max, v) : v;
                g.HasValues = true;
            }
        }
    }
    return g;
}

}  // namespace vx
