// A section along a transect without its drawing: the distance of each cast
// along the ship's track, and one channel of the casts' binned profiles laid
// on a grid of distance and depth.
#pragma once

#include <cstddef>
#include <vector>

namespace vx {

inline constexpr double kEarthRadiusKm = 6371.0;  // mean radius

struct TrackPoint {
    double Lat = 0;  // degrees north
    double Lon = 0;  // degrees east
};

// The great-circle distance (haversine) between two places, km.
double GreatCircleKm(const TrackPoint& a, const TrackPoint& b);

// The distance of each place along the track, km: 0 for the first, then
// summed leg by leg in the order given.
std::vector<double> TrackDistances(const std::vector<TrackPoint>& places);

// One cast's binned profile: depths ascending, a value per depth (NaN where
// the bin has none).
struct SectionProfile {
    double Distance = 0;  // km along the track
    std::vector<double> Depth;
    std::vector<double> Value;
    // The deepest bin with a value (NaN when none has).
    double Bottom() const;
};

// Values on columns of distance and rows of depth; NaN is an empty cell.
struct GriddedSection {
    std::vector<double> Distance;  // ascending
    std::vector<double> Depth;     // ascending
    std::vector<double> Values;    // row by row: Values[row * Distance.size() + column]
    double At(std::size_t column, std::size_t row) const {
        return Values[row * Distance.size() + column];
    }
    double Min = 0, Max = 0;  // of the cells with a value
    bool HasValues = false;
};

// The profiles gridded: rows at every `depthStep` from the shallowest to the
// deepest bin of any cast, columns at the casts' own distances and at about
// `columns` even steps between the first and the last. At a cast's own
// distance a cell is the cast's value, linear in depth between its bins
// and nothing above its first or below its last. Between two neighbouring
// casts it is linear in distance between their values at that depth, and
// empty where either has none: below the shallower of the two bottoms the
// section is blank, never extrapolated. The profiles are taken in order of
// distance.
GriddedSection GridSection(const std::vector<SectionProfile>& profiles, double depthStep,
                           int columns = 200);

// A profile's value at `depth`: linear between its neighbouring bins with
// values, NaN above the first or below the last.
double ProfileValueAt(const SectionProfile& p, double depth);

}  // namespace vx
