// vx800 casts, bin and layers on casts whose truth the generator knows.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CapturedRun.h"
#include "cli/BinCommand.h"
#include "cli/CastCommands.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "support/CastGenerator.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using Json = nlohmann::json;
using test::CastRecipe;
using test::GeneratedCast;
using test::NumberRange;

using Outcome = test::CapturedRun;

// Casts, Layers and Bin call the commands' entry points inside the test process through
// RunCaptured, so their exit status, standard output and standard error can be checked separately.
Outcome Casts(const std::vector<std::string>& args) {
    return test::RunCaptured(cli::RunCasts, args);
}
Outcome Layers(const std::vector<std::string>& args) {
    return test::RunCaptured(cli::RunLayers, args);
}
Outcome Bin(const std::vector<std::string>& args) {
    return test::RunCaptured(cli::RunBin, args);
}

// An empty generator range must come out as JSON null; otherwise the answer must be a pair [first,
// last], each end at most one measurement number from the generator's.
void ExpectNear(const Json& got, const NumberRange& truth, const char* part) {
    if (truth.Empty()) {
        EXPECT_TRUE(got.is_null()) << part << ": " << got;
        return;
    }
    ASSERT_TRUE(got.is_array() && got.size() == 2) << part << ": " << got;
    EXPECT_LE(std::abs(got[0].get<int>() - truth.First), 1) << part << ": " << got;
    EXPECT_LE(std::abs(got[1].get<int>() - truth.Last), 1) << part << ": " << got;
}

// The fixture writes two generated casts into one set at dir/CAST; every test starts from this
// same set.
class CastCommandsTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    // HOME is redirected as well as XDG_CONFIG_HOME, so nothing the commands keep per user lands
    // outside the temporary directory.
    test::ScopedEnv home{"HOME", dir / "home"};
    std::string base;
    GeneratedCast first, second;

    void SetUp() override {
        base = dir / "CAST";
        first = test::GenerateCast(CastRecipe{});
        CastRecipe r;
        r.Bottom = 30;
        r.LoopAt = 0;
        r.Seed = 3;
        // The second cast has no heave loop (LoopAt 0) and a bottom at 30; its measurement numbers
        // continue from the last number of the first cast, so both casts share one numbering.
        second = test::GenerateCast(r, first.Number(first.Samples.size() - 1) + 1);
        // An ASSERT in SetUp ends the test before its body runs if the set cannot be written.
        ASSERT_TRUE(test::WriteCasts(base, {first, second}));
    }
};

