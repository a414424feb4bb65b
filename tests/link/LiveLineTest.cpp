// Instrument lines as the live sonar relay reads them; expected salinity
// and sound velocity from the reference equations of the tests.
#include <gtest/gtest.h>

#include "link/LiveLine.h"
#include "support/SeawaterReference.h"

namespace vx {
namespace {

TEST(LiveLineTest, ReadsCodeLettersAndTheirNumbers) {
    struct Case {
        const char* line;
        bool used, suppressed;
        double C, P, S, T, c;
        const char* legend;
    };
    const double M = -999;
    const std::vector<Case> cases = {
        {"N0012T  10.123P   12.345S 35.12C 40.11c 1490.12", true, false, 40.11, 12.345, 35.12,
         10.123, 1490.12, "the instruments' layout without blanks"},
        {"N 12 T 10.5 P 3", true, false, M, 3, M, 10.5, M, "blanks between"},
        {"    P 3.25", true, false, M, 3.25, M, M, M, "four leading blanks"},
        {"12345N 1 P 3", false, false, M, M, M, M, M, "N only after five characters"},
        {"Menu:", false, false, M, M, M, M, M, "a prompt"},
        {"DATE 26-05-14 TIME 08-30-00", false, false, M, M, M, M, M, "a date line"},
        {"N 1 P 023 T 5", true, true, M, M, M, 5, M, "\"023\" in P suppresses"},
        {"N 1 P 1.2.3", true, true, M, M, M, M, M, "P that does not read suppresses"},
        {"N 1 P 4 c 023", true, true, M, 4, M, M, M, "\"023\" in c suppresses"},
        {"N 1 P 4 T 023 S 1-2", true, false, M, 4, M, M, M, "bad T and S count as missing"},
        {"N 1 P 4 T 12345678901", true, false, M, 4, M, 1234567890, M, "ten characters at most"},
        {"N 1 P +4.5 T -1.25 OX 98.2 c 1500", true, false, M, 4.5, M, -1.25, 1500,
         "signs; OX skipped"},
    };
    for (const Case& k : cases) {
        LiveValues v;
        const LiveLineResult r = ParseLiveLine(k.line, v);
        EXPECT_EQ(r.Used, k.used) << k.legend;
        EXPECT_EQ(r.Suppressed, k.suppressed) << k.legend;
        EXPECT_EQ(v.C, k.C) << k.legend;
        EXPECT_EQ(v.P, k.P) << k.legend;
        EXPECT_EQ(v.S, k.S) << k.legend;
        EXPECT_EQ(v.T, k.T) << k.legend;
        EXPECT_EQ(v.c, k.c) << k.legend;
    }
}

TEST(LiveLineTest, ValuesAreKeptAndCompletedFromLineToLine) {
    LiveValues v;
    const DepthOf depth = [](double, double, double P) { return P + 0.5; };
    std::optional<SonarValues> m = LiveMeasurement("N 1 T 10 C 40 P 20", v, depth);
    ASSERT_TRUE(m);
    const double s1 = ref::Salinity(40, 10, 20);
    EXPECT_NEAR(m->Salinity, s1, 1e-9);
    EXPECT_NEAR(m->SoundVel, ref::SoundVelocity(s1, 10, 20), 1e-9);
    EXPECT_EQ(m->Depth, 20.5);
    // Only a new pressure: temperature and conductivity are kept, salinity
    // and sound velocity follow.
    m = LiveMeasurement("N 2 P 30", v, depth);
    ASSERT_TRUE(m);
    const double s2 = ref::Salinity(40, 10, 30);
    EXPECT_NEAR(m->Salinity, s2, 1e-9);
    EXPECT_NEAR(m->SoundVel, ref::SoundVelocity(s2, 10, 30), 1e-9);
    EXPECT_EQ(m->Depth, 30.5);
    // A salinity and sound velocity that come in the line are taken as they are.
    m = LiveMeasurement("N 3 P 31 S 30 c 1400", v, depth);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Salinity, 30);
    EXPECT_EQ(m->SoundVel, 1400);
    // A suppressed line gives nothing; a line that is not a measurement neither.
    EXPECT_FALSE(LiveMeasurement("N 4 P 023", v, depth));
    EXPECT_FALSE(LiveMeasurement("Exit (passive)", v, depth));
}

TEST(LiveLineTest, OnlyValuesReadInTheLineItselfMakeASentence) {
    LiveValues v;
    const DepthOf depth = [](double, double, double P) { return P + 0.5; };
    ASSERT_TRUE(LiveMeasurement("N 1 T 10 C 40 P 100", v, depth));
    // Four characters removed: the 50 belongs to P, and salinity follows it.
    std::optional<SonarValues> m = LiveMeasurement("  > P  50.000", v, depth);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Depth, 50.5);
    EXPECT_NEAR(m->Salinity, ref::Salinity(40, 10, 50), 1e-9);
    // A prompt that begins with P, a bare measurement number and a line
    // whose numbers do not read give no sentence of stale values.
    EXPECT_FALSE(LiveMeasurement("Press <M> for menu", v, depth));
    EXPECT_FALSE(LiveMeasurement("N 7", v, depth));
    EXPECT_FALSE(LiveMeasurement("N 8 T 1-2", v, depth));
    EXPECT_EQ(v.P, 50);
}

TEST(LiveLineTest, NumberAndPressureOnlyGiveNoDerivedValues) {
    LiveValues v;
    const std::optional<SonarValues> m =
        LiveMeasurement("N 7 P 12.3", v, [](double, double, double P) { return P; });
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Depth, 12.3);
    EXPECT_EQ(m->Salinity, -999);
    EXPECT_EQ(m->SoundVel, -999);
    EXPECT_EQ(m->Temperature, -999);
}

}  // namespace
}  // namespace vx
