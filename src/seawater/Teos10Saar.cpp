// Absolute Salinity from practical salinity: the Absolute Salinity Anomaly
// Ratio interpolated in the TEOS-10 atlas, and the Baltic Sea relation.
#include <cmath>
#include <limits>

#include "seawater/SaarAtlas.h"
#include "seawater/Teos10.h"

namespace vx::teos10 {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Index k of the interval x[k] <= z <= x[k + 1] of an increasing table; a
// value on a node belongs to the interval above it, values beyond the ends
// to the first or last interval.
int IntervalOf(const double* x, int n, double z) {
    if (z <= x[0])
        return 0;
    if (z >= x[n - 1])
        return n - 2;
    int low = 0, high = n - 1;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (z > x[middle])
            low = middle;
        else
            high = middle;
    }
    return z == x[low + 1] ? low + 1 : low;
}

double Interpolate(const double* x, const double* y, int n, double x0) {
    const int k = IntervalOf(x, n, x0);
    const double r = (x0 - x[k]) / (x[k + 1] - x[k]);
    return y[k] + r * (y[k + 1] - y[k]);
}

// The four corners of a grid cell, counter-clockwise from its south-west one.
constexpr int kCornerLon[4] = {0, 1, 1, 0};
constexpr int kCornerLat[4] = {0, 0, 1, 1};

// The atlas treats Central America as a wall: near Panama a corner on the
// other side of this line from the point takes no part.
constexpr int kWallPoints = 6;
constexpr double kWallLon[kWallPoints] = {260.00, 272.59, 276.50, 278.65, 280.73, 292.0};
constexpr double kWallLat[kWallPoints] = {19.55, 13.97, 9.60, 8.10, 9.33, 3.4};

bool NorthOfWall(double lon, double lat) {
    const int k = IntervalOf(kWallLon, kWallPoints, lon);
    const double r = (lon - kWallLon[k]) / (kWallLon[k + 1] - kWallLon[k]);
    return kWallLat[k] + r * (kWallLat[k + 1] - kWallLat[k]) <= lat;
}

bool NearPanama(double lon, double lat) {
    return kWallLon[0] <= lon && lon <= kWallLon[kWallPoints - 1] - 0.001 &&
           kWallLat[kWallPoints - 1] <= lat && lat <= kWallLat[0];
}

// Replaces the corners that take no part (no value, or across the wall) by
// the mean of those that do; 0 when none does.
void FillCorners(double (&v)[4], const bool (&takesPart)[4]) {
    double sum = 0;
    int count = 0;
    for (int c = 0; c < 4; ++c)
        if (takesPart[c]) {
            sum += v[c];
            ++count;
        }
    const double mean = count == 0 ? 0.0 : sum / count;
    for (int c = 0; c < 4; ++c)
        if (!takesPart[c])
            v[c] = mean;
}

}  // namespace

double SalinityAnomalyRatio(double p, double lon, double lat) noexcept {
    using namespace saar;
    if (std::isnan(p) || std::isnan(lon) || std::isnan(lat) || lat < -86.0 || lat > 90.0)
        return kNaN;
    lon = std::fmod(lon, 360.0);
    if (lon < 0.0)
        lon += 360.0;
    const double lastLon = kFirstLongitude + kLongitudeStep * (kLongitudes - 1);
    const double lastLat = kFirstLatitude + kLatitudeStep * (kLatitudes - 1);
    int ix = static_cast<int>(
        std::floor((kLongitudes - 1) * (lon - kFirstLongitude) / (lastLon - kFirstLongitude)));
    if (ix == kLongitudes - 1)
        ix = kLongitudes - 2;
    int iy = static_cast<int>(
        std::floor((kLatitudes - 1) * (lat - kFirstLatitude) / (lastLat - kFirstLatitude)));
    if (iy == kLatitudes - 1)
        iy = kLatitudes - 2;

    // Below the deepest level of the cell's corners the ratio stays that of
    // the deepest level.
    int deepest = 0;
    for (int c = 0; c < 4; ++c) {
        const int levels = kLevelCount[(ix + kCornerLon[c]) * kLatitudes + iy + kCornerLat[c]];
        if (levels > deepest)
            deepest = levels;
    }
    if (deepest == 0)
        return 0.0;  // far from the ocean
    if (p > kPressures[deepest - 1])
        p = kPressures[deepest - 1];
    const int iz = IntervalOf(kPressures, kLevels, p);

    const double lon0 = kFirstLongitude + kLongitudeStep * ix;
    const double lat0 = kFirstLatitude + kLatitudeStep * iy;
    const double r = (lon - lon0) / kLongitudeStep;
    const double s = (lat - lat0) / kLatitudeStep;
    const double t = (p - kPressures[iz]) / (kPressures[iz + 1] - kPressures[iz]);

    const bool panama = NearPanama(lon, lat);
    bool sameSide[4] = {true, true, true, true};
    if (panama) {
        const bool pointNorth = NorthOfWall(lon, lat);
        for (int c = 0; c < 4; ++c)
            sameSide[c] = NorthOfWall(lon0 + kLongitudeStep * kCornerLon[c],
                                      lat0 + kLatitudeStep * kCornerLat[c]) == pointNorth;
    }
    const auto atLevel = [&](int level) {
        double v[4];
        bool takesPart[4];
        bool allPresent = true;
        for (int c = 0; c < 4; ++c) {
            v[c] =
                kRatio[((ix + kCornerLon[c]) * kLatitudes + iy + kCornerLat[c]) * kLevels + level];
            takesPart[c] = !std::isnan(v[c]) && sameSide[c];
            allPresent = allPresent && !std::isnan(v[c]);
        }
        if (panama || !allPresent)
            FillCorners(v, takesPart);
        return (1.0 - s) * (v[0] + r * (v[1] - v[0])) + s * (v[3] + r * (v[2] - v[3]));
    };
    const double upper = atLevel(iz);
    const double lower = atLevel(iz + 1);
    return upper + t * (lower - upper);
}

double AbsoluteSalinity(double SP, double p, double lon, double lat) noexcept {
    // The Baltic Sea: SA from SP by a relation of its own (Feistel et al. 2010).
    constexpr double westLat[3] = {50.0, 59.0, 69.0}, westLon[3] = {12.6, 7.0, 26.0};
    constexpr double eastLat[2] = {50.0, 69.0}, eastLon[2] = {45.0, 26.0};
    double east = std::fmod(lon, 360.0);
    if (east < 0.0)
        east += 360.0;
    if (westLon[1] < east && east < eastLon[0] && westLat[0] < lat && lat < westLat[2] &&
        Interpolate(westLat, westLon, 3, lat) <= east &&
        east <= Interpolate(eastLat, eastLon, 2, lat))
        return ((kStandardSalinity - 0.087) / 35.0) * SP + 0.087;
    const double ratio = SalinityAnomalyRatio(p, lon, lat);
    return kReferenceSalinityFactor * SP * (1.0 + ratio);
}

}  // namespace vx::teos10
