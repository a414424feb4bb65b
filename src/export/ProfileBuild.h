// The sound-velocity profile of the selection: the selected measurements of
// the current series in order of increasing depth, as the profile exports
// write them.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Records.h"
#include "data/Session.h"

namespace vx {

struct ProfilePoint {
    int Index = 0;  // record index in the store
    int32_t MeasNo = 0;
    double Depth = 0;  // by the depth method
    double SoundVel = -999;
    double Temperature = -999, Salinity = -999, Conductivity = -999, Pressure = -999;
    DateBytes Date;
};

// "Down-cast" (or "Up-cast" when the selection is the up-cast), or "All
// selected measurements".
enum class ProfileContent { Cast = 0, All = 1 };

// The points of record indices first..last. A cast keeps only records
// deeper than the last one taken (a down-cast from `first` on; an up-cast
// from the turning point on, read towards the surface and put in order of
// increasing depth); "All" keeps every record. Records without a depth are
// left out. A record without sound velocity (the file records none, or not
// in this record) gets one computed from its salinity, temperature and
// pressure when it has all three.
std::vector<ProfilePoint> BuildProfile(Session& s, int first, int last, ProfileContent content);

}  // namespace vx
