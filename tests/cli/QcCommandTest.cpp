// vx800 qc on casts whose faults the test put in itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CapturedRun.h"
#include "cli/QcCommand.h"
#include "data/FileNames.h"
#include "processing/QcFile.h"
#include "sim/SampleSet.h"
#include "support/CastGenerator.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using Json = nlohmann::json;

using Outcome = test::CapturedRun;

Outcome Qc(const std::vector<std::string>& args) {
    return test::RunCaptured(cli::RunQc, args);
}

class QcCommandTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    // Both HOME and XDG_CONFIG_HOME point into the temporary folder, so no settings of the user
    // running the test can reach qc.
    test::ScopedEnv xdg{"XDG_CONFIG_HOME", dir / "config"};
    test::ScopedEnv home{"HOME", dir / "home"};
    std::string base;
    test::GeneratedCast first, second;
    int spike = 0, missing = 0;

    void SetUp() override {
        base = dir / "CAST";
        test::CastRecipe r;
        // No air time and no loop, so the only faults in the casts are the two put in below.
        r.AirSeconds = r.AirAfterSeconds = 0;
        r.LoopAt = 0;
        r.SensorNoise = 0.003;
        first = test::GenerateCast(r);
        r.Seed = 5;
        // The second cast's numbering starts one past the first cast's last sample, so measurement
        // numbers are unique across the set.
        second = test::GenerateCast(r, first.Number(first.Samples.size() - 1) + 1);
        // A temperature spike of 4 degrees in the second cast, a missing
        // salinity in the first.
        spike = second.Down.First + 30;
        // Samples are indexed from the cast's FirstNumber, so measurement number spike is at
        // position spike − FirstNumber.
        second.Samples[spike - second.FirstNumber].T += 4.0;
        missing = first.Down.First + 10;
        first.Samples[missing - first.FirstNumber].S = -999.0;
        ASSERT_TRUE(test::WriteCasts(base, {first, second}));
    }
};

