// Thinning and the checks before a profile is written, on a generated cast
// whose sound velocity is a known function of depth: the test works out
// every deviation from the generator's own values, and reads the files
// back with its own parser of the ASVP layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "export/AsvpDialog.h"
#include "export/ProfileLimits.h"
#include "export/ProfilePlan.h"
#include "seawater/SelectionOps.h"
#include "support/ProfileCast.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

constexpr int kSamples = 2000;
constexpr double kTolerance = 0.2;

// A warm layer at 30 m over a thermocline and a sound channel near 250 m,
// with fine structure that no receiver needs; depths every 0.5 m from 1 m,
// exact at one decimal.
double GeneratedDepth(int k) {
    return 1.0 + 0.5 * k;
}
double GeneratedVelocity(double z) {
    const double layer = (z - 30.0) / 8.0;
    return 1480.0 + 20.0 * std::exp(-z / 100.0) + 0.017 * z + 6.0 * std::exp(-layer * layer) +
           0.05 * std::sin(z);
}

// The velocity at depth z interpolated from (depth, velocity) pairs.
double InterpolatedAt(const std::vector<std::pair<double, double>>& rows, double z) {
    auto b = std::lower_bound(rows.begin(), rows.end(), z,
                              [](const auto& r, double d) { return r.first < d; });
    if (b == rows.end())
        return NAN;
    if (b->first == z)
        return b->second;
    if (b == rows.begin())
        return NAN;
    const auto a = b - 1;
    return a->second + (b->second - a->second) * (z - a->first) / (b->first - a->first);
}

// The generator's largest deviation from the rows.
double WorstAgainstGenerator(const std::vector<std::pair<double, double>>& rows) {
    double worst = 0;
    for (int k = 0; k < kSamples; ++k) {
        const double z = GeneratedDepth(k);
        const double v = InterpolatedAt(rows, z);
        EXPECT_FALSE(std::isnan(v)) << "no row around " << z << " m";
        worst = std::max(worst, std::abs(v - GeneratedVelocity(z)));
    }
    return worst;
}

// The generator's deepest minimum and its warm-layer maximum, by scanning.
std::pair<double, double> GeneratedExtremes() {
    double minZ = 0, minV = 1e9, maxZ = 0, maxV = -1e9;
    for (int k = 0; k < kSamples; ++k) {
        const double z = GeneratedDepth(k), v = GeneratedVelocity(z);
        if (z > 100 && v < minV)
            minV = v, minZ = z;
        if (z > 10 && z < 60 && v > maxV)
            maxV = v, maxZ = z;
    }
    return {minZ, maxZ};
}

std::vector<ProfilePoint> GeneratedPoints() {
    std::vector<ProfilePoint> points;
    for (int k = 0; k < kSamples; ++k) {
        ProfilePoint p;
        p.Depth = GeneratedDepth(k);
        p.SoundVel = GeneratedVelocity(p.Depth);
        points.push_back(p);
    }
    return points;
}

bool HasDepth(const std::vector<std::pair<double, double>>& rows, double z) {
    return std::any_of(rows.begin(), rows.end(),
                       [z](const auto& r) { return std::abs(r.first - z) < 1e-6; });
}

TEST(ProfileThinTest, KeepsEveryPointWithinTheToleranceAndTheExtremes) {
    const ThinnedProfile t = ThinProfile(GeneratedPoints(), kTolerance);
    std::vector<std::pair<double, double>> rows;
    for (const ProfilePoint& p : t.Points)
        rows.emplace_back(p.Depth, GeneratedVelocity(p.Depth));
    EXPECT_LE(rows.size(), 1000u);
    EXPECT_GE(rows.size(), 4u);
    EXPECT_EQ(rows.front().first, GeneratedDepth(0));
    EXPECT_EQ(rows.back().first, GeneratedDepth(kSamples - 1));
    const double worst = WorstAgainstGenerator(rows);
    EXPECT_LE(worst, kTolerance);
    EXPECT_NEAR(t.LargestDeviation, worst, 1e-9);
    const auto [minZ, maxZ] = GeneratedExtremes();
    EXPECT_TRUE(HasDepth(rows, minZ)) << "minimum at " << minZ << " m";
    EXPECT_TRUE(HasDepth(rows, maxZ)) << "maximum at " << maxZ << " m";
}

