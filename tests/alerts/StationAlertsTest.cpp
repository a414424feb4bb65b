// The alert rules plugged into a station read: a slave's values against its
// reference on the day clock of the station table, messages through the
// sender whose failures leave the timing alone, a buoy profile file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "alerts/StationAlerts.h"
#include "support/TempDir.h"

namespace vx {
namespace {

constexpr double kMinute = 1.0 / 1440.0;

TEST(StationAlerts, ASlaveAboveItsReferenceWarnsThenAlarms) {
    std::vector<std::pair<int, std::string>> handed;
    std::vector<int> retried;
    int minute = 0;
    StationAlerts alerts(
        {}, DefaultAlertNames(),
        [&](const AlertMessage& m) {
            handed.emplace_back(minute, m.Subject);
            return minute != 11;  // the warning is not delivered at once
        },
        [&] { retried.push_back(minute); });
    StationEntry st;
    st.S.Name = "Fjord";
    st.R.THigh = st.R.TLow = 4.0;
    ReferenceValues ref;
    ref.Turbidity = 1.0;
    const TDateTime day = 46000;
    std::vector<int> states;
    for (minute = 0; minute <= 22; ++minute)
        states.push_back(alerts.RelativeCheck(st, ref, day + minute * kMinute));
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[10], 1);
    EXPECT_EQ(states[11], 2);
    EXPECT_EQ(states[21], 3);
    // The timing does not wait for delivery: the sender keeps what it could
    // not deliver and is asked to try again after the other checks.
    const std::vector<std::pair<int, std::string>> want = {{11, "Fjord: First warning."},
                                                           {21, "Fjord: Alarm!"}};
    EXPECT_EQ(handed, want);
    EXPECT_NEAR(st.R.WarningTime, day + 11 * kMinute, 1e-9);
    EXPECT_NEAR(st.R.LastAlarm, day + 21 * kMinute, 1e-9);
    EXPECT_EQ(retried.size(), 21u);
    EXPECT_EQ(std::count(retried.begin(), retried.end(), 11), 0);
    EXPECT_EQ(std::count(retried.begin(), retried.end(), 12), 1);
    // Back below: all times cleared.
    st.R.THigh = 1.5;
    EXPECT_EQ(alerts.RelativeCheck(st, ref, day + 30 * kMinute), 0);
    EXPECT_EQ(st.R.FirstOverLimit, 0);
}

TEST(StationAlerts, ABuoyProfileFileIsScannedAndChecked) {
    test::TempDir dir;
    const std::string file = dir / "profile.txt";
    std::ofstream(file) << "ProfileNo: 17\nN1 P2.0 OT11.5 OF1 OX90\nN2 P3.0 OT0.5 OF1 OX90\n";
    AlertConfig c;
    c.Rules.ActiveMax = {true, false, false};
    std::vector<std::string> bodies;
    StationAlerts alerts(c, DefaultAlertNames(), [&](const AlertMessage& m) {
        bodies.push_back(m.Body);
        return true;
    });
    StationEntry st;
    st.S.Name = "Buoy";
    st.S.Type = StationType::QMS2;
    alerts.ScanProfileFile(st, file);
    EXPECT_EQ(st.R.CurrentProfile, 17);
    EXPECT_EQ(st.R.THigh, 11.5);
    EXPECT_EQ(alerts.AbsoluteCheck(st, true, 46000), 3);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].rfind("Alarm: Max T (FTU) limit: 10.00. Meassured maximum: 11.50 FTU.", 0),
              0u)
        << bodies[0];
}

}  // namespace
}  // namespace vx