TEST_F(QcCommandTest, JsonListsTheMeasurementsOfEachFlag) {
    const Outcome r = Qc({base + ".VX8", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    ASSERT_EQ(j["series"].size(), 2u);
    const Json& one = j["series"][0];
    EXPECT_EQ(one["series"], 1);
    // Flags map each flag value to the list of measurement numbers carrying it; the missing
    // salinity is the only one listed, under "9".
    EXPECT_EQ(one["flags"]["salinity"], Json::parse(R"({"9": [)" + std::to_string(missing) + "]}"));
    EXPECT_EQ(one["flags"]["temperature"], Json::object());
    EXPECT_EQ(one["flags"]["pressure"], Json::object());
    EXPECT_FALSE(one["flags"].contains("oxygen"));
    EXPECT_EQ(one["counts"]["salinity"]["9"], 1);
    // Every sample except the missing one passes its salinity check.
    EXPECT_EQ(one["counts"]["salinity"]["1"], static_cast<int>(first.Samples.size()) - 1);

    const Json& two = j["series"][1];
    EXPECT_EQ(two["series"], 2);
    // The spike's own sample fails; the water it shows is also lighter than
    // the water above it, which flags its salinity.
    EXPECT_EQ(two["flags"]["temperature"],
              Json::parse(R"({"4": [)" + std::to_string(spike) + "]}"));
    EXPECT_EQ(two["flags"]["salinity"]["4"], Json::array({spike}));
    // The spike test reports how many samples got each flag: none got "3", one got "4".
    EXPECT_EQ(two["tests"]["spike"]["temperature"], Json::parse(R"({"3": 0, "4": 1})"));
    EXPECT_EQ(two["tests"]["density_inversion"]["salinity"]["4"], 1);
    // Without --write, qc only reports; it leaves no QCF file beside the set.
    EXPECT_FALSE(std::filesystem::exists(dir / "CAST.QCF"));  // shown only

    // The base name without extension works too, and --series limits the report to that one
    // series.
    const Outcome text = Qc({base, "--series", "2"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Series 2: "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("    fail: " + std::to_string(spike) + "\n"), std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("Series 1"), std::string::npos) << text.out;
}

TEST_F(QcCommandTest, WriteKeepsFlagsAndThresholdsAndTheUsersFlagsStay) {
    QcFile hand;
    // Hand flags, set before qc runs: a Pass on the spike and a Suspect on pressure measurements
    // 40 to 42 of series 1.
    SetHandFlag(hand, 2, {QcChannel::Temperature, {spike, spike}, qcflag::Pass});
    SetHandFlag(hand, 1, {QcChannel::Pressure, {40, 42}, qcflag::Suspect});
    ASSERT_TRUE(WriteQcFile(base, hand));
    const std::string config = dir / "qc.json";
    {
        std::FILE* f = std::fopen(config.c_str(), "w");
        std::fputs(R"({"channels": {"temperature": {"user_max": 13.5}}})", f);
        std::fclose(f);
    }
    const Outcome r = Qc({base, "--config", config, "--write", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    // The Suspect hand flag over the range 40–42 appears under "3" for every measurement in it,
    // the two ends included.
    EXPECT_EQ(j["series"][0]["flags"]["pressure"]["3"], Json::array({40, 41, 42}));
    EXPECT_EQ(j["series"][0]["hand_set"]["pressure"], 3);
    const Json& t2 = j["series"][1]["flags"]["temperature"];
    // The hand-set Pass overrides the automatic fail on the spike.
    EXPECT_FALSE(t2.contains("4")) << t2;  // the spike cleared by hand
    // Warmer than 13.5 degC (the generator's 14 degC above 15 dbar): suspect.
    const QcFile kept = ReadQcFile(base);
    ASSERT_TRUE(kept.Thresholds);
    // With --write, the thresholds from --config are stored in the QC file along with the flags.
    EXPECT_EQ(kept.Thresholds->Of(QcChannel::Temperature).UserMax, 13.5);
    EXPECT_EQ(HandFlagsOf(kept, 2), HandFlagsOf(hand, 2));
    EXPECT_EQ(KeptFlag(kept, 1, QcChannel::Temperature, first.Soak.First), qcflag::Suspect);
    EXPECT_EQ(KeptFlag(kept, 1, QcChannel::Temperature, first.Down.Last), qcflag::Pass);
    EXPECT_EQ(KeptFlag(kept, 2, QcChannel::Temperature, spike), qcflag::Pass);

    // A run without --config takes the kept thresholds.
    const Json again = Json::parse(Qc({base, "--series", "1", "--json"}).out);
    // The stored 13.5 user maximum still flags warm water as "3" in a later run given no --config.
    EXPECT_TRUE(again["series"][0]["flags"]["temperature"].contains("3"));
}

// The simulator's demonstration casts are clean water: nothing is flagged
// on the channels every test applies to.
TEST_F(QcCommandTest, TheSimulatorsCleanCastsFlagNothing) {
    const std::string demo = dir / "DEMO";
    // The default spec writes three series, as the size check below expects.
    ASSERT_TRUE(sim::WriteSampleFileSet(demo, sim::SampleSpec{}));
    const Outcome r = Qc({demo, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    ASSERT_EQ(j["series"].size(), 3u);
    for (const Json& s : j["series"])
        for (const char* c : {"salinity", "conductivity", "temperature", "pressure", "oxygen"})
            EXPECT_EQ(s["flags"][c], Json::object()) << "series " << s["series"] << " " << c;
}

TEST_F(QcCommandTest, BadConfigurationAndArgumentsAreNamed) {
    const std::string config = dir / "bad.json";
    std::FILE* f = std::fopen(config.c_str(), "w");
    std::fputs(R"({"channels": {"temperature": {"spike_limit": 1}}})", f);
    std::fclose(f);
    const Outcome bad = Qc({base, "--config", config});
    EXPECT_EQ(bad.status, 1);
    // The unknown key is reported with its full dotted path, after the program name and the config
    // path.
    EXPECT_EQ(bad.err, "vx800 qc: " + config + ": unknown key channels.temperature.spike_limit\n");
    // A series that is not in the set, or a set that does not exist, is a data failure (1); an
    // unknown option or no arguments is a usage error (2).
    EXPECT_EQ(Qc({base, "--series", "7"}).status, 1);
    EXPECT_EQ(Qc({base, "--frobnicate"}).status, 2);
    EXPECT_EQ(Qc({}).status, 2);
    EXPECT_EQ(Qc({dir / "NONE"}).status, 1);
}

}  // namespace
}  // namespace vx