// An extreme that stands out by more than the tolerance is kept even where
// the line between the points kept around it passes within the tolerance;
// a bump smaller than the tolerance goes.
TEST(ProfileThinTest, ExtremesStandingOutAreKeptSmallBumpsGo) {
    const auto kept = [](std::initializer_list<double> v) {
        std::vector<ProfilePoint> points;
        double z = 0;
        for (double sv : v) {
            ProfilePoint p;
            p.Depth = z += 1;
            p.SoundVel = sv;
            points.push_back(p);
        }
        std::vector<double> depths;
        for (const ProfilePoint& p : ThinProfile(points, kTolerance).Points)
            depths.push_back(p.Depth);
        return depths;
    };
    // The minimum at 2 m lies 0.175 m/s from the line of 1 m to 3 m, but
    // the profile rises 0.3 above it on the one side and 0.8 on the other.
    EXPECT_EQ(kept({1500.0, 1499.7, 1499.75, 1500.5, 1502.0}),
              (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(kept({1500.0, 1500.0, 1500.1, 1500.0, 1500.0}), (std::vector<double>{1, 5}));
}

// 100 000 points of a saw-tooth: no recursion to run out of stack.
TEST(ProfileThinTest, AHundredThousandPointsThinWithoutRecursion) {
    std::vector<ProfilePoint> points(100000);
    for (std::size_t k = 0; k < points.size(); ++k) {
        points[k].Depth = 0.01 * static_cast<double>(k + 1);
        points[k].SoundVel =
            1500.0 + static_cast<double>(k % 2) * 0.1 + 0.001 * static_cast<double>(k);
    }
    const ThinnedProfile t = ThinProfile(points, kTolerance);
    EXPECT_EQ(t.Points.front().Depth, points.front().Depth);
    EXPECT_EQ(t.Points.back().Depth, points.back().Depth);
    EXPECT_LE(LargestDeviation(points, t.Points), kTolerance);
}

// What the receivers are documented to take.
TEST(ProfileThinTest, ReceiverLimits) {
    EXPECT_EQ(ReceiverLimitsOf(profile::AsvpSis).MaxPoints, 1000);
    EXPECT_EQ(ReceiverLimitsOf(profile::Asvp).MaxPoints, 570);
    EXPECT_EQ(ReceiverLimitsOf(profile::Dct).MaxPoints, 570);
    EXPECT_EQ(RowLimit(profile::S01Block, 0), 998);  // the datagram adds 0 and 12000 m
    EXPECT_EQ(RowLimit(profile::AsvpSis, 200), 200);
    EXPECT_EQ(RowLimit(profile::Asvp, 5000), 570);
    EXPECT_EQ(RowLimit(profile::FirstSentence, 0), 0);
    for (int f = 0; f < kProfileFormatCount; ++f)
        EXPECT_EQ(ReceiverLimitsOf(f).StrictlyIncreasing, WritesOneCast(f)) << f;
}

ProfilePoint Row(double depth, double sv) {
    ProfilePoint p;
    p.Depth = depth;
    p.SoundVel = sv;
    return p;
}

// Each fault refused with the row and why.
TEST(ProfileCheckTest, EachFaultNamesItsRow) {
    struct Case {
        const char* what;
        std::vector<ProfilePoint> rows;
        const char* check;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"bounce",
         {Row(1, 1500), Row(2.5, 1500), Row(2.4, 1500), Row(5, 1500)},
         "Depths increase",
         "row 3: depth 2.4 m is above row 2 (2.5 m): the cast turns back"},
        {"duplicate",
         {Row(1, 1500), Row(2, 1500), Row(2.04, 1500)},
         "No duplicate depth",
         "row 3: depth 2.0 m repeats row 2"},
        {"missing",
         {Row(1, 1500), Row(2, -999), Row(3, 1500)},
         "No missing value",
         "row 2: no sound velocity"},
        {"implausible",
         {Row(1, 1500), Row(2, 1700), Row(3, 1380)},
         "Sound velocity plausible",
         "row 2: sound velocity 1700.00 m/s is outside 1400 to 1600 m/s (and 1 more rows)"},
    };
    CheckSettings c;
    c.HasPosition = c.HasTime = true;
    for (const Case& k : cases) {
        const ProfileCheckList checks = CheckProfile(profile::AsvpSis, k.rows, c);
        EXPECT_FALSE(checks.Passed()) << k.what;
        EXPECT_EQ(checks.Failures(), std::string(k.check) + ": " + k.detail + "\n") << k.what;
    }
    EXPECT_TRUE(CheckProfile(profile::AsvpSis, {Row(1, 1500), Row(2, 1501)}, c).Passed());
    c.SvMax = 1800;  // widened by the user
    EXPECT_TRUE(CheckProfile(profile::AsvpSis, {Row(1, 1500), Row(2, 1700)}, c).Passed());
    c.HasPosition = false;
    EXPECT_EQ(CheckProfile(profile::AsvpSis, {Row(1, 1500), Row(2, 1501)}, c).Failures(),
              "Position: the series has none, there is no GPS fix and none was given\n");
    // A format without a position does not ask for one.
    EXPECT_TRUE(CheckProfile(profile::Usr, {Row(1, 1500), Row(2, 1501)}, c).Passed());
}

// An empty profile has one Points line, the failed one, whether or not the
// receiver has a point limit.
TEST(ProfileCheckTest, AnEmptyProfileFailsPointsOnce) {
    CheckSettings c;
    c.HasPosition = c.HasTime = true;
    for (const int format : {profile::AsvpSis, profile::Dct, profile::S01Block, profile::Tide}) {
        const ProfileCheckList checks = CheckProfile(format, {}, c);
        const auto points = std::count_if(checks.Lines.begin(), checks.Lines.end(),
                                          [](const CheckLine& l) { return l.Name == "Points"; });
        EXPECT_EQ(points, 1) << format;
        EXPECT_EQ(checks.Failures(), "Points: the profile has no row\n") << format;
    }
}

// The ASVP header line and its rows, read by splitting at blanks.
struct Asvp {
    std::vector<std::string> header;
    std::vector<std::pair<double, double>> rows;
};
Asvp ParseAsvp(const std::string& text) {
    Asvp a;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.back(), '\r');
    std::istringstream h(line);
    for (std::string w; h >> w;)
        a.header.push_back(w);
    while (std::getline(in, line)) {
        EXPECT_EQ(line.back(), '\r');
        std::istringstream r(line);
        double d = 0, v = 0;
        r >> d >> v;
        EXPECT_FALSE(r.fail()) << line;
        a.rows.emplace_back(d, v);
    }
    return a;
}

class ProfilePlanTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    void Open(bool position) {
        std::vector<test::CastRow> rows;
        for (int k = 0; k < kSamples; ++k) {
            const double z = GeneratedDepth(k);
            rows.push_back({z, 12.0 - 0.01 * z, 35.0, 40.0, GeneratedVelocity(z)});
        }
        const std::string base = dir / "GEN";
        ASSERT_TRUE(test::WriteCastRows(base, rows, 0x1F, position));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
        s.Settings.DepthType = 0;  // depth is the pressure the generator wrote
        SelectWholeSeries(s, 1);
    }
    std::string Write(const ProfilePlan& plan, int format) {
        ProfileOptions o;
        o.Format = format;
        ApplyPlanPosition(plan, o);
        return Concatenated(ProfileOutput(s, cat, o, plan.Sent));
    }
};

TEST_F(ProfilePlanTest, AsvpFormatsGetAThinnedProfileTheyTake) {
    Open(true);
    for (const auto& [format, limit, svUnit] :
         {std::tuple{profile::AsvpSis, 1000u, 0.01}, std::tuple{profile::Asvp, 570u, 0.1}}) {
        PlanRequest r;
        r.Format = format;
        r.Thin = true;
        const ProfilePlan plan = PlanProfile(s, cat, r);
        EXPECT_EQ(plan.Full.size(), static_cast<std::size_t>(kSamples));
        EXPECT_TRUE(plan.Checks.Passed()) << plan.Checks.Failures();
        const Asvp a = ParseAsvp(Write(plan, format));
        ASSERT_GE(a.header.size(), 14u);
        EXPECT_EQ(a.header[12], std::to_string(a.rows.size()));  // the count of values
        EXPECT_EQ(a.header[5], "60.391300");
        EXPECT_LE(a.rows.size(), limit);
        EXPECT_EQ(a.rows.front().first, GeneratedDepth(0));
        EXPECT_EQ(a.rows.back().first, GeneratedDepth(kSamples - 1));
        // The rows as written: the tolerance, plus half the last decimal of
        // the velocity column and what single precision in the file keeps.
        EXPECT_LE(WorstAgainstGenerator(a.rows), kTolerance + svUnit / 2 + 1e-3);
        const auto [minZ, maxZ] = GeneratedExtremes();
        EXPECT_TRUE(HasDepth(a.rows, minZ));
        EXPECT_TRUE(HasDepth(a.rows, maxZ));
    }
}

