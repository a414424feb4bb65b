// The open file as profiles for the open-data formats: one profile per
// series (or the whole file when it has no series lines), each with its
// time and position, and every recorded and derived channel as a column of
// numbers over all profiles' measurements, NaN where a value is missing.
#pragma once

#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"

namespace vx {

// A column over the measurements of all profiles, one after another.
struct ProfileColumn {
    std::string Name;          // a variable name: letters, digits and "_"
    std::string StandardName;  // a CF standard name, or empty when there is none
    std::string LongName;      // the program's own heading
    std::string Units;         // UDUNITS spelling ("degree_C", "mS cm-1", "1")
    std::string OdvLabel;      // "Temperature [°C]"
    int Decimals = 3;
    std::vector<double> Values;
};

struct Profiles {
    // Per profile.
    std::vector<int> Series;        // series number; 0 for a file without series lines
    std::vector<double> Time;       // seconds since 1970-01-01 00:00:00; NaN unknown
    std::vector<double> Latitude;   // degrees north; NaN unknown
    std::vector<double> Longitude;  // degrees east; NaN unknown
    std::vector<int> Count;         // measurements of the profile
    // Per measurement.
    std::vector<double> MeasurementTime;  // seconds since 1970-01-01; NaN unknown
    std::vector<int> MeasurementNo;
    std::vector<ProfileColumn> Columns;  // pressure, depth, then the channels
    bool LocalTime = false;              // some series' clock kept local time rather than GMT
};

// Seconds since 1970-01-01 00:00:00 of a day count since 1899-12-30.
double UnixSeconds(double dayCount);

// The profiles of the open file: every series, or series `onlySeries` when
// it is 1 or more. Derived values take each series' own latitude,
// reference salinity and air pressure, with the session's density,
// oxygen unit and depth choices; a depth choice of pressure gives
// depths by the UNESCO formula.
Profiles CollectProfiles(Session& s, const ChannelCatalogue& cat, int onlySeries);

}  // namespace vx
