// GPS sentences to positions. Sentences carry their checksums as a receiver
// writes them; the checksum is computed here by the test.
#include <gtest/gtest.h>

#include "link/NmeaPosition.h"

namespace vx {
namespace {

// Builds a sentence the way a receiver sends it: the XOR of every byte of the body, written as two
// upper-case hex digits after "*". For the body "AB" the sum is 0x41 ^ 0x42 = 0x03, which gives
// "$AB*03".
std::string WithSum(const std::string& body) {
    unsigned x = 0;
    for (const char c : body)
        x ^= static_cast<unsigned char>(c);
    const char* d = "0123456789ABCDEF";
    // The high nibble comes first. x stays below 256 because each byte is XORed in as an unsigned
    // char.
    return "$" + body + "*" + d[(x >> 4) & 15] + d[x & 15];
}

// Each case names the sentence kind asked for, so a valid sentence of another kind must give
// nothing. The address must match exactly, as "GPGGAX" shows. A missing checksum is accepted but a
// wrong one is not. A quality of 0 or empty, status V, hemisphere X, 91 degrees of latitude and 75
// minutes are all refused.
TEST(NmeaPositionTest, SentencesOfEveryKindAndTalker) {
    struct Case {
        std::string line;
        GpsSentence kind;
        std::optional<GpsFix> fix;
        const char* legend;
    };
    // Degrees and minutes stay apart as the sentence writes them: "6023.4780" is 60 degrees and
    // 23.478 minutes, and "00519.3260" is 5 degrees and 19.326 minutes.
    const GpsFix bergen{60, 23.478, 'N', 5, 19.326, 'E'};
    const GpsFix south{33, 51.5, 'S', 151, 12.25, 'W'};
    // In the last case 59.99996 minutes round up to 60, so they become 0 and a degree is carried.
    // Latitude goes from 59 to 60 N and longitude from 179 to 180 W, and 180 degrees of longitude
    // is accepted.
    const std::vector<Case> cases = {
        {WithSum("GPGGA,120000.00,6023.4780,N,00519.3260,E,1,08,0.9,12.3,M,40.1,M,,"),
         GpsSentence::Gga, bergen, "GGA with a fix"},
        {WithSum("GNGGA,120000.00,6023.4780,N,00519.3260,E,2,08,0.9,12.3,M,40.1,M,,"),
         GpsSentence::Gga, bergen, "another talker"},
        {WithSum("GPGGA,120000.00,6023.4780,N,00519.3260,E,0,00,,,M,,M,,"), GpsSentence::Gga,
         std::nullopt, "quality 0"},
        {WithSum("GPGGA,120000.00,6023.4780,N,00519.3260,E,,08,0.9,12.3,M,40.1,M,,"),
         GpsSentence::Gga, std::nullopt, "no quality"},
        {"$GPGGA,120000.00,6023.4780,N,00519.3260,E,1,08,0.9,12.3,M,40.1,M,,*00",
         GpsSentence::Gga, std::nullopt, "wrong checksum"},
        {"$GPGGA,120000.00,6023.4780,N,00519.3260,E,1,08,0.9,12.3,M,40.1,M,,", GpsSentence::Gga,
         bergen, "no checksum"},
        {WithSum("GPGGA,120000.00,,N,00519.3260,E,1,08,0.9,12.3,M,40.1,M,,"), GpsSentence::Gga,
         std::nullopt, "latitude missing"},
        {WithSum("GPGGA,120000.00,6023.4780,X,00519.3260,E,1,08,,,,,,,"), GpsSentence::Gga,
         std::nullopt, "hemisphere X"},
        {WithSum("GPGGA,120000.00,9123.4780,N,00519.3260,E,1,08,,,,,,,"), GpsSentence::Gga,
         std::nullopt, "latitude beyond 90"},
        {WithSum("GPGGA,120000.00,6075.0000,N,00519.3260,E,1,08,,,,,,,"), GpsSentence::Gga,
         std::nullopt, "75 minutes"},
        {WithSum("GPRMC,120000.00,A,3351.5000,S,15112.2500,W,0.1,0.0,140526,,,A"),
         GpsSentence::Rmc, south, "RMC valid, south and west"},
        {WithSum("GPRMC,120000.00,V,3351.5000,S,15112.2500,W,0.1,0.0,140526,,,N"),
         GpsSentence::Rmc, std::nullopt, "RMC void"},
        {WithSum("GPGLL,6023.4780,N,00519.3260,E,120000.00,A,A"), GpsSentence::Gll, bergen,
         "GLL valid"},
        {WithSum("GLGLL,6023.4780,N,00519.3260,E,120000.00,V,N"), GpsSentence::Gll, std::nullopt,
         "GLL void"},
        {WithSum("GPRMC,120000.00,A,3351.5000,S,15112.2500,W,0.1,0.0,140526,,,A"),
         GpsSentence::Gga, std::nullopt, "not the type asked for"},
        {WithSum("GPGGAX,120000.00,6023.4780,N,00519.3260,E,1,08,,,,,,,"), GpsSentence::Gga,
         std::nullopt, "a longer address"},
        {WithSum("GPGGA,1,5959.99996,N,17959.99996,W,1,,,,,,,,"), GpsSentence::Gga,
         GpsFix{60, 0, 'N', 180, 0, 'W'}, "minutes that round to 60 carry"},
    };
    for (const Case& c : cases) {
        const std::optional<GpsFix> got = ParseGpsSentence(c.line, c.kind);
        // ASSERT stops the loop before *got or *c.fix is read when only one of them holds a value.
        ASSERT_EQ(got.has_value(), c.fix.has_value()) << c.legend;
        if (got) {
            EXPECT_EQ(*got, *c.fix) << c.legend << ": " << GpsFixText(*got);
        }
    }
}

// GpsSentenceOf looks a kind up by its stored name. An unknown name such as GPVTG gives an empty
// result.
TEST(NmeaPositionTest, StoredChoicesNameTheSentence) {
    EXPECT_EQ(GpsSentenceOf("GPGGA"), GpsSentence::Gga);
    EXPECT_EQ(GpsSentenceOf("GPRMC"), GpsSentence::Rmc);
    // The stored name of the GLL choice is not the address of any GLL sentence.
    EXPECT_EQ(GpsSentenceOf("PGGLL"), GpsSentence::Gll);
    EXPECT_FALSE(GpsSentenceOf("GPVTG"));
    const GpsFix f{60, 23.478, 'N', 5, 19.326, 'W'};
    // Degrees are printed without padding and minutes with four decimals, followed by the
    // hemisphere letter.
    EXPECT_EQ(GpsFixText(f), "60 23.4780 N 5 19.3260 W");
    // Lat is 60 + 23.478 / 60 = 60.3913. Lon is 5 + 19.326 / 60 = 5.3221, made negative because
    // the hemisphere is W.
    EXPECT_NEAR(f.Lat(), 60.3913, 1e-12);
    EXPECT_NEAR(f.Lon(), -5.3221, 1e-12);
}

// Only sentences of the kind the stream was built for come out, whole and without their line ends,
// whatever the chunk size. The leading noise and the RMC lines are dropped.
TEST(NmeaPositionTest, AStreamSplitAnywhereGivesItsSentences) {
    const std::string gga = WithSum("GPGGA,120000.00,6023.4780,N,00519.3260,E,1,08,0.9,,,,,,");
    const std::string rmc = WithSum("GPRMC,120000.00,A,6023.4780,N,00519.3260,E,,,140526,,,A");
    const std::string stream = "noise" + rmc + "\r\n" + gga + "\r\n" + rmc + "\r\n" + gga + "\r\n";
    for (std::size_t chunk : {1u, 2u, 7u, 50u, 1000u}) {
        GpsStream s(GpsSentence::Gga);
        std::vector<std::string> got;
        // The last chunk may be shorter, since substr clamps it at the end of the stream.
        for (std::size_t at = 0; at < stream.size(); at += chunk)
            for (std::string& line : s.Feed(std::string_view(stream).substr(at, chunk)))
                got.push_back(line);
        EXPECT_EQ(got, (std::vector<std::string>{gga, gga})) << "chunks of " << chunk;
        // Once every line has ended, at most 6 bytes stay buffered.
        EXPECT_LE(s.Buffer().size(), 6u);
    }
}

// 400 digits arrive with no line end. Nothing is returned, and the buffer never grows past
// kMaxBuffer + 1 bytes, so bytes are dropped rather than kept.
TEST(NmeaPositionTest, AStreamWithoutLineEndsIsNotKeptForever) {
    GpsStream s(GpsSentence::Gga);
    const std::string endless = "$GPGGA," + std::string(400, '1');
    for (const char c : endless) {
        EXPECT_TRUE(s.Feed(std::string(1, c)).empty());
        EXPECT_LE(s.Buffer().size(), GpsStream::kMaxBuffer + 1);
    }
    // A sentence that follows is read once the rubbish is gone.
    const std::string gga = WithSum("GPGGA,1,6023.4780,N,00519.3260,E,1,,,,,,,,");
    std::vector<std::string> got;
    // Up to three feeds are allowed for the leftover to be cleared. The loop ends on the first
    // feed that yields a sentence.
    for (int i = 0; i < 3 && got.empty(); ++i)
        got = s.Feed("\r\n" + gga + "\r\n");
    EXPECT_EQ(got, std::vector<std::string>{gga});
}

// CR, CRLF, CR CR LF and blank lines all end lines. Only the GGA sentence matches the kind asked
// for.
TEST(NmeaPositionTest, DatagramsSplitAtEveryLineEnd) {
    const std::string gga = WithSum("GNGGA,1,6023.4780,N,00519.3260,E,1,,,,,,,,");
    const std::string rmc = WithSum("GNRMC,1,A,6023.4780,N,00519.3260,E,,,140526,,,A");
    EXPECT_EQ(GpsDatagramSentences("  " + rmc + "\r\r\n" + gga + "\n\n", GpsSentence::Gga),
              std::vector<std::string>{gga});
    // A character in front of the "$" keeps the line from being read as a sentence.
    EXPECT_TRUE(GpsDatagramSentences(">" + gga, GpsSentence::Gga).empty());
}

}  // namespace
}  // namespace vx
