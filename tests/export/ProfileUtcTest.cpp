// The times of a profile export taken back to UTC: a small series whose
// records were written here at known clock times, one a second from
// 2026-05-15 01:29:59, and the offset applied only where the clock kept
// local time.
#include <gtest/gtest.h>

#include "SmallSet.h"
#include "export/ProfileFormats.h"
#include "export/ProfilePlan.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

// Returns the first check line named "Time" with its outcome in front, so one string comparison
// covers both pass or fail and the wording; a plan without that line gives "no Time check", which
// fails the comparison instead of reading past the end.
std::string TimeCheck(const ProfilePlan& plan) {
    for (const CheckLine& l : plan.Checks.Lines)
        if (l.Name == "Time")
            return (l.Passed ? "passed: " : "FAILED: ") + l.Detail;
    return "no Time check";
}

// The table shows the offset applied for markers -999 and 1 but not for 0, even when 0 comes with
// 120 minutes. Worked: clock 01:29:59 with +120 goes back two hours to 23:29:59 the day before,
// written to the minute as "2329"; with -210 it goes forward three and a half hours to 04:59:59,
// "0459".
TEST(ProfileUtc, TheOffsetTakesLocalClockTimesBackAndLeavesUtcSeriesAlone) {
    struct Case {
        int16_t marker;             // the series line's time-zone marker
        std::optional<int> offset;  // minutes east of UTC, as given
        const char* first;          // the times written, yyyymmddhhnn
        const char* last;
        const char* check;
    };
    // Clock times 01:29:59, 01:30:00, 01:30:01 on 15 May.
    const Case cases[] = {
        // Two hours east: 23:29:59 .. 23:30:01 the day before.
        {-999, 120, "202605142329", "202605142330",
         "passed: taken back to UTC from the instrument's clock (UTC+02:00)"},
        {1, -210, "202605150459", "202605150500",
         "passed: taken back to UTC from the instrument's clock (UTC-03:30)"},
        {0, 120, "202605150129", "202605150130", "passed: recorded in UTC"},
        {0, std::nullopt, "202605150129", "202605150130", "passed: recorded in UTC"},
        {-999, std::nullopt, "202605150129", "202605150130",
         "passed: the instrument's clock, taken as UTC"},
    };
    for (const Case& c : cases) {
        // An absent offset prints as 0 here, the same as a given zero.
        SCOPED_TRACE(::testing::Message()
                     << "marker " << c.marker << " offset " << c.offset.value_or(0));
        // A fresh session per case, so no marker or flags carry over from the previous case.
        Session s;
        ChannelCatalogue cat;
        test::StartSmallFile(s, "/data/utc");
        // The three records straddle a minute (:59, :00, :01), so the first and last written
        // minutes differ.
        test::AddSmallSeries(s, {26, 5, 15, 1, 29, 59},
                             {{1, 10, 1490}, {2, 9.5, 1489}, {3, 9, 1488}});
        // Set after AddSmallSeries, which resets the series line to its defaults; flags are then
        // derived again with the marker in place.
        s.Store.Ref(1).TimeZone = c.marker;
        s.DeriveFlags();
        SelectWholeSeries(s, 1);
        RecomputeProfileDepths(s);
        ComputeSelectionStats(s);

        PlanRequest r;
        r.Format = profile::Tide;
        r.Content = ProfileContent::All;
        // The plan gets the offset as given, optional; the output options below get value_or(0),
        // so with no offset the written times equal the clock times.
        r.UtcOffsetMinutes = c.offset;
        const ProfilePlan plan = PlanProfile(s, cat, r);
        EXPECT_EQ(TimeCheck(plan), c.check);

        ProfileOptions o;
        o.UtcOffsetMinutes = c.offset.value_or(0);
        o.Format = profile::Tide;
        const std::vector<std::string> tide = ProfileOutput(s, cat, o, plan.Sent);
        // A header line and one line per record; the second and third records fall in the same
        // minute, so both expect the last time.
        ASSERT_EQ(tide.size(), 4u);
        EXPECT_EQ(tide[0],
                  std::string("( Tide 1.00 utc.VX8 1 ") + c.first + " " + c.last + " )\r\n");
        EXPECT_EQ(tide[1].substr(0, 12), c.first);
        EXPECT_EQ(tide[2].substr(0, 12), c.last);
        EXPECT_EQ(tide[3].substr(0, 12), c.last);

        // Same plan and offset in another format: the ASVP header starts with the 24 characters "(
        // SoundVelocity 1.01 77 " (77 being the instrument number StartSmallFile sets), then the
        // first time, hence 36.
        o.Format = profile::Asvp;
        const std::string asvp = Concatenated(ProfileOutput(s, cat, o, plan.Sent));
        EXPECT_EQ(asvp.substr(0, 36), std::string("( SoundVelocity 1.01 77 ") + c.first) << asvp;
    }
}

// With the series lines not loaded, marker 0 is not trusted and the offset applies: 01:29 with +60
// is written as 00:29.
TEST(ProfileUtc, ASetWithoutSeriesLinesKeptLocalTime) {
    Session s;
    ChannelCatalogue cat;
    test::StartSmallFile(s, "/data/utc");
    test::AddSmallSeries(s, {26, 5, 15, 1, 29, 59}, {{1, 10, 1490}, {2, 9.5, 1489}});
    s.Store.Ref(1).TimeZone = 0;
    s.DeriveFlags();
    SelectWholeSeries(s, 1);
    RecomputeProfileDepths(s);
    ComputeSelectionStats(s);
    // AddSmallSeries set this true; clearing it afterwards makes the marker not come from the
    // file.
    s.Store.RefLinesLoaded = false;  // the marker above is not the file's
    PlanRequest r;
    r.Format = profile::Tide;
    r.Content = ProfileContent::All;
    r.UtcOffsetMinutes = 60;
    const ProfilePlan plan = PlanProfile(s, cat, r);
    EXPECT_EQ(TimeCheck(plan), "passed: taken back to UTC from the instrument's clock (UTC+01:00)");
    ProfileOptions o;
    o.Format = profile::Tide;
    o.UtcOffsetMinutes = 60;
    const std::vector<std::string> tide = ProfileOutput(s, cat, o, plan.Sent);
    // Two records, so a header and two rows.
    ASSERT_EQ(tide.size(), 3u);
    EXPECT_EQ(tide[1].substr(0, 12), "202605150029");
}

}  // namespace
}  // namespace vx
