// What a profile export will write, worked out before anything is written
// or sent: the rows of the whole profile, the rows that go out (thinned
// when asked), the largest deviation thinning made, the position the
// format carries and the checks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/ProfileChecks.h"
#include "export/ProfileFormats.h"
#include "export/ProfileThin.h"
#include "seawater/SeriesPosition.h"

namespace vx {

struct PlanRequest {
    int Format = 0;
    ProfileContent Content = ProfileContent::Cast;
    bool Thin = false;
    double Tolerance = kDefaultThinTolerance;
    int MaxPoints = 0;  // lowers the receiver's limit; 0: the receiver's
    double SvMin = kSvPlausibleMin, SvMax = kSvPlausibleMax;
    // Where a position comes from when the format carries one: what the
    // user gave, else the series' start, else the GPS fix.
    std::optional<GeoPosition> UserPosition, GpsFix;
    bool PositionAsked = false;  // the user is asked when none is found
    // The instrument clock's offset from UTC in minutes (east positive), when
    // given: the times of a series kept in local time are taken back to UTC.
    std::optional<int> UtcOffsetMinutes;
};

struct ProfilePlan {
    std::vector<ProfilePoint> Full;  // the rows of the whole profile as written
    std::vector<ProfilePoint> Sent;  // the rows that go out
    bool Thinned = false;
    double LargestDeviation = 0;  // m/s, of Sent against Full
    std::optional<GeoPosition> Position;
    ProfileCheckList Checks;
};

ProfilePlan PlanProfile(Session& s, const ChannelCatalogue& cat, const PlanRequest& r);

// "N of M points kept, largest deviation D m/s".
std::string ThinSummary(const ProfilePlan& plan);

// `o` with the plan's position where the format carries one and the series
// has none: the ASVP header (unless the user gave one) and the datagrams.
void ApplyPlanPosition(const ProfilePlan& plan, ProfileOptions& o);

}  // namespace vx