// Without thinning the whole cast is over the receiver's limit: refused.
TEST_F(ProfilePlanTest, AProfileOverTheLimitIsRefusedUnthinned) {
    Open(true);
    PlanRequest r;
    r.Format = profile::AsvpSis;
    const ProfilePlan plan = PlanProfile(s, cat, r);
    EXPECT_EQ(plan.Checks.Failures(),
              "Points: 2000 rows; the receiver takes at most 1000: thin the profile\n");
}

TEST_F(ProfilePlanTest, APositionLessSeriesNeedsAFixOrTheUsers) {
    Open(false);
    PlanRequest r;
    r.Format = profile::AsvpSis;
    r.Thin = true;
    EXPECT_EQ(PlanProfile(s, cat, r).Checks.Failures(),
              "Position: the series has none, there is no GPS fix and none was given\n");
    r.GpsFix = GeoPosition{-33.5, 151.25};
    ProfilePlan plan = PlanProfile(s, cat, r);
    EXPECT_TRUE(plan.Checks.Passed());
    Asvp a = ParseAsvp(Write(plan, profile::AsvpSis));
    EXPECT_EQ(a.header[5], "-33.500000");
    EXPECT_EQ(a.header[6], "151.250000");
    r.UserPosition = GeoPosition{10.0, -20.0};  // given by the user, over the fix
    plan = PlanProfile(s, cat, r);
    a = ParseAsvp(Write(plan, profile::AsvpSis));
    EXPECT_EQ(a.header[5], "10.000000");
    EXPECT_EQ(a.header[6], "-20.000000");
    // The SSP datagram carries the fix in its position fields.
    r.Format = profile::Ssp;
    r.UserPosition.reset();
    plan = PlanProfile(s, cat, r);
    ProfileOptions o;
    o.Format = profile::Ssp;
    ApplyPlanPosition(plan, o);
    const std::string ssp = Concatenated(ProfileOutput(s, cat, o, plan.Sent));
    EXPECT_NE(ssp.find("\n3330.00,S,15115.00,E,"), std::string::npos)
        << ssp.substr(ssp.size() - 80);
}

// The header dialog's preset: the series' position first, else the fix;
// left empty, the dialog refuses it rather than write 0 and 0.
TEST_F(ProfilePlanTest, TheAsvpHeaderTakesTheFixWhenTheSeriesHasNoPosition) {
    Open(false);
    const GeoPosition fix{-33.5, -151.25};
    AsvpForm f = AsvpFormFor(s, 46000.0, fix);
    EXPECT_EQ(f.Lat, "33.500000");
    EXPECT_EQ(f.LatLetter, "S");
    EXPECT_EQ(f.Lon, "151.250000");
    EXPECT_EQ(f.LonLetter, "W");
    EXPECT_FALSE(AsvpFormLacksPosition(f));
    f = AsvpFormFor(s, 46000.0);
    EXPECT_TRUE(AsvpFormLacksPosition(f));
    f.Lon = "0";  // a position typed, even 0, is the user's
    EXPECT_FALSE(AsvpFormLacksPosition(f));
}

}  // namespace
}  // namespace vx
