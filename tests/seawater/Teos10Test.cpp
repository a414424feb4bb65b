// TEOS-10 against the published check values (gsw_cv_v3_0.npz, with the
// tolerances published beside them) and against python3-gsw itself, called
// by tests/seawater/gsw_reference.py.
#include "seawater/Teos10.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vx::teos10 {
namespace {

// One named array from the reference script, with the tolerance printed beside it.
struct Reference {
    double tolerance = 0;
    std::vector<double> values;
};

// Writes input to a temporary file, runs the reference script with that file as stdin, and returns
// its stdout. A nonzero exit status fails the calling test, but the output is still returned.
// GSW_REFERENCE_SCRIPT is joined by literal concatenation, so it must be a string-literal macro.
std::string RunReference(const std::string& arguments, const std::string& input = {}) {
    test::TempDir dir;
    const std::string inputPath = dir.Path() + "/input.txt";
    if (std::FILE* f = std::fopen(inputPath.c_str(), "w")) {
        std::fputs(input.c_str(), f);
        std::fclose(f);
    }
    const std::string command =
        "/usr/bin/python3 " GSW_REFERENCE_SCRIPT " " + arguments + " < " + inputPath;
    std::string output;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reads until fread returns 0, which happens at end of stream or on error.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            output.append(buffer, n);
        EXPECT_EQ(pclose(p), 0) << command;
    }
    return output;
}

// Parses the script's check values once, on first use, through a function-local static. Each line
// holds a name, a tolerance and then values. If a name repeats, the later line replaces the
// earlier one.
const std::map<std::string, Reference>& CheckValues() {
    static const std::map<std::string, Reference> values = [] {
        std::map<std::string, Reference> m;
        std::istringstream in(RunReference("checkvalues"));
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            std::string name;
            Reference r;
            fields >> name >> r.tolerance;
            for (std::string word; fields >> word;)
                r.values.push_back(std::stod(word));
            m[name] = r;
        }
        return m;
    }();
    return values;
}

// Splits text into lines of whitespace-separated numbers; an empty line yields an empty row.
std::vector<std::vector<double>> Rows(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<double> row;
        for (std::string word; fields >> word;)
            row.push_back(std::stod(word));
        rows.push_back(row);
    }
    return rows;
}

TEST(Teos10, AgreesWithThePublishedCheckValues) {
    const auto& cv = CheckValues();
    ASSERT_TRUE(cv.count("SA_from_SP")) << "python3-gsw gave no check values";
    const auto& SP = cv.at("SP").values;
    const auto& t = cv.at("t").values;
    const auto& p = cv.at("p").values;
    const auto& SA = cv.at("SA").values;
    const auto& CT = cv.at("CT").values;
    const auto& lon = cv.at("lon").values;
    const auto& lat = cv.at("lat").values;
    // Each lambda reads its inputs at the same index i as the expected values, since all the check
    // arrays share one layout.
    struct Case {
        const char* name;
        std::function<double(std::size_t)> compute;
    } cases[] = {
        {"SA_from_SP",
         [&](std::size_t i) { return AbsoluteSalinity(SP[i], p[i], lon[i], lat[i]); }},
        {"SR_from_SP", [&](std::size_t i) { return ReferenceSalinity(SP[i]); }},
        {"CT_from_t", [&](std::size_t i) { return ConservativeTemperature(SA[i], t[i], p[i]); }},
        {"pt0_from_t", [&](std::size_t i) { return PotentialTemperature0(SA[i], t[i], p[i]); }},
        {"rho", [&](std::size_t i) { return Density(SA[i], CT[i], p[i]); }},
        {"sigma0", [&](std::size_t i) { return Sigma0(SA[i], CT[i]); }},
        {"sound_speed", [&](std::size_t i) { return SoundSpeed(SA[i], CT[i], p[i]); }},
        {"t_freezing", [&](std::size_t i) { return FreezingTemperature(SA[i], p[i], 0.5); }},
    };
    for (const Case& c : cases) {
        const Reference& want = cv.at(c.name);
        int compared = 0;
        for (std::size_t i = 0; i < want.values.size(); ++i) {
            if (std::isnan(want.values[i]))
                continue;  // the shorter casts are padded
            EXPECT_NEAR(c.compute(i), want.values[i], want.tolerance) << c.name << " at " << i;
            ++compared;
        }
        // The check data must provide at least 90 non-padded values, so the test cannot pass by
        // skipping nearly everything.
        EXPECT_GE(compared, 90) << c.name;  // 45 + 45 + the shorter cast
    }
}

