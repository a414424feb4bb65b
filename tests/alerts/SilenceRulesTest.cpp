// The silence rules by their words: a station silent for more than its
// multiple of intervals (at least 30 minutes), a channel without data for N
// samples while others report, a channel within its tolerance for N
// samples; each waits the warning delay from the moment the silence began,
// warns once, alarms after the alarm delay and every difference of the two,
// and says once that it has passed. The samples are made here.
#include <gtest/gtest.h>

#include <cmath>

#include "alerts/SilenceRules.h"

namespace vx {
namespace {

constexpr double kMinute = 1.0 / 1440.0;
// 2025-01-01 12:00.
const TDateTime kNoon = *EncodeDate(2025, 1, 1) + 0.5;

// Rows every 10 minutes from noon; `value(row, channel)` gives each value
// (-999: missing), written with three decimals as a station would.
template <typename F>
RecentSamples Rows(std::vector<std::string> channels, int count, F value) {
    RecentSamples r;
    r.Channels = std::move(channels);
    for (int i = 0; i < count; ++i) {
        SampleRow row;
        row.Time = kNoon + i * 10 * kMinute;
        for (std::size_t c = 0; c < r.Channels.size(); ++c) {
            const double v = value(i, static_cast<int>(c));
            row.Values.push_back(v);
            char text[32];
            std::snprintf(text, sizeof text, "%.3f", v);
            row.Texts.push_back(text);
        }
        r.Rows.push_back(row);
    }
    return r;
}

TEST(SilenceRules, AStationIsSilentAfterItsMultipleOfIntervalsAndAtLeastHalfAnHour) {
    SilenceSettings s;  // 3 intervals, at least 30 minutes
    struct Case {
        double interval, minutesQuiet;
        bool silent;
        const char* legend;
    };
    const Case cases[] = {
        {10, 30, false, "three intervals of 10 minutes: not yet"},
        {10, 30.02, true, "just over three intervals"},
        {5, 29, false, "three intervals of 5 minutes are less than the half hour"},
        {5, 30.02, true, "the half hour"},
        {20, 59, false, "three intervals of 20 minutes"},
        {20, 60.02, true, "over an hour"},
    };
    for (const Case& k : cases) {
        const SilenceVerdict v =
            StationSilence(s, kNoon, k.interval, kNoon + k.minutesQuiet * kMinute);
        EXPECT_TRUE(v.Known) << k.legend;
        EXPECT_EQ(v.Holds, k.silent) << k.legend;
        if (k.silent) {
            EXPECT_NEAR(v.Since, kNoon + std::max(30.0, 3 * k.interval) * kMinute, 1e-9);
            ASSERT_EQ(v.Lines.size(), 1u);
            EXPECT_EQ(v.Lines[0], "No data since 2025-01-01 12:00");
        }
    }
    EXPECT_FALSE(StationSilence(s, std::nullopt, 10, kNoon + 1).Known) << "no sample ever: unknown";
    s.SilentIntervals = 4;
    s.SilentMinMinutes = 0;
    EXPECT_FALSE(StationSilence(s, kNoon, 10, kNoon + 40 * kMinute).Holds);
    EXPECT_TRUE(StationSilence(s, kNoon, 10, kNoon + 40.1 * kMinute).Holds);

    StationStoredRecord fixed;
    fixed.Interval = 15;
    EXPECT_EQ(StationIntervalMinutes(fixed), 15);
    StationStoredRecord automatic;
    automatic.Interval = kAutoInterval;
    automatic.Span = 60;  // read every 48 minutes
    EXPECT_EQ(StationIntervalMinutes(automatic), 48);
    automatic.Span = 0;
    EXPECT_EQ(StationIntervalMinutes(automatic), 10);
}

TEST(SilenceRules, AChannelWithoutDataWhileTheOthersReport) {
    SilenceSettings s;  // 3 samples
    struct Case {
        int deadFrom;    // the first row without turbidity (-1: none)
        bool allDeadAt;  // row 7 has no value at all
        bool holds;
        const char* legend;
    };
    const Case cases[] = {
        {5, false, true, "rows 5, 6 and 7 without it"},
        {6, false, false, "only two rows"},
        {-1, false, false, "a healthy station"},
        {3, true, false, "the newest row has no value at all: not one sensor"},
    };
    for (const Case& k : cases) {
        const RecentSamples r = Rows({"Press", "Turb", "Fluor"}, 8, [&](int row, int c) {
            if (k.allDeadAt && row == 7)
                return -999.0;
            return c == 1 && k.deadFrom >= 0 && row >= k.deadFrom ? -999.0 : 1.0 + row;
        });
        const SilenceVerdict v = SensorSilence(s, r);
        EXPECT_TRUE(v.Known) << k.legend;
        EXPECT_EQ(v.Holds, k.holds) << k.legend;
        if (k.holds) {
            EXPECT_EQ(v.What, "Turb");
            ASSERT_EQ(v.Lines.size(), 1u);
            EXPECT_EQ(v.Lines[0], "Turb: no data since 2025-01-01 12:50");
            EXPECT_NEAR(v.Since, kNoon + 70 * kMinute, 1e-9) << "the third row without it";
        }
    }
    // A channel the line lacks altogether (a short line) is missing too; two at once.
    RecentSamples r = Rows({"Press", "Turb", "Fluor"}, 4, [](int, int) { return 2.0; });
    for (std::size_t i = 1; i < 4; ++i) {
        r.Rows[i].Values.resize(1);
        r.Rows[i].Texts.resize(1);
    }
    const SilenceVerdict two = SensorSilence(s, r);
    EXPECT_TRUE(two.Holds);
    EXPECT_EQ(two.What, "Turb+Fluor");
    EXPECT_EQ(two.Lines.size(), 2u);
    EXPECT_FALSE(SensorSilence(s, Rows({"Turb"}, 2, [](int, int) { return -999.0; })).Known)
        << "fewer samples than the rule counts";
}

TEST(SilenceRules, AChannelStuckWithinItsTolerance) {
    SilenceSettings s;  // temperature 0.0005
    s.FlatLineSamples = 6;
    struct Case {
        double step;  // the change from one row to the next
        int gapAt;    // a row without a value (-1: none)
        const char* channel;
        bool holds;
        const char* legend;
    };
    const Case cases[] = {
        {0, -1, "Temp", true, "one value throughout"},
        {0.0001, -1, "Temp", true, "0.0005 over six rows: within the tolerance"},
        {0.001, -1, "Temp", false, "a changing value"},
        {0, 5, "Temp", false, "a row without a value breaks the run"},
        {0, -1, "Speed", false, "a channel without a tolerance"},
        {0, -1, "TEMP", true, "names in any letter case"},
    };
    for (const Case& k : cases) {
        const RecentSamples r = Rows({"Press", k.channel}, 8, [&](int row, int c) {
            if (c == 0)
                return 10.0 + row;  // pressure moves
            return row == k.gapAt ? -999.0 : 8.123 + (row - 2) * k.step;
        });
        const SilenceVerdict v = FlatLine(s, r);
        EXPECT_TRUE(v.Known) << k.legend;
        EXPECT_EQ(v.Holds, k.holds) << k.legend;
        if (k.holds && k.step == 0) {
            EXPECT_EQ(v.What, k.channel);
            ASSERT_EQ(v.Lines.size(), 1u);
            EXPECT_EQ(v.Lines[0],
                      std::string(k.channel) + ": stuck at 8.123 since 2025-01-01 12:00");
            EXPECT_NEAR(v.Since, kNoon + 50 * kMinute, 1e-9) << "the sixth row of the run";
        }
    }
    s.FlatTolerance[1] = 0.01;
    EXPECT_TRUE(FlatLine(s, Rows({"Temp"}, 6, [](int row, int) { return 8 + row * 0.002; })).Holds);
    EXPECT_FALSE(FlatLine(s, Rows({"Temp"}, 5, [](int, int) { return 8.0; })).Known);
}

// The messages of a rule checked once a minute, `silentFrom` to `until`
// minutes after noon, with the silence beginning at noon.
std::vector<std::pair<int, AlertMessage>> Checked(int until, int passAt, SilenceState& state) {
    AlertSettings timing;  // warning after 10 minutes, alarms after 20, every 10
    std::vector<std::pair<int, AlertMessage>> sent;
    for (int m = 0; m <= until; ++m) {
        SilenceVerdict v;
        v.Known = true;
        v.Holds = m < passAt;
        v.Since = kNoon;
        v.Newest = kNoon - 30 * kMinute + (m < passAt ? 0 : m * kMinute);
        if (v.Holds)
            v.Lines = {"No data since 2025-01-01 11:30"};
        const AlertResult r =
            SilenceStep(timing, SilenceKind::Station, "Fjord", v, state, kNoon + m * kMinute);
        if (r.Send)
            sent.emplace_back(m, *r.Send);
    }
    return sent;
}

TEST(SilenceRules, TheTimingOfTheThresholdRulesAndOneMessageWhenItHasPassed) {
    SilenceState state;
    const auto sent = Checked(45, 40, state);
    std::vector<std::pair<int, std::string>> subjects;
    for (const auto& [m, msg] : sent)
        subjects.emplace_back(m, msg.Subject);
    const std::vector<std::pair<int, std::string>> want = {{11, "Fjord: First warning."},
                                                           {21, "Fjord: Alarm!"},
                                                           {31, "Fjord: Alarm!"},
                                                           {40, "Fjord: Back to normal."}};
    EXPECT_EQ(subjects, want);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(sent[0].second.IsWarning);
    EXPECT_EQ(sent[0].second.Body,
              "Alarm: No data since 2025-01-01 11:30. \r\n\r\nNo new sample for 41 minutes.");
    EXPECT_EQ(sent[0].second.Station, "Fjord");
    EXPECT_EQ(sent[0].second.Rule, "silent");
    EXPECT_EQ(sent[3].second.Body, "Info: Data again since 2025-01-01 12:10. \r\n");
    EXPECT_EQ(state, SilenceState{});

    // A silence that passes while still waiting sends nothing at all.
    SilenceState brief;
    EXPECT_TRUE(Checked(15, 8, brief).empty());
    // An unknown verdict keeps the state and sends nothing.
    SilenceState kept;
    kept.State = 3;
    kept.Since = kNoon;
    kept.LastAlarm = kNoon;
    const SilenceState before = kept;
    const AlertResult r =
        SilenceStep({}, SilenceKind::Sensor, "Fjord", SilenceVerdict{}, kept, kNoon + 1);
    EXPECT_FALSE(r.Send);
    EXPECT_EQ(r.State, AlertState::Alarm);
    EXPECT_EQ(kept, before);
}

TEST(SilenceRules, AChannelsRecoveryNamesTheChannels) {
    SilenceState state;
    state.State = 2;
    state.Since = kNoon;
    state.Warning = kNoon + 11 * kMinute;
    state.What = "Turb+Fluor";
    SilenceVerdict passed;
    passed.Known = true;
    passed.Newest = kNoon + 60 * kMinute;
    const AlertResult r =
        SilenceStep({}, SilenceKind::Sensor, "Bay", passed, state, kNoon + 61 * kMinute);
    ASSERT_TRUE(r.Send);
    EXPECT_EQ(r.Send->Subject, "Bay: Back to normal.");
    EXPECT_EQ(r.Send->Body,
              "Info: Turb: data again since 2025-01-01 13:00. \r\n"
              "Info: Fluor: data again since 2025-01-01 13:00. \r\n");
    EXPECT_EQ(r.Send->Rule, "sensor");
}

}  // namespace
}  // namespace vx
