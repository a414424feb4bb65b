// What the user adds to a file set when it goes out as open data: the
// offset from UTC of an instrument clock that kept local time, and a
// position for the series that were recorded without one. Shared by the
// command line and the desktop export dialog.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Session.h"
#include "processing/SeriesQc.h"
#include "text/UtcOffsetText.h"

namespace vx {

struct GivenPosition {
    double Lat = 0;  // degrees north
    double Lon = 0;  // degrees east
};

struct ProfileChoices {
    int Series = 0;  // 0: every series
    // How far the clock of a series kept in local time (any time-zone
    // marker but 0) ran ahead of UTC, in minutes (UTC+02:00 is 120). None:
    // not known, and such times are written as that clock read them.
    std::optional<int> UtcOffsetMinutes;
    // The position of every series that has no known position.
    std::optional<GivenPosition> Position;
    // TEOS-10 columns beside the EOS-80 ones: Absolute Salinity, Conservative
    // Temperature and sigma0.
    bool Teos10 = false;
    // A quality flag beside every value: the tests run with the thresholds
    // and the flags set by hand kept beside the set (NAME.QCF).
    bool QcFlags = false;
    // Leaves out the measurements "Hide flagged samples" hides: those whose
    // worst flag is suspect or fail.
    bool HideFlagged = false;
    // The flags to write and hide by when the caller has them (the rows of
    // a binned set take theirs from the samples they were made from);
    // without them the tests run as for QcFlags.
    const std::vector<SeriesQc>* Qc = nullptr;
};

// Decimal degrees, negative south (or west), or with the letter N/S (E/W)
// after the number; "," may stand for the decimal point. None when the text
// is not a latitude from -90 to 90 (a longitude from -180 to 180).
std::optional<double> ParseLatitude(std::string_view text);
std::optional<double> ParseLongitude(std::string_view text);
// "LAT,LON" in decimal degrees (the command line's --position).
std::optional<GivenPosition> ParsePositionPair(std::string_view text);

// The open-data export dialog without its widgets.
inline constexpr const char* kOpenDataCaption = "Open data export";
inline constexpr const char* kInvalidPositionLat =
    "The latitude is degrees from -90 to 90 (south negative), such as 60.39 or 33.9 S.";
inline constexpr const char* kInvalidPositionLon =
    "The longitude is degrees from -180 to 180 (west negative), such as 5.32 or 70.2 W.";
inline constexpr const char* kPositionHalf = "Give both latitude and longitude, or neither.";

struct OpenDataForm {
    std::string UtcOffset;  // empty: not known
    std::string Lat, Lon;   // both empty: no position given
    bool QcFlags = false;
};

enum class OpenDataField { None, UtcOffset, Lat, Lon };
struct OpenDataCheck {
    std::optional<ProfileChoices> Choices;  // set when the form is good
    OpenDataField Field = OpenDataField::None;
    std::string Message;
};
OpenDataCheck CheckOpenDataForm(const OpenDataForm& form);

// How many series of the open file kept local time, and how many have no
// known position (a file without series lines counts as one series of each).
struct SeriesFacts {
    int Series = 0;
    int LocalClock = 0;
    int NoPosition = 0;
};
SeriesFacts SeriesFactsOf(const Session& s);

// The position of a series line, when both its latitude and longitude are known.
std::optional<GivenPosition> KnownStartPosition(const RefLine& line);

}  // namespace vx