// For each series, every part the generator knows (air before and after, soak, down, up) is
// checked against the JSON within one measurement.
TEST_F(CastCommandsTest, CastsAsJsonGiveThePartsOfEverySeries) {
    const Outcome r = Casts({base + ".VX8", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    ASSERT_EQ(j["series"].size(), 2u);
    const GeneratedCast* truth[] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("series " + std::to_string(k + 1));
        const Json& s = j["series"][k];
        const GeneratedCast& c = *truth[k];
        EXPECT_EQ(s["series"], k + 1);
        // The pressure offset is checked only to within 0.01 of 0.12.
        EXPECT_NEAR(s["pressure_offset"].get<double>(), 0.12, 0.01);
        ASSERT_EQ(s["air"].size(), 2u);
        ExpectNear(s["air"][0], c.AirBefore, "air before");
        ExpectNear(s["air"][1], c.AirAfter, "air after");
        ExpectNear(s["soak"], c.Soak, "soak");
        ExpectNear(s["down"], c.Down, "down");
        ExpectNear(s["up"], c.Up, "up");
    }
    // The heave loop of the first cast, every sample of it.
    const Json& loops = j["series"][0]["loops"];
    ASSERT_EQ(loops.size(), 1u);
    // The reported loop may be wider than the generator's, but it must start at or before, and end
    // at or after, the generator's loop.
    EXPECT_LE(loops[0][0].get<int>(), first.Loop.First);
    EXPECT_GE(loops[0][1].get<int>(), first.Loop.Last);
    EXPECT_TRUE(j["series"][1]["loops"].empty());

    // The text says the same in words.
    const Outcome text = Casts({base, "--series", "2"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Series 2: a profile"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Loops:           none"), std::string::npos) << text.out;
}

// The thresholds of detection are the user's to change: with salinities of
// about 35 counted as air, the generated casts never enter the water.
TEST_F(CastCommandsTest, ThresholdsGivenChangeWhatIsFound) {
    // With --air-salinity 40 every sample of salinity about 35 counts as air, so no down-cast or
    // up-cast is found; with 1 the down-cast comes back.
    const Outcome r = Casts({base, "--series", "1", "--json", "--air-salinity", "40"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json s = Json::parse(r.out)["series"][0];
    EXPECT_TRUE(s["down"].is_null()) << s;
    EXPECT_TRUE(s["up"].is_null()) << s;
    const Outcome normal = Casts({base, "--series", "1", "--json", "--air-salinity", "1"});
    ASSERT_EQ(normal.status, 0) << normal.err;
    ExpectNear(Json::parse(normal.out)["series"][0]["down"], first.Down, "down");
}

// "--down 75:160" moves the neighbouring parts as well: soak ends at 74 and the up-cast starts at
// 161; without --save no CST file is written.
TEST_F(CastCommandsTest, BoundariesGivenMoveThePartsAndSaveKeepsThemForEveryCommand) {
    const Outcome moved = Casts({base, "--series", "1", "--down", "75:160", "--json"});
    ASSERT_EQ(moved.status, 0) << moved.err;
    const Json s = Json::parse(moved.out)["series"][0];
    EXPECT_EQ(s["soak"], Json::parse("[11, 74]"));
    EXPECT_EQ(s["down"], Json::parse("[75, 160]"));
    EXPECT_EQ(s["up"][0], 161);
    EXPECT_FALSE(FileExists(dir / "CAST.CST"));  // shown only

    // Bins are written before saving, so the line count can be compared with the bins made from
    // the kept parts.
    const Outcome bins = Bin({base, "--out", dir / "before.csv"});
    ASSERT_EQ(bins.status, 0) << bins.err;
    ASSERT_EQ(Casts({base, "--series", "1", "--down", "75:160", "--save"}).status, 0);
    // The CST file holds only DownFirst=75 and UpFirst=161, with CRLF line ends; the down-cast's
    // end, 160, follows as UpFirst - 1.
    EXPECT_EQ(test::ReadBytes(dir / "CAST.CST"), "[Series 1]\r\nDownFirst=75\r\nUpFirst=161\r\n");
    const Outcome kept = Casts({base, "--series", "1", "--json"});
    EXPECT_EQ(Json::parse(kept.out)["series"][0]["down"], Json::parse("[75, 160]"));
    // bin takes the kept down-cast: it ends at 160, before the deepest bins.
    ASSERT_EQ(Bin({base, "--out", dir / "after.csv"}).status, 0);
    // Counts '\n' characters, so CRLF lines count once each.
    const auto lines = [](const std::string& text) {
        return std::count(text.begin(), text.end(), '\n');
    };
    // The kept down-cast ends at 160, before the deepest samples, so the second CSV must have
    // fewer rows than the first.
    EXPECT_LT(lines(test::ReadBytes(dir / "after.csv")),
              lines(test::ReadBytes(dir / "before.csv")));
    // --proposed shows detection's own, and with --save forgets the kept ones.
    const Outcome proposed = Casts({base, "--series", "1", "--proposed", "--json"});
    // --proposed shows detection's own down-cast, which starts somewhere other than the kept 75.
    EXPECT_NE(Json::parse(proposed.out)["series"][0]["down"][0], 75);
    ASSERT_EQ(Casts({base, "--series", "1", "--proposed", "--save"}).status, 0);
    // Saving the proposed parts leaves nothing to keep, and the CST file is removed.
    EXPECT_FALSE(FileExists(dir / "CAST.CST"));
}

TEST_F(CastCommandsTest, LayersAsJson) {
    const Outcome r = Layers({base, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json j = Json::parse(r.out);
    ASSERT_EQ(j["series"].size(), 2u);
    for (const char* key :
         {"mixed_layer_depth", "thermocline_depth", "sonic_layer_depth", "sound_channel_axis"})
        EXPECT_TRUE(j["series"][0].contains(key)) << key;
    // The temperature of the generated casts falls by 0.2 degC/dbar below
    // 15 dbar, with no minimum of sound velocity above the bottom.
    EXPECT_TRUE(j["series"][0]["thermocline_depth"].is_number());
    // The thermocline lies below 14 dbar because the generator's temperature starts to fall only
    // below 15 dbar.
    EXPECT_GT(j["series"][0]["thermocline_depth"].get<double>(), 14.0);
    EXPECT_TRUE(j["series"][0]["sound_channel_axis"].is_null());
}

TEST_F(CastCommandsTest, CastsWithoutAProfileGetAClearAnswer) {
    CastRecipe surface;
    // With the bottom at the soak pressure, the cast never goes below soak depth.
    surface.Bottom = surface.SoakPressure;
    const std::string flat = dir / "FLAT";
    ASSERT_TRUE(test::WriteCasts(flat, {test::GenerateCast(surface)}));
    const Outcome casts = Casts({flat, "--json"});
    ASSERT_EQ(casts.status, 0) << casts.err;
    const Json s = Json::parse(casts.out)["series"][0];
    EXPECT_TRUE(s["down"].is_null());
    EXPECT_TRUE(s["up"].is_null());
    EXPECT_TRUE(s["soak"].is_array());
    EXPECT_NE(Casts({flat}).out.find("never left the surface"), std::string::npos);
    const Json layers = Json::parse(Layers({flat, "--json"}).out)["series"][0];
    EXPECT_TRUE(layers["mixed_layer_depth"].is_null());
    const Outcome bin = Bin({flat, "--out", dir / "flat.csv"});
    // bin fails with status 1 when there is no down-cast, and it writes no CSV.
    EXPECT_EQ(bin.status, 1);
    EXPECT_NE(bin.err.find("the cast has no down-cast"), std::string::npos) << bin.err;
    EXPECT_FALSE(FileExists(dir / "flat.csv"));

    // A file of one measurement, written without series lines: opening it
    // gives it its one series.
    const std::string one = dir / "ONE";
    // The last argument false writes the set without series lines; one measurement at 2.0 dbar
    // must open as series 1 with soak [1, 1] and no pressure offset or air.
    ASSERT_TRUE(test::WriteCasts(one, {test::CastOfPressures({2.0})}, false));
    const Outcome single = Casts({one, "--json"});
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(Json::parse(single.out),
              Json::parse(R"({"series": [{"series": 1, "pressure_offset": null, "air": null,
                              "soak": [1, 1], "down": null, "up": null, "loops": []}]})"));
}

// Option errors give status 2 and problems with the data or file give 1; in every case only
// standard error is written.
TEST_F(CastCommandsTest, WrongOptionsAreRefused) {
    struct Case {
        const char* legend;
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // "two places": --down 71:130 puts the up-cast at 131 and --up puts it at 135, so they
    // disagree; "outside": measurement 5 belongs to series 1, not series 2.
    const Case cases[] = {
        {"no range", {base, "--series", "1", "--down", "75"}, 2, "--down needs two"},
        {"reversed", {base, "--series", "1", "--down", "90:75"}, 2, "A <= B"},
        {"two places",
         {base, "--series", "1", "--down", "71:130", "--up", "135:180"},
         2,
         "two places (131 and 135)"},
        {"which series", {base, "--down", "71:130"}, 2, "say with --series"},
        {"no series 9", {base, "--series", "9"}, 1, "has no series 9 (it has 2)"},
        {"outside",
         {base, "--series", "2", "--down", "5:300"},
         1,
         "is not a measurement of series 2"},
        {"bad rate", {base, "--min-descent", "-1"}, 2, "--min-descent needs a rate"},
        {"no window", {base, "--rate-window", "0"}, 2, "--rate-window needs a number of seconds"},
        {"bad band", {base, "--surface-band", "x"}, 2, "--surface-band needs a pressure"},
        {"no such file", {dir / "NONE"}, 1, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        const Outcome r = Casts(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // A ".txt" output, an unknown --interp or --cast word give 2; writing over the set's own
    // ".VX8" gives 1.
    EXPECT_EQ(Bin({base, "--out", dir / "x.txt"}).status, 2);
    EXPECT_EQ(Bin({base, "--out", dir / "x.csv", "--interp", "pchip"}).status, 2);
    EXPECT_EQ(Bin({base, "--out", dir / "x.csv", "--cast", "sideways"}).status, 2);
    EXPECT_EQ(Bin({base, "--out", base + ".VX8"}).status, 1);  // not over the set itself
    // No refused command may leave a CST file behind.
    EXPECT_FALSE(FileExists(dir / "CAST.CST"));
}

// Bins worked out by the test from the generated samples: the down-cast of
// series 1 less its loop (with no minimum rate, exactly the samples above
// the deepest reached), 2 dbar bins centred on even pressures.
TEST_F(CastCommandsTest, BinWritesTheMeansAsCsvNetcdfAndAFileSet) {
    // The bin index rounds P/2 to the nearest whole number: P = 3.2 gives floor(2.1) = 2 and is
    // counted at 4 dbar, while P = 2.9 gives floor(1.95) = 1 and is counted at 2 dbar.
    std::map<int, std::pair<int, double>> expected;  // bin -> (count, sum of T)
    for (std::size_t i = 0; i < first.Samples.size(); ++i) {
        const int n = first.Number(i);
        // Only samples inside the generator's down-cast and outside its loop are counted, matching
        // what bin keeps with no minimum rate.
        if (!first.Down.Contains(n) || first.Loop.Contains(n))
            continue;
        auto& e = expected[static_cast<int>(std::floor(first.Samples[i].P / 2 + 0.5))];
        ++e.first;
        e.second += first.Samples[i].T;
    }
    // "--min-descent 0" makes bin keep exactly the samples the expected map counts, and "--size 2"
    // matches its 2 dbar bins.
    const std::vector<std::string> options = {"--series", "1", "--size", "2", "--min-descent", "0"};
    std::vector<std::string> args = {base, "--out", dir / "bins.csv"};
    args.insert(args.end(), options.begin(), options.end());
    const Outcome csv = Bin(args);
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::istringstream lines(test::ReadBytes(dir / "bins.csv"));
    std::string line;
    std::getline(lines, line);
    // getline splits on '\n' only, so each CRLF line keeps its '\r'.
    EXPECT_EQ(line, "pressure,count,Sal.,Cond.,Temp,Density,Press\r");
    for (const auto& [bin, e] : expected) {
        ASSERT_TRUE(std::getline(lines, line));
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            f.push_back(cell);
        ASSERT_EQ(f.size(), 7u) << line;
        // Column 0 is the bin's centre pressure (index times 2), column 1 the count, and column 4
        // the temperature mean, checked to 0.0005.
        EXPECT_EQ(f[0], std::to_string(bin * 2));
        EXPECT_EQ(f[1], std::to_string(e.first));
        EXPECT_NEAR(std::stod(f[4]), e.second / e.first, 0.0005) << line;
    }
    // No row may follow the last expected bin.
    EXPECT_FALSE(std::getline(lines, line)) << line;

    // The same options with a ".nc" name write NetCDF; the counts are read back in the ascending
    // bin order of the map.
    args[2] = dir / "bins.nc";
    ASSERT_EQ(Bin(args).status, 0);
    int id = -1, var = -1;
    ASSERT_EQ(nc_open((dir / "bins.nc").c_str(), NC_NOWRITE, &id), NC_NOERR);
    ASSERT_EQ(nc_inq_varid(id, "sample_count", &var), NC_NOERR);
    std::vector<int> counts(expected.size());
    ASSERT_EQ(nc_get_var_int(id, var, counts.data()), NC_NOERR);
    std::size_t k = 0;
    for (const auto& [bin, e] : expected)
        EXPECT_EQ(counts[k++], e.first) << "bin " << bin * 2;
    std::size_t n = 0;
    // The attribute length is asked first so that the string can be sized to hold the whole text.
    ASSERT_EQ(nc_inq_attlen(id, NC_GLOBAL, "processing", &n), NC_NOERR);
    std::string processing(n, '\0');
    nc_get_att_text(id, NC_GLOBAL, "processing", processing.data());
    EXPECT_EQ(processing, "2 dbar pressure bins of the down-cast of series 1 (loops left out)");
    nc_close(id);

    // A ".VX8" name writes the bins as a file set, which is opened again; it must hold one record
    // for each bin.
    args[2] = dir / "BINNED.VX8";
    ASSERT_EQ(Bin(args).status, 0);
    Session s;
    s.Store.FileBase = dir / "BINNED";
    ASSERT_TRUE(OpenFileSet(s));
    ASSERT_EQ(s.Store.Count(), static_cast<int>(expected.size()));
    EXPECT_EQ(s.Store.RefCount, 1);
    k = 0;
    for (const auto& [bin, e] : expected)
        EXPECT_NEAR(s.Store.RecordAt(static_cast<int>(k++)).Temperature, e.second / e.first, 1e-9);
}

}  // namespace
}  // namespace vx
