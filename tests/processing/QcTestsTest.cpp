/*
 * Checks each per-channel quality test on short hand-written series, where the flag numbers read 1
 * pass, 2 not evaluated, 3 suspect, 4 fail and 9 missing. It then checks how test flags combine
 * and how the JSON thresholds are read or refused.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "processing/QcConfig.h"
#include "processing/QcTests.h"

namespace vx {
namespace {

// The missing value in these inputs; each M is flagged 9 in the cases below.
constexpr double M = -999.0;

TEST(QcTests, GrossRangeFailsOutsideTheSpanAndIsSuspectOutsideTheUserRange) {
    QcChannelLimits l;
    // With no limits set the test is not run: 2 for a value and 9 for a missing one.
    EXPECT_EQ(GrossRangeTest({10, M}, l), (QcFlags{2, 9}));  // no limits: not run
    l.SensorMin = -5;
    l.SensorMax = 40;
    l.UserMin = 2;
    l.UserMax = 30;
    // Bounds are inclusive: -5 and 40 are inside the sensor span but outside the user range, so
    // they are suspect, while 2 and 30 pass.
    EXPECT_EQ(GrossRangeTest({-6, -5, 1, 2, 15, 30, 31, 40, 41, M}, l),
              (QcFlags{4, 3, 3, 1, 1, 1, 3, 3, 4, 9}));
}

TEST(QcTests, SpikeFlagsTheSpikeAloneAndNeverBesideAMissingValue) {
    QcChannelLimits l;
    l.SpikeSuspect = 1;
    l.SpikeFail = 2;
    struct Case {
        std::vector<double> v;
        QcFlags want;
    } cases[] = {
        // A lone spike of 3: its neighbours show 1.5 but are not spikes.
        {{10, 10, 10, 13, 10, 10}, {2, 1, 1, 4, 1, 2}},
        {{10, 10, 11.5, 10, 10}, {2, 1, 3, 1, 2}},
        // A missing value makes its neighbours not evaluated, not suspect.
        {{10, 10, M, 10, 10}, {2, 2, 9, 2, 2}},
        {{10, 11, 12, 13, 14}, {2, 1, 1, 1, 2}},
    };
    // The first and last values lack a neighbour on one side and are not evaluated; 13 among 10s
    // is 3 above, past SpikeFail 2, while 11.5 is 1.5 above, between the suspect and fail limits.
    for (const Case& c : cases)
        EXPECT_EQ(SpikeTest(c.v, l), c.want);
}

TEST(QcTests, RateOfChangeAgainstTheChannelsSpread) {
    // Standard deviation of these ten values: 1.0541 (by hand); a step of
    // more than 3 of it (3.16) is suspect.
    const std::vector<double> v = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2};
    // The first value has no step before it; the single step of 2 is below 3 × 1.0541 = 3.16 but
    // above 1.8 × 1.0541 = 1.90, so only the second call flags it.
    EXPECT_EQ(RateOfChangeTest(v, 3), (QcFlags{2, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(RateOfChangeTest(v, 1.8), (QcFlags{2, 1, 1, 1, 1, 3, 1, 1, 1, 1}));
    // A missing value leaves the value after it with no step to measure, so that value is not
    // evaluated.
    EXPECT_EQ(RateOfChangeTest({1, M, 9}, 0.1), (QcFlags{2, 9, 2}));
}

TEST(QcTests, FlatLineByTheLengthOfTheRun) {
    // Runs of 2, 4 and 6 values within 0.01 (suspect from 3, fail from 5).
    const std::vector<double> v = {1, 1.004, 2, 2.01, 2.005, 2, 3, 3, 3, 3, 3, 3.001, M, 3, 3};
    // Values within 0.01 form one run: 2, 2.01, 2.005, 2 is a run of 4 and suspect, the six values
    // about 3 fail, and the missing value breaks the last two 3s off into a run of 2.
    EXPECT_EQ(FlatLineTest(v, 0.01, 3, 5), (QcFlags{1, 1, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 9, 1, 1}));
    // A tolerance of 0 means the test is not run.
    EXPECT_EQ(FlatLineTest(v, 0, 3, 5)[0], qcflag::NotEvaluated);
    // The run after a break starts where the values again agree: 5.0 is
    // too far from 4.99, but 4.995 and 5.0 begin the next run.
    EXPECT_EQ(FlatLineTest({4.98, 4.99, 4.995, 5.0, 5.0, 5.0}, 0.008, 4, 10),
              (QcFlags{1, 1, 3, 3, 3, 3}));
}

TEST(QcTests, PressureNotIncreasingInTheDownCast) {
    const std::vector<double> p = {0.5, 0.5, 1, 2, 1.5, 2, 3, M, 4, 3};
    // Only samples 2 to 8 are tested. Each must rise above the highest pressure before it, so 1.5
    // and the repeated 2 after it are suspect, while 3 and 4 pass.
    EXPECT_EQ(PressureIncreaseTest(p, SampleRange{2, 8}), (QcFlags{2, 2, 1, 1, 3, 3, 1, 9, 1, 2}));
    // Without a down-cast range no sample is evaluated.
    EXPECT_EQ(PressureIncreaseTest(p, std::nullopt), (QcFlags{2, 2, 2, 2, 2, 2, 2, 9, 2, 2}));
}

TEST(QcTests, ChannelFlagIsTheWorstTestFlag) {
    const QcFlags a = {1, 1, 2, 3, 2, 9};
    const QcFlags b = {1, 4, 2, 1, 1, 2};
    // Combining is not plain WorseQcFlag: at sample 4, one test's 2 and another's 1 give 1, so not
    // evaluated remains only where no test evaluated. A missing value gives 9 whatever the tests
    // said.
    EXPECT_EQ(CombineQcFlags({1, 1, 1, 1, 1, M}, {&a, &b}), (QcFlags{1, 4, 2, 3, 1, 9}));
    EXPECT_EQ(WorseQcFlag(9, 3), 3);
    EXPECT_EQ(WorseQcFlag(2, 9), 9);
    EXPECT_EQ(WorseQcFlag(1, 2), 2);
    // Taken together these rank the flags 1 < 2 < 9 < 3 < 4.
    EXPECT_EQ(WorseQcFlag(4, 3), 4);
}

TEST(QcConfig, ReadsWhatIsGivenAndNamesAnUnknownKey) {
    std::string error;
    // Keys that are not given keep their defaults, and null clears an optional limit such as
    // SensorMax.
    const auto c = ParseQcConfig(R"({"flat_line_fail": 30, "channels":
        {"temperature": {"user_min": 2, "spike_suspect": 0.5}, "salinity": {"sensor_max": null}}})",
                                 error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->FlatLineFail, 30);
    EXPECT_EQ(c->FlatLineSuspect, QcConfig{}.FlatLineSuspect);
    EXPECT_EQ(c->Of(QcChannel::Temperature).UserMin, 2.0);
    EXPECT_EQ(c->Of(QcChannel::Temperature).SpikeSuspect, 0.5);
    EXPECT_EQ(c->Of(QcChannel::Temperature).SpikeFail,
              QcConfig{}.Of(QcChannel::Temperature).SpikeFail);
    EXPECT_FALSE(c->Of(QcChannel::Salinity).SensorMax);
    // Writing the config back to JSON and reading it again gives the same config.
    EXPECT_EQ(ParseQcConfig(QcConfigJson(*c), error), c);

    const struct {
        const char* json;
        const char* error;
    } bad[] = {
        {R"({"spike": 1})", "unknown key spike"},
        {R"({"channels": {"temprature": {}}})", "unknown key channels.temprature"},
        {R"({"channels": {"oxygen": {"spike": 1}}})", "unknown key channels.oxygen.spike"},
        {R"({"flat_line_fail": 2.5})", "flat_line_fail: a whole number from 1 to 100000 is needed"},
        {R"({"density_inversion_suspect": "x"})",
         "density_inversion_suspect: a number not below 0 is needed"},
        {"[1]", "a JSON object is needed"},
        {"{", "not JSON"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(ParseQcConfig(b.json, error)) << b.json;
        // Each error names the full dotted path of the bad key or the rule it breaks, and the
        // whole message is compared.
        EXPECT_EQ(error, b.error);
    }
}

}  // namespace
}  // namespace vx
