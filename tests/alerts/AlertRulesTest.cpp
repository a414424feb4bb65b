// The alert rules on a virtual clock of whole minutes, with the message
// texts written out as they are to read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alerts/AlertRules.h"

namespace vx {
namespace {

const AlertNames kNames = DefaultAlertNames();
using Values = std::array<double, kAlertChannels>;

// Reads once a minute from minute 0 to `last` with the slave 2 FTU above
// its reference; every due message is sent. The minutes of the messages.
std::vector<std::pair<int, std::string>> RelativeRun(int last) {
    AlertSettings s;
    AlertTimes t;
    std::vector<std::pair<int, std::string>> sent;
    for (int minute = 0; minute <= last; ++minute) {
        const AlertResult r = RelativeCheck(s, kNames, "Fjord", Values{3.5, 0, 0},
                                            Values{1.5, 0, 0}, t, 1000.0 + minute);
        if (r.Send) {
            sent.emplace_back(minute, r.Send->Subject);
            MarkSent(r, false, t, 1000.0 + minute);
        }
    }
    return sent;
}

TEST(AlertRules, AWarningAfterTheWarningDelayThenAlarmsEveryDifference) {
    const std::vector<std::pair<int, std::string>> want = {{11, "Fjord: First warning."},
                                                           {21, "Fjord: Alarm!"},
                                                           {31, "Fjord: Alarm!"},
                                                           {41, "Fjord: Alarm!"}};
    EXPECT_EQ(RelativeRun(45), want);
}

TEST(AlertRules, TheRelativeMessageAsItReads) {
    AlertSettings s;
    s.ActiveDiff = {true, false, true};
    AlertTimes t;
    t.FirstOver = 100;
    const AlertResult r =
        RelativeCheck(s, kNames, "Fjord", Values{3.5, 0, 97}, Values{1.25, 0, 98}, t, 112.4);
    ASSERT_TRUE(r.Send);
    EXPECT_EQ(r.State, AlertState::Warning);
    EXPECT_EQ(r.Send->Body,
              "Alarm: Ref T (FTU): 1.25 FTU. Value: 3.50 FTU. \r\n"
              "Info: Ref Ox %: 98.00 %. Value: 97.00 %. \r\n"
              "\r\n"
              "One of the measurement values have been exceeding the limit for 12 minutes.");
    s.SendAll = false;
    const AlertResult quiet =
        RelativeCheck(s, kNames, "Fjord", Values{3.5, 0, 97}, Values{1.25, 0, 98}, t, 112.4);
    ASSERT_TRUE(quiet.Send);
    EXPECT_EQ(quiet.Send->Body.find("Info"), std::string::npos) << quiet.Send->Body;
}

TEST(AlertRules, UnknownValuesNeverRaiseAnAlarm) {
    AlertSettings s;
    s.ActiveMin = {true, false, false};
    s.ActiveMax = {true, false, false};
    AlertTimes t;
    // A reference of -999 would make any station "exceed" it.
    EXPECT_EQ(RelativeCheck(s, kNames, "Fjord", Values{3.5, 0, 0}, Values{-999, 0, 0}, t, 5).State,
              AlertState::Normal);
    AlertValues v;
    v.High[0] = v.Low[0] = -999;  // a station value of -999 is below no minimum
    EXPECT_EQ(AbsoluteCheck(s, kNames, "Fjord", v, false, true, t, 5).State, AlertState::Normal);
    EXPECT_EQ(t.FirstOver, 0);
}

TEST(AlertRules, ABuoyAlarmsAtOnceAndSaysNoDataForAnEmptyBand) {
    AlertSettings s;
    s.ActiveMax = {true, false, false};
    s.ActiveMin = {false, false, true};
    AlertValues v;
    v.High[0] = 12.345;  // turbidity above 10; no oxygen sample in the depth band
    AlertTimes t;
    const AlertResult r = AbsoluteCheck(s, kNames, "Buoy 3", v, true, true, t, 50);
    EXPECT_EQ(r.State, AlertState::Alarm);
    ASSERT_TRUE(r.Send);
    EXPECT_EQ(r.Send->Subject, "Buoy 3: Alarm!");
    EXPECT_EQ(r.Send->Body,
              "Alarm: Max T (FTU) limit: 10.00. Meassured maximum: 12.35 FTU. \r\n"
              "Info: Min Ox % limit: 60.00. Meassured minimum: No data. \r\n"
              "\r\n"
              "One of the measurement values are outside the limit.");
    MarkSent(r, true, t, 50);
    // The next profile within the repeat time sends nothing; after it, the
    // minutes since the last alarm.
    EXPECT_FALSE(AbsoluteCheck(s, kNames, "Buoy 3", v, true, true, t, 55).Send);
    const AlertResult again = AbsoluteCheck(s, kNames, "Buoy 3", v, true, true, t, 60);
    ASSERT_TRUE(again.Send);
    EXPECT_NE(again.Send->Body.find("have been outside the limit for 10 minutes."),
              std::string::npos);
}

TEST(AlertRules, AMessageThatCouldNotBeSentStaysDue) {
    AlertSettings s;
    AlertTimes t;
    for (int minute = 0; minute <= 11; ++minute)
        RelativeCheck(s, kNames, "Fjord", Values{3.5, 0, 0}, Values{1.5, 0, 0}, t, minute + 1);
    // The warning of minute 11 was due and not marked as sent: still due.
    const AlertResult r =
        RelativeCheck(s, kNames, "Fjord", Values{3.5, 0, 0}, Values{1.5, 0, 0}, t, 13);
    ASSERT_TRUE(r.Send);
    EXPECT_TRUE(r.Send->IsWarning);
    // Back within the limit: everything starts again.
    RelativeCheck(s, kNames, "Fjord", Values{1.6, 0, 0}, Values{1.5, 0, 0}, t, 14);
    EXPECT_EQ(t.FirstOver, 0);
    EXPECT_EQ(t.Warning, 0);
}

TEST(AlertRules, SeveralAlarmsSayTheyAreSeveral) {
    AlertSettings s;
    s.ActiveMax = {true, true, false};
    AlertValues v;
    v.High = {11, 61, 0};
    AlertTimes t;
    const AlertResult r = AbsoluteCheck(s, kNames, "Fjord", v, true, true, t, 1);
    ASSERT_TRUE(r.Send);
    EXPECT_NE(r.Send->Body.find("\r\n\r\nSeveral measurement values are outside the limits."),
              std::string::npos)
        << r.Send->Body;
}

}  // namespace
}  // namespace vx
