// The open file as profiles for the open-data formats: one profile per
// series (or the whole file when it has no series lines), each with its
// time and position, and every recorded and derived channel as a column of
// numbers over all profiles' measurements, NaN where a value is missing.
// Times are UTC where the series' clock kept GMT (time-zone marker 0) or the
// user gave the offset of its local time; otherwise they are the local
// clock's readings, and the profile says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "opendata/ExportChoices.h"

namespace vx {

// A column over the measurements of all profiles, one after another.
struct ProfileColumn {
    std::string Name;          // a variable name: letters, digits and "_"
    std::string StandardName;  // a CF standard name, or empty when there is none
    std::string LongName;      // the program's own heading
    std::string Units;         // UDUNITS spelling ("degree_C", "mS cm-1", "1")
    std::string OdvLabel;      // "Temperature [°C]"
    int Decimals = 3;
    std::string Comment;  // how the values were found, when that needs saying
    std::vector<double> Values;
    // With the quality flags chosen, one per value (1 pass, 2 not evaluated,
    // 3 suspect, 4 fail, 9 missing); a derived value has the worst flag of
    // the channels it is computed from. Else empty.
    std::vector<uint8_t> Flags;
};

struct Profiles {
    // Per profile.
    std::vector<int> Series;          // series number; 0 for a file without series lines
    std::vector<double> Time;         // seconds since 1970-01-01 00:00:00; NaN unknown
    std::vector<double> Latitude;     // degrees north; NaN unknown
    std::vector<double> Longitude;    // degrees east; NaN unknown
    std::vector<int> Count;           // measurements of the profile
    std::vector<char> ClockLocal;     // the series' clock kept local time
    std::vector<char> PositionGiven;  // the position is the one the user gave
    // Per measurement.
    std::vector<double> MeasurementTime;  // seconds since 1970-01-01; NaN unknown
    std::vector<int> MeasurementNo;
    std::vector<ProfileColumn> Columns;  // pressure, depth, then the channels
    // The offset taken off the times of the profiles whose clock kept local
    // time; none: their times are that clock's readings.
    std::optional<int> UtcOffsetMinutes;

    // Some profile's times are local clock readings, not UTC.
    bool AnyLocalTimes() const;
};

// The series numbers of the profiles for which `which` holds, as "1, 3, 4".
std::string ProfileList(const Profiles& p, const std::vector<char>& which, bool wanted = true);

// Seconds since 1970-01-01 00:00:00 of a day count since 1899-12-30.
double UnixSeconds(double dayCount);

// The profiles of the open file: every series, or the series the choices
// name. Derived values take each series' own latitude, reference salinity
// and air pressure, with the session's density, oxygen unit and depth
// choices; a depth choice of pressure gives depths by the UNESCO formula.
// A position the user gives stands for every missing start position, in
// the depths too.
Profiles CollectProfiles(Session& s, const ChannelCatalogue& cat, const ProfileChoices& choices);

}  // namespace vx