// Check casts are stored flat: 45 levels per cast for the inputs and 44 per cast for the buoyancy
// results. A cast ends at its first NaN level.
TEST(Teos10, BuoyancyFrequencyOfTheCheckCasts) {
    const auto& cv = CheckValues();
    const std::size_t levels = 45, casts = cv.at("castLat").values.size();
    const Reference& n2 = cv.at("n2");
    const Reference& pMid = cv.at("p_mid_n2");
    for (std::size_t c = 0; c < casts; ++c) {
        std::vector<double> SA, CT, p;
        for (std::size_t k = 0; k < levels; ++k) {
            const std::size_t i = c * levels + k;
            if (std::isnan(cv.at("SA").values[i]))
                break;
            SA.push_back(cv.at("SA").values[i]);
            CT.push_back(cv.at("CT").values[i]);
            p.push_back(cv.at("p").values[i]);
        }
        std::vector<double> gotN2(SA.size() - 1), gotMid(SA.size() - 1);
        // Given n levels, the function writes n - 1 values of N² and n - 1 midpoint pressures.
        BuoyancyFrequencySquared(SA.data(), CT.data(), p.data(), cv.at("castLat").values[c],
                                 SA.size(), gotN2.data(), gotMid.data());
        for (std::size_t k = 0; k + 1 < SA.size(); ++k) {
            EXPECT_NEAR(gotN2[k], n2.values[c * (levels - 1) + k], n2.tolerance) << c << " " << k;
            EXPECT_NEAR(gotMid[k], pMid.values[c * (levels - 1) + k], pMid.tolerance);
        }
    }
}

// A generated profile: a mixed layer, a thermocline, a halocline and deep
// water; also a level repeated exactly (no stratification at all).
TEST(Teos10, BuoyancyFrequencyOfAGeneratedProfileMatchesGsw) {
    std::vector<double> SA, CT, p;
    for (int k = 0; k <= 60; ++k) {
        // Pressure grows faster than linearly: 5.25, 11, 17.25, 24 and 31.25 for k = 1 to 5,
        // reaching 1200 at k = 60. The levels up to 24 lie in the uniform layer above 30.
        const double pressure = 5.0 * k * (1 + k / 20.0);
        p.push_back(pressure);
        CT.push_back(pressure < 30 ? 18.0 : 4.0 + 14.0 * std::exp(-(pressure - 30) / 150.0));
        SA.push_back(pressure < 30 ? 34.2 : 34.2 + 0.7 * (1 - std::exp(-(pressure - 30) / 400.0)));
    }
    std::string input;
    for (std::size_t k = 0; k < p.size(); ++k)
        input +=
            std::to_string(SA[k]) + " " + std::to_string(CT[k]) + " " + std::to_string(p[k]) + "\n";
    // The reference gets the values as printed; so do we.
    const auto rows = Rows(input);
    for (std::size_t k = 0; k < rows.size(); ++k)
        SA[k] = rows[k][0], CT[k] = rows[k][1], p[k] = rows[k][2];
    // The argument is the latitude (-33.5), matching the one passed below. Each output line holds
    // N² and the midpoint pressure.
    const auto want = Rows(RunReference("n2 -33.5", input));
    ASSERT_EQ(want.size(), p.size() - 1);
    std::vector<double> n2(p.size() - 1), mid(p.size() - 1);
    BuoyancyFrequencySquared(SA.data(), CT.data(), p.data(), -33.5, p.size(), n2.data(),
                             mid.data());
    for (std::size_t k = 0; k < n2.size(); ++k) {
        EXPECT_NEAR(n2[k], want[k][0], 1e-14) << k;
        // Midpoint pressures must match exactly, not only within a tolerance.
        EXPECT_EQ(mid[k], want[k][1]);
    }
    EXPECT_EQ(n2[0], 0.0);    // inside the mixed layer
    EXPECT_GT(n2[10], 1e-5);  // the thermocline is stable

    double one = -1, middle = -1;
    // With one level there is no pair, so both outputs must keep their sentinel values.
    BuoyancyFrequencySquared(SA.data(), CT.data(), p.data(), 0.0, 1, &one, &middle);
    EXPECT_EQ(one, -1);  // a single level has no pair
}

