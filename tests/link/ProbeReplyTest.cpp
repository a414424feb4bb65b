// What one reply line tells of a port's peer.
#include "link/ProbeReply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vx {
namespace {

// Each case gives the kind a line should reveal, or none when the line says nothing about the
// peer. A modem counts only on exactly "OK", not on its echo. A line starting with "$" and an
// upper-case address counts as GPS whatever the talker, proprietary ones included, unless its
// checksum is wrong or it is too short. Prompts, menu lines, measurement lines and the DATE line
// count as the instrument.
TEST(ProbeReply, LinesAndWhatTheyTell) {
    using K = ProbeKind;
    struct Case {
        const char* line;
        std::optional<K> kind;
        const char* legend;
    };
    // "NO CARRIER" starts with N and "Date of today" with Date, yet neither is taken for the
    // instrument. Bytes from a wrong speed and an empty line give nothing.
    const Case cases[] = {
        {"OK", K::Modem, "a modem's answer to AT"},
        {"OK1", std::nullopt, "only exactly OK"},
        {"AT", std::nullopt, "a modem's echo"},
        {"ERROR", std::nullopt, "short lines tell nothing"},
        {"$GPGGA,120000.00,6023.4780,N,00519.3260,E,1,08,0.9,12.3,M,40.1,M,,*5D", K::Gps,
         "GGA with its checksum"},
        {"$GNRMC,120000.00,A,6023.4780,N,00519.3260,E,0.1,0.0,140526,,,A", K::Gps,
         "another talker, no checksum"},
        {"$GLGSV,3,1,11,65,40,123,35", K::Gps, "GLONASS"},
        {"$PGRMZ,93,f,3", K::Gps, "a proprietary sentence"},
        {"$GPGGA,120000.00,6023.4780,N,00519.3260,E,1,08,0.9,12.3,M,40.1,M,,*5E", std::nullopt,
         "a wrong checksum: a damaged line"},
        {"$GPGG", std::nullopt, "too short"},
        {"$gpgga,1", std::nullopt, "the address is upper case"},
        {"Change: Y/N", K::Instrument, "the question after a wake"},
        {"If no command, measurement will start in 10 sec.", K::Instrument, "start-up prompt"},
        {"Press <M> for menu, <I> for measurement", K::Instrument, "press-m firmware"},
        {"Wait 10sec for instrument menu", K::Instrument, "wait firmware"},
        {"Wait 10sec for sensor", K::Instrument, "sensor firmware"},
        {"VX810 Ser.No. 1234  Menu:", K::Instrument, "menu title"},
        {"H  Exit (passive)", K::Instrument, "last menu line"},
        {"- passive mode -", K::Instrument, "stopped"},
        {"Start instrument to continue", K::Instrument, "stopped"},
        {"N0012 T 11.996 P    0.300 S 32.90 C 40.35", K::Instrument, "a measurement line"},
        {"DATE 26-05-14 TIME 08:00:00 INTV 1SEC", K::Instrument, "logging starts"},
        {"PRESSURE 10", K::Instrument, "\"press\" in any case counts, as in \"Press <M> for\""},
        {"NO CARRIER", std::nullopt, "a modem result, not a measurement line"},
        {"Date of today", std::nullopt, "not a date line"},
        {"\x8f\x12\xc3\x81garbage", std::nullopt, "garbage at a wrong speed"},
        {"", std::nullopt, "an empty line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        const auto got = ClassifyProbeReply(c.line);
        // Presence is compared first, so a wrong answer shows even when one side is empty. The
        // kinds are compared only when both are present.
        EXPECT_EQ(got.has_value(), c.kind.has_value()) << c.line;
        if (got && c.kind) {
            EXPECT_EQ(*got, *c.kind) << c.line;
        }
    }
}

// ProbeKindName takes an int here: 0..5 name the kinds in this order, and -1, outside that range,
// also gives "Error".
TEST(ProbeReply, KindNames) {
    const char* names[] = {"GPS", "Modem", "VX800", "Unknown", "Busy", "Error"};
    for (int k = 0; k < 6; ++k)
        EXPECT_STREQ(ProbeKindName(k), names[k]);
    EXPECT_STREQ(ProbeKindName(-1), "Error");
}

}  // namespace
}  // namespace vx
