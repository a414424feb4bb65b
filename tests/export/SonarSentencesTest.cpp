// The ten sonar sentences of one measurement. Expected bytes are written out
// by hand from the formats' descriptions.
#include <gtest/gtest.h>

#include "text/SonarSentences.h"
#include "support/SeawaterReference.h"

namespace vx {
namespace {

std::string Hex2(unsigned x) {
    const char* d = "0123456789ABCDEF";
    return {d[(x >> 4) & 15], d[x & 15]};
}

// "*hh": the XOR of the characters after "$".
std::string Sum(const std::string& sentence) {
    unsigned x = 0;
    for (std::size_t i = 1; i < sentence.size(); ++i)
        x ^= static_cast<unsigned char>(sentence[i]);
    return "*" + Hex2(x);
}

SonarContext Context() {
    SonarContext c;
    c.LocalNow = EncodeDateTime({2026, 5, 14, 8, 30, 0, 0}).value();
    c.UtcNow = EncodeDateTime({2026, 5, 14, 6, 30, 5, 0}).value();
    return c;
}

SonarValues Full() {
    SonarValues v;
    v.Text = "N 12 S 35.012 C 40.111 T 10.123 P 12.3 c 1490.123";
    v.SoundVel = 1490.123;
    v.Depth = 12.3;
    v.Temperature = 10.123;
    v.Conductivity = 40.111;
    v.Salinity = 35.012;
    return v;
}

TEST(SonarSentencesTest, AtlasKruppBinaryOfTheWorkedExample) {
    SonarValues v;
    v.SoundVel = 1500.0;
    v.Depth = 100.0;
    // 1500 x 8 = 0x2EE0; 0x2EE0 ^ 0x45A8 ^ 0x0064 = 0x6B2C.
    EXPECT_EQ(SonarSentence(sonar::AtlasKrupp, v, Context()),
              std::string("\x10\x02\xAA\x55\x2E\xE0\x00\x64\x6B\x2C\x10\x03", 12));
    // Missing values count as 0: 0 ^ 0x45A8 ^ 0.
    EXPECT_EQ(SonarSentence(sonar::AtlasKrupp, SonarValues{}, Context()),
              std::string("\x10\x02\xAA\x55\x00\x00\x00\x00\x45\xA8\x10\x03", 12));
}

TEST(SonarSentencesTest, ResonColumnsAndTheirWidths) {
    EXPECT_EQ(SonarSentence(sonar::Reson8125s, Full(), Context()),
              " 10.1230, 4.01110,  12.300,  35.0120, 1490.123\r\n");
    EXPECT_EQ(SonarSentence(sonar::Reson8125l, Full(), Context()),
              " 10.1230, 4.01110,   12.300,  35.0120, 1490.123\r\n");
    // Without salinity and conductivity both are 0; the missing temperature is 0 too.
    SonarValues v;
    v.Depth = 3;
    EXPECT_EQ(SonarSentence(sonar::Reson8125s, v, Context()),
              "  0.0000, 0.00000,   3.000,   0.0000,    0.000\r\n");
}

TEST(SonarSentencesTest, SimradDepthWithTheColumnDecimals) {
    SonarContext c = Context();
    EXPECT_EQ(SonarSentence(sonar::SimradMultibeam, Full(), c), "*000012.30\r\n");
    c.DepthDecimals = 4;
    EXPECT_EQ(SonarSentence(sonar::SimradMultibeam, Full(), c), "*000012.3000\r\n");
    EXPECT_EQ(SonarSentence(sonar::SimradMultibeam, SonarValues{}, c), "\r\n");
}

TEST(SonarSentencesTest, TryxNmeaWithOnlyAPressure) {
    // A line with a measurement number and a pressure only: conductivity,
    // salinity, temperature and sound velocity all 0.
    SonarValues v;
    v.Depth = 12.3;
    const std::string body = "$PTRYX,0.00000,0.0000,0.0000,12.300,0.000,2026/05/14,08:30:00";
    EXPECT_EQ(SonarSentence(sonar::TryxNmea, v, Context()), body + Sum(body) + "\r\n");
    const std::string full =
        "$PTRYX,40.11100,35.0120,10.1230,12.300,1490.123,2026/05/14,08:30:00";
    EXPECT_EQ(SonarSentence(sonar::TryxNmea, Full(), Context()), full + Sum(full) + "\r\n");
}

TEST(SonarSentencesTest, EchoAndMiniSvs) {
    EXPECT_EQ(SonarSentence(sonar::TryxEcho, Full(), Context()), std::string(Full().Text) + "\r\n");
    EXPECT_EQ(SonarSentence(sonar::MiniSvs2, Full(), Context()), " 1490.123 m/sec\r\n");
    SonarValues slow = Full();
    slow.SoundVel = 99.5;
    slow.Salinity = -999;
    EXPECT_EQ(SonarSentence(sonar::MiniSvs2, slow, Context()), " 099.500 m/sec\r\n");
    // Without sound velocity (and nothing to compute it from): only CR LF.
    EXPECT_EQ(SonarSentence(sonar::MiniSvs2, SonarValues{}, Context()), "\r\n");

    EXPECT_EQ(SonarSentence(sonar::MiniSvs3, Full(), Context()), " 12.300 1490123\r\n");
    SonarValues deep = Full();
    deep.Depth = 1234.5678;
    EXPECT_EQ(SonarSentence(sonar::MiniSvs3, deep, Context()), " 1234.6 1490123\r\n");
    deep.Depth = 5.25;
    deep.SoundVel = -999;
    deep.Salinity = -999;
    EXPECT_EQ(SonarSentence(sonar::MiniSvs3, deep, Context()), " 05.250 0000000\r\n");
}

TEST(SonarSentencesTest, DigiquartzPsiWithIdsAndSign) {
    SonarContext c = Context();
    c.DestId = 7;
    c.SourceId = 42;
    SonarValues v;
    v.Depth = 1.0;
    EXPECT_EQ(SonarSentence(sonar::Digiquartz, v, c), "*0742001.4504\r\n");
    v.Depth = 100;
    EXPECT_EQ(SonarSentence(sonar::Digiquartz, v, c), "*0742145.0377\r\n");
    // A negative depth keeps its sign in front of the padding.
    v.Depth = -1.0;
    EXPECT_EQ(SonarSentence(sonar::Digiquartz, v, c), "*0742-01.4504\r\n");
}

TEST(SonarSentencesTest, KongsbergS01WithAndWithoutAPosition) {
    SonarContext c = Context();
    c.Position = GeoPosition{60.3913, -5.3221};
    std::string s01 = "$SDS01,00000,0001,063005,14,05,2026,12.30,1490.12,10.12,35.01,\r\n"
                      "6023.48,N,00519.33,W,,,TRYX-SCTDc";
    EXPECT_EQ(SonarSentence(sonar::KongsbergS01, Full(), c), s01 + Sum(s01) + "\\\r\n");

    c.Position.reset();
    std::string s00 = "$SDS00,00000,0001,063005,14,05,2026,12.30,1490.12,10.12,35.01,\r\n"
                      ",,,,,,TRYX-SCTDc";
    EXPECT_EQ(SonarSentence(sonar::KongsbergS01, Full(), c), s00 + Sum(s00) + "\\\r\n");

    // No line text (a record of a live download); no salinity.
    SonarValues v = Full();
    v.Text = "";
    v.Salinity = -999;
    c.Position = GeoPosition{-0.5, 179.99999};
    std::string noS = "$SDS00,00000,0001,063005,14,05,2026,12.30,1490.12,10.12,,\r\n"
                      "0030.00,S,18000.00,E,,,TRYX";
    EXPECT_EQ(SonarSentence(sonar::KongsbergS01, v, c), noS + Sum(noS) + "\\\r\n");
}

TEST(SonarSentencesTest, AMissingSoundVelocityIsComputedFromSalinity) {
    SonarValues v = Full();
    v.SoundVel = -999;
    // Chen and Millero with the depth standing for the pressure.
    EXPECT_NEAR(SentenceSoundVelocity(v), ref::SoundVelocity(35.012, 10.123, 12.3), 1e-9);
    v.Salinity = -999;
    EXPECT_EQ(SentenceSoundVelocity(v), -999);
}

TEST(SonarSentencesTest, AnIndexOutsideTheListGivesNothing) {
    EXPECT_EQ(SonarSentence(10, Full(), Context()), "");
    EXPECT_EQ(SonarSentence(-1, Full(), Context()), "");
}

}  // namespace
}  // namespace vx