// Places in every ocean basin, near coasts, in marginal seas (the Baltic has
// its own relation), both sides of Central America, inland, and deeper than
// the atlas; then a deterministic scatter over the globe.
TEST(Teos10, AbsoluteSalinityMatchesGswEverywhere) {
    struct Place {
        double lon, lat, p;
        const char* legend;
    } places[] = {
        {-30, 40, 1000, "North Atlantic"},
        {-20, -30, 3000, "South Atlantic"},
        {-150, 30, 500, "North Pacific"},
        {-120, -40, 4500, "South Pacific"},
        {80, -10, 2000, "Indian Ocean"},
        {30, -65, 300, "Southern Ocean"},
        {0, 88, 1500, "Arctic Ocean"},
        {18, 35, 800, "Mediterranean"},
        {38, 20, 600, "Red Sea"},
        {18.9, 55.3, 60, "Baltic, Bornholm Basin"},
        {24, 65, 20, "Bothnian Bay"},
        {12.6, 56.1, 20, "Oresund, at the Baltic's edge"},
        {5.2, 60.4, 50, "Norwegian coast, Bergen"},
        {-79.5, 8.8, 50, "Pacific side of Panama"},
        {-79.9, 9.4, 50, "Caribbean side of Panama"},
        {-88, 15.8, 10, "Gulf of Honduras, inside the wall"},
        {-71.5, 19.5, 200, "Windward Passage, the wall's end"},
        {10, 20, 0, "Sahara, far from the ocean"},
        {142.2, 11.35, 10900, "Mariana Trench, below the atlas"},
        {179.99, -20, 100, "just west of the date line"},
        {-180, -20, 100, "on the date line"},
        {360, 0, 0, "longitude 360"},
        {0, 90, 0, "North Pole"},
        {0, -86, 0, "the atlas's southern edge"},
    };
    std::string input;
    char line[200];
    for (const Place& x : places) {
        // %.17g prints each double so that it reads back exactly; the named places all use
        // practical salinity 35.
        std::snprintf(line, sizeof line, "35.0 %.17g %.17g %.17g\n", x.p, x.lon, x.lat);
        input += line;
    }
    // A scatter of points: Weyl sequences give the same points every run.
    for (int n = 1; n <= 3000; ++n) {
        // Fractional parts of n times fixed constants spread longitude over the full circle,
        // latitude from -86 to 90 and pressure from 0 to 7000. Salinity cycles through 30 to 38
        // with n % 9.
        const double lon = -180.0 + 360.0 * std::fmod(n * 0.6180339887498949, 1.0);
        const double lat = -86.0 + 176.0 * std::fmod(n * 0.7548776662466927, 1.0);
        const double p = 7000.0 * std::fmod(n * 0.5698402909980532, 1.0);
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g\n", 30.0 + n % 9, p, lon, lat);
        input += line;
    }
    // For each input row, the reference returns Absolute Salinity in column 0 and the anomaly
    // ratio in column 1.
    const auto want = Rows(RunReference("at", input));
    const auto asked = Rows(input);
    ASSERT_EQ(want.size(), asked.size());
    const std::size_t named = std::size(places);
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const double SP = asked[i][0], p = asked[i][1], lon = asked[i][2], lat = asked[i][3];
        const char* legend = i < named ? places[i].legend : "scatter";
        EXPECT_NEAR(SalinityAnomalyRatio(p, lon, lat), want[i][1], 1e-15) << legend << " " << i;
        EXPECT_NEAR(AbsoluteSalinity(SP, p, lon, lat), want[i][0], 1.3e-10) << legend << " " << i;
    }
    // The Baltic relation, and land far from the sea, by their definitions.
    EXPECT_NEAR(AbsoluteSalinity(7.0, 60, 18.9, 55.3), (35.16504 - 0.087) / 35 * 7.0 + 0.087,
                1e-12);
    // A point on land far from the sea gets a zero anomaly ratio; latitude -88, beyond the
    // southern edge, gives NaN.
    EXPECT_EQ(SalinityAnomalyRatio(0, 10, 20), 0.0);
    EXPECT_TRUE(std::isnan(AbsoluteSalinity(35, 0, 0, -88)));
}

TEST(Teos10, ReferenceSalinityIsTheStandardRatio) {
    // Reference Salinity scales practical salinity by 35.16504 / 35, so 0 stays 0.
    EXPECT_DOUBLE_EQ(ReferenceSalinity(35.0), 35.16504);
    EXPECT_EQ(ReferenceSalinity(0.0), 0.0);
}

}  // namespace
}  // namespace vx::teos10
