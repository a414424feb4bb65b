/*
 * Checks the parsers for the instrument's dump text: a strict number reader, degrees-and-minutes
 * positions, the date line with its interval, GMT flag and position, the header line with type
 * word, instrument number, air pressure and options, and data lines split into coded fields. Each
 * test is a table of inputs and expected results, so a new form is one more row. ParseDateLine and
 * ParseHeaderLine return fresh values, while ParseDataLine fills a DataLine the caller owns; the
 * tests reuse one to show it is reset. Over-long and garbage input is fed in to show each parser
 * still returns a bounded result.
 */
#include "link/DumpGrammar.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vx::dump {
namespace {

// ---------------------------------------------------------------- ReadNumber

TEST(ReadNumber, ConvertsWholeRunsOfNumberCharacters) {
    // When ok is false, value is ignored and the reader must leave the output untouched.
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Accepted: at most one leading sign, at most one point and at least one digit. Exponents,
    // blanks, commas, words and a sign inside the run are refused. "023" converts to 23 here; only
    // the data line treats that exact text as bad.
    const Case cases[] = {
        {"12", true, 12.0},  {"+12.5", true, 12.5}, {"-0.3", true, -0.3}, {"12.", true, 12.0},
        {".5", true, 0.5},   {"-.5", true, -0.5},   {"0001", true, 1.0},  {"023", true, 23.0},
        {"1.2.3", false, 0}, {"-", false, 0},       {"+", false, 0},      {"+-1", false, 0},
        {"-+1", false, 0},   {"--1", false, 0},     {"", false, 0},       {".", false, 0},
        {"1e5", false, 0},   {" 12", false, 0},     {"12 ", false, 0},    {"inf", false, 0},
        {"nan", false, 0},   {"1,5", false, 0},     {"12-3", false, 0},
    };
    for (const Case& c : cases) {
        // Primed with -1 so a failed read can be shown to leave the caller's value alone.
        double v = -1;
        EXPECT_EQ(ReadNumber(c.text, v), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << "'" << c.text << "'";
        } else {
            EXPECT_EQ(v, -1) << "'" << c.text << "' leaves the value";
        }
    }
}

// ------------------------------------------------------------- PositionValue

TEST(PositionValue, DegreesMinutesHemisphereAndLimits) {
    // limit is the largest magnitude allowed; expected is -999 where the parser must refuse.
    struct Case {
        const char* deg;
        const char* min;
        const char* hem;
        double limit;
        double expected;
    };
    // Degrees must be whole; minutes are added as minutes/60; the first letter of the hemisphere,
    // in either case, picks the sign for S or W. Example: "10", "15.5", "W" gives -(10 + 0.2583) =
    // -10.2583. A result past the limit, such as 90 degrees 0.1 minutes, gives -999.
    const Case cases[] = {
        {"59", "30", "N", 90, 59.5},
        {"59", "30", "S", 90, -59.5},
        {"59", "30", "s", 90, -59.5},
        {"10", "15.5", "E", 180, 10.0 + 15.5 / 60},
        {"10", "15.5", "W", 180, -(10.0 + 15.5 / 60)},
        {"10", "15,5", "West", 180, -(10.0 + 15.5 / 60)},  // decimal comma, first letter
        {"59", "", "N", 90, 59.0},                         // empty minutes: 0
        {"", "30", "N", 90, 0.5},                          // empty degrees: 0
        {"", "", "", 90, 0.0},
        {"-59", "30", "", 90, -59.5},  // the minutes take the degrees' sign
        {"90", "0", "N", 90, 90.0},    // the limit itself is valid
        {"90", "0.1", "N", 90, -999.0},
        {"91", "", "N", 90, -999.0},
        {"179", "59", "E", 180, 179.0 + 59.0 / 60},
        {"181", "", "W", 180, -999.0},
        {"5x", "30", "N", 90, -999.0},  // degrees not a number: -999
        {"59.5", "", "N", 90, -999.0},  // degrees are whole
        {"59", "3x", "N", 90, -999.0},  // minutes not a number
        {" 59 ", " 30 ", " N", 90, 59.5},
    };
    // The tolerance is tight because the expected values use the same arithmetic as the parser.
    for (const Case& c : cases)
        EXPECT_NEAR(PositionValue(c.deg, c.min, c.hem, c.limit), c.expected, 1e-12)
            << c.deg << "|" << c.min << "|" << c.hem;
}

// ------------------------------------------------------------------ Date line

TEST(ParseDateLine, FieldsIntervalAndUnits) {
    // Year is two digits as written; interval is in seconds; error is DateError and gmt is Gmt.
    struct Case {
        const char* line;
        int y, mo, d, h, mi, s;
        int interval;
        bool error;
        bool gmt;
    };
    // The unit turns the number into seconds: "2 M" gives 120 and "0.5 M" gives 30. Without a
    // known unit the number is kept as seconds, but DateError is set. Without an interval keyword,
    // the interval is kUnknownInterval and no error is raised.
    const Case cases[] = {
        // The forms in the instrument manuals.
        {"DATE 24-02-30 TIME 12:00:00 INTV 10 S", 24, 2, 30, 12, 0, 0, 10, false, false},
        {"DATE 24-02-30 TIME 12:00:00 INTV 2 M", 24, 2, 30, 12, 0, 0, 120, false, false},
        // The simulator's forms.
        {"DATE 26-05-14 TIME 08:00:00 INTV 1SEC", 26, 5, 14, 8, 0, 0, 1, false, false},
        {"DATE 26-05-14 TIME 08:00:00 INTV 2MIN", 26, 5, 14, 8, 0, 0, 120, false, false},
        {"DATE 26-05-14 TIME 08:00:00 GMT INTV 5SEC", 26, 5, 14, 8, 0, 0, 5, false, true},
        // Case variants of the keywords and units.
        {"date 26-05-14 time 08:30:15 intv 10 s", 26, 5, 14, 8, 30, 15, 10, false, false},
        {"Date 26-05-14 Time 08:30:15 Interval 3 m", 26, 5, 14, 8, 30, 15, 180, false, false},
        {"DATE 26-05-14 TIME 08:30:15 INTERVAL: 15 SEC", 26, 5, 14, 8, 30, 15, 15, false, false},
        {"DATE 26-05-14 TIME 08:30:15 gmt Intv 1 Min", 26, 5, 14, 8, 30, 15, 60, false, true},
        // Any separators; the live log file writes "hh-mm-ss".
        {"DATE 99/12/31 TIME 23-59-59 INTV 1234SEC", 99, 12, 31, 23, 59, 59, 1234, false, false},
        // Blanks before the unit letter.
        {"DATE 26-05-14 TIME 08:00:00 INTV 10    S", 26, 5, 14, 8, 0, 0, 10, false, false},
        // Fractional minutes are rounded to seconds.
        {"DATE 26-05-14 TIME 08:00:00 INTV 0.5 M", 26, 5, 14, 8, 0, 0, 30, false, false},
        // The unit is missing or unknown: a date error, the number kept as seconds.
        {"DATE 26-05-14 TIME 08:00:00 INTV 10", 26, 5, 14, 8, 0, 0, 10, true, false},
        {"DATE 26-05-14 TIME 08:00:00 INTV 10 H", 26, 5, 14, 8, 0, 0, 10, true, false},
        // Only 4 number characters are read: the fifth is not a unit.
        {"DATE 26-05-14 TIME 08:00:00 INTV 12345 S", 26, 5, 14, 8, 0, 0, 1234, true, false},
        // An interval keyword without a number: a date error, interval unknown.
        {"DATE 26-05-14 TIME 08:00:00 INTV S", 26, 5, 14, 8, 0, 0, kUnknownInterval, true, false},
        {"DATE 26-05-14 TIME 08:00:00 INTV - S", 26, 5, 14, 8, 0, 0, kUnknownInterval, true, false},
        // No interval at all: unknown, not a date error.
        {"DATE 26-05-14 TIME 08:00:00", 26, 5, 14, 8, 0, 0, kUnknownInterval, false, false},
        // Fields that are not numbers read 0 and set the date error.
        {"DATE 2x-05-14 TIME 08:00:00 INTV 1 S", 0, 5, 14, 8, 0, 0, 1, true, false},
        {"DATE 26-05-14 TIME 08:0x:00 INTV 1 S", 26, 5, 14, 8, 0, 0, 1, true, false},
        {"DATE 26-5-14 TIME 08:00:00 INTV 1 S", 26, 0, 0, 8, 0, 0, 1, true, false},
        // A blank-padded field reads, but not as the first field: the fields
        // are counted from the first digit.
        {"DATE 26- 5-14 TIME 08:00:00 INTV 1 S", 26, 5, 14, 8, 0, 0, 1, false, false},
        {"DATE 26-05-14 TIME  8:00:00 INTV 1 S", 26, 5, 14, 0, 0, 0, 1, true, false},
        // Truncated lines.
        {"DATE 26-05-14", 26, 5, 14, 0, 0, 0, kUnknownInterval, true, false},
        {"DATE 26-05", 26, 5, 0, 0, 0, 0, kUnknownInterval, true, false},
        {"DATE", 0, 0, 0, 0, 0, 0, kUnknownInterval, true, false},
        {"", 0, 0, 0, 0, 0, 0, kUnknownInterval, true, false},
    };
    // No line in this table has a position, so HasPosition must stay false for all of them.
    for (const Case& c : cases) {
        const DateLine d = ParseDateLine(c.line);
        EXPECT_EQ(d.Year, c.y) << c.line;
        EXPECT_EQ(d.Month, c.mo) << c.line;
        EXPECT_EQ(d.Day, c.d) << c.line;
        EXPECT_EQ(d.Hour, c.h) << c.line;
        EXPECT_EQ(d.Minute, c.mi) << c.line;
        EXPECT_EQ(d.Second, c.s) << c.line;
        EXPECT_EQ(d.Interval, c.interval) << c.line;
        EXPECT_EQ(d.DateError, c.error) << c.line;
        EXPECT_EQ(d.Gmt, c.gmt) << c.line;
        EXPECT_FALSE(d.HasPosition) << c.line;
    }
}

TEST(ParseDateLine, Position) {
    struct Case {
        const char* line;
        bool has;
        const char* station;
        double lat, lon;
        int interval;
        bool gmt;
    };
    // The expected values apply the minutes rule: 23.4/60 = 0.39, so the latitude is 60.39;
    // 19.2/60 = 0.32, so the longitude is 5.32.
    const double bergenLat = 60.0 + 23.4 / 60, bergenLon = 5.0 + 19.2 / 60;
    // The station name runs to the first comma. In the run-together form "6023.400N", the last two
    // whole digits before the point are the minutes. A line with no comma after the keyword has no
    // position part, but its interval is still read.
    const Case cases[] = {
        {"DATE 26-05-14 TIME 08:00:00 POSITION:St 1,60 23.400 N,005 19.200 E INTV 10 S", true,
         "St 1", bergenLat, bergenLon, 10, false},
        {"DATE 26-05-14 TIME 08:00:00 POSITION St 1,60 23.400 S,005 19.200 W INTV 10 S", true,
         "St 1", -bergenLat, -bergenLon, 10, false},
        // NMEA-like fields, hemisphere glued or after a blank, lower case.
        {"DATE 26-05-14 TIME 08:00:00 POSITION:Vint,6023.400N,00519.200 e GMT INTV 1SEC", true,
         "Vint", bergenLat, bergenLon, 1, true},
        {"date 26-05-14 time 08:00:00 position:TIGN,6023.4 n,00519.2w intv 1sec", true, "TIGN",
         bergenLat, -bergenLon, 1, false},
        // Hemisphere words; without a hemisphere the value is positive.
        {"DATE 26-05-14 TIME 08:00:00 POSITION:X,60 23.4 North,5 19.2 INTV 2 M", true, "X",
         bergenLat, bergenLon, 120, false},
        {"DATE 26-05-14 TIME 08:00:00 POSITION:X,60 23.4 South,5 19.2 West GMT INTV 2 M", true, "X",
         -bergenLat, -bergenLon, 120, true},
        // Decimal degrees.
        {"DATE 26-05-14 TIME 08:00:00 POSITION:X,60.5 N,5.25 E INTV 2 M", true, "X", 60.5, 5.25,
         120, false},
        // Out of range and unreadable values are -999.
        {"DATE 26-05-14 TIME 08:00:00 POSITION:X,95 00.0 N,185 00.0 E INTV 2 M", true, "X", -999.0,
         -999.0, 120, false},
        {"DATE 26-05-14 TIME 08:00:00 POSITION:X,,INTV 2 M", true, "X", -999.0, -999.0, 120, false},
        // No longitude field.
        {"DATE 26-05-14 TIME 08:00:00 POSITION:X,60 23.4 N INTV 2 M", true, "X", bergenLat, -999.0,
         120, false},
        // No comma: no position part; the interval is still found.
        {"DATE 26-05-14 TIME 08:00:00 POSITION unknown INTV 2 M", false, "", -999.0, -999.0, 120,
         false},
    };
    // Every row must still read year 26 and hour 8 with no date error, so the position text does
    // not upset the date fields or the interval after it.
    for (const Case& c : cases) {
        const DateLine d = ParseDateLine(c.line);
        EXPECT_EQ(d.HasPosition, c.has) << c.line;
        EXPECT_EQ(d.Station, c.station) << c.line;
        EXPECT_NEAR(d.Latitude, c.lat, 1e-9) << c.line;
        EXPECT_NEAR(d.Longitude, c.lon, 1e-9) << c.line;
        EXPECT_EQ(d.Interval, c.interval) << c.line;
        EXPECT_EQ(d.Gmt, c.gmt) << c.line;
        EXPECT_FALSE(d.DateError) << c.line;
        EXPECT_EQ(d.Year, 26) << c.line;
        EXPECT_EQ(d.Hour, 8) << c.line;
    }
}

// One line has 100000 junk characters after a valid date; the other has a long run before the
// position keyword.
TEST(ParseDateLine, OverLongLinesAndGarbageDoNotHurt) {
    std::string line = "DATE 26-05-14 TIME 08:00:00 INTV 10 S";
    line += std::string(100000, 'x');
    const DateLine d = ParseDateLine(line);
    EXPECT_EQ(d.Interval, 10);
    EXPECT_FALSE(d.DateError);
    const DateLine g = ParseDateLine(std::string(100000, 'P') + "POSITION");
    // The run of P's holds no date fields, so the date error is set, and the bare keyword with no
    // comma gives no position.
    EXPECT_TRUE(g.DateError);
    EXPECT_FALSE(g.HasPosition);
}

// ---------------------------------------------------------------- Header line

TEST(ParseHeaderLine, FirstHeader) {
    // hasNo false means no instrument number was read; ap is in mm Hg; integration is -2 when
    // absent, -1 for burst mode and 0 for "NO"; memoryStart is -1 when no usable "M" value was
    // read.
    struct Case {
        const char* line;
        const char* type;
        bool hasNo;
        long long no;
        bool hasAp;
        double ap;  // mm Hg
        int integration;
        bool prefetch;
        int memoryStart;
    };
    // About 760 mm Hg, the same as the default used when no air pressure is read, so
    // HasAirPressure is what tells the two apart.
    const double ap1013 = 1013.25 * kMbarToMmHg;
    // "M" is the option only as a word of its own followed by something: "M 500" sets a prefetch
    // at 500, while "M -" or "M 5.5" sets a prefetch with -1. "MODE", a bare "M" or "M X" are not
    // the option. A type word is cut to 30 characters, and a number with more than 10 digits is
    // read from its first 10.
    const Case cases[] = {
        {"SCTDOXOT 1234 AP 1010.58 INTEGRATION NO", "SCTDOXOT", true, 1234, true,
         1010.58 * kMbarToMmHg, 0, false, -1},
        {"SCTD 1234 AP 1013.25 INTEGRATION NO M 500", "SCTD", true, 1234, true, ap1013, 0, true,
         500},
        {"SCTD 1234 BURST MODE", "SCTD", true, 1234, false, 760.0, -1, false, -1},
        {"SCTD 1234 INTEGRATION 8", "SCTD", true, 1234, false, 760.0, 8, false, -1},
        {"SCTD 1234 INTEGRATION:16", "SCTD", true, 1234, false, 760.0, 16, false, -1},
        {"SCTD 1234 INTEGRATION: NO", "SCTD", true, 1234, false, 760.0, 0, false, -1},
        {"SCTD 1234", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"sctd 12 ap:1013.25 integration no m:7", "sctd", true, 12, true, ap1013, 0, true, 7},
        {"SCTD 1234 AP1013.25", "SCTD", true, 1234, true, ap1013, -2, false, -1},
        // A bad air pressure keeps 760.
        {"SCTD 1234 AP 10x3", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD 1234 AP 1.0.1", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD 1234 AP", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        // An "M" that does not read: prefetch with -1.
        {"SCTD 1234 M -", "SCTD", true, 1234, false, 760.0, -2, true, -1},
        {"SCTD 1234 M 5.5", "SCTD", true, 1234, false, 760.0, -2, true, -1},
        {"SCTD 1234 M 500, AP 1000", "SCTD", true, 1234, true, 1000 * kMbarToMmHg, -2, true, -1},
        {"SCTD 1234 INTEGRATION 8x", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD 1234 INTEGRATION -3", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD 1234 INTEGRATION", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD 1234 INTEGRATION5", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD 1234 BURST MODE INTEGRATION 4", "SCTD", true, 1234, false, 760.0, 4, false, -1},
        {"SCTD 1234 M 99999999999", "SCTD", true, 1234, false, 760.0, -2, true, -1},
        // "M" inside words, or without a number, is not the option.
        {"SCTD 1234 MODE 5", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD MK2 1234 AP 1013.25", "SCTD", true, 1234, true, ap1013, -2, false, -1},
        {"SCTD 1234 M", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD 1234 M X", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"SCTD 1234 MAP 1000", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        // The type word of a long name with many channels keeps all of it.
        {"SCTDOXOPOFOTOTc 77", "SCTDOXOPOFOTOTc", true, 77, false, 760.0, -2, false, -1},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 5", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", true, 5, false,
         760.0, -2, false, -1},
        // Live log header; the first number after the type word.
        {"SCTD REF NO 1234", "SCTD", true, 1234, false, 760.0, -2, false, -1},
        {"REF 55 AP 1000", "REF", true, 55, true, 1000 * kMbarToMmHg, -2, false, -1},
        // No number before the options: no instrument number (AP is not one).
        {"REF AP 1013.25", "REF", false, 0, true, ap1013, -2, false, -1},
        {"SCTD", "SCTD", false, 0, false, 760.0, -2, false, -1},
        {"", "", false, 0, false, 760.0, -2, false, -1},
        // Up to 10 number characters; no overflow.
        {"SCTD 99999999999", "SCTD", true, 9999999999LL, false, 760.0, -2, false, -1},
        {"SCTD 12.5", "SCTD", false, 0, false, 760.0, -2, false, -1},
    };
    for (const Case& c : cases) {
        const HeaderLine h = ParseHeaderLine(c.line, true);
        EXPECT_EQ(h.TypeWord, c.type) << c.line;
        // A number beyond the range of long (32 bits on some systems) is none.
        const bool fits = c.no <= std::numeric_limits<long>::max();
        // On platforms with a 64-bit long, the 11-digit row keeps its first 10 digits, 9999999999.
        EXPECT_EQ(h.HasInstrumentNo, c.hasNo && fits) << c.line;
        if (c.hasNo && fits) {
            EXPECT_EQ(h.InstrumentNo, c.no) << c.line;
        }
        EXPECT_EQ(h.HasAirPressure, c.hasAp) << c.line;
        EXPECT_DOUBLE_EQ(h.AirPressure, c.ap) << c.line;
        EXPECT_EQ(h.Integration, c.integration) << c.line;
        EXPECT_EQ(h.Prefetch, c.prefetch) << c.line;
        EXPECT_EQ(h.MemoryStart, c.memoryStart) << c.line;
    }
}

TEST(ParseHeaderLine, AirPressureInMmHg) {
    // 1013.25 mbar times 0.7500616 gives 759.9999 mm Hg, and DOUBLE_EQ pins kMbarToMmHg to exactly
    // that factor.
    const HeaderLine h = ParseHeaderLine("SCTD 1 AP 1013.25", true);
    EXPECT_NEAR(h.AirPressure, 759.9999, 1e-4);
    EXPECT_DOUBLE_EQ(h.AirPressure, 1013.25 * 0.7500616);
}

// With false, the type word and number are skipped and only AP, INTEGRATION, BURST MODE and M are
// read.
TEST(ParseHeaderLine, LaterHeadersReadOnlyTheOptions) {
    struct Case {
        const char* line;
        bool hasAp;
        double ap;
        int integration;
        bool prefetch;
        int memoryStart;
    };
    // A line that begins with "AP" is not read, because the option must be preceded by a blank.
    const Case cases[] = {
        {"SCTDOXOT 1234 AP 1010.58 INTEGRATION NO", true, 1010.58 * kMbarToMmHg, 0, false, -1},
        {"SCTD 1234 BURST MODE", false, 760.0, -1, false, -1},
        {"SCTD 1234 M 500", false, 760.0, -2, true, 500},
        {"SCTD 1234 MODE 3 INTEGRATION 4", false, 760.0, 4, false, -1},
        {"SCTD 1234", false, 760.0, -2, false, -1},
        {"AP 1000", false, 760.0, -2, false, -1},  // " AP" needs its blank
    };
    for (const Case& c : cases) {
        const HeaderLine h = ParseHeaderLine(c.line, false);
        EXPECT_EQ(h.TypeWord, "") << c.line;
        EXPECT_FALSE(h.HasInstrumentNo) << c.line;
        EXPECT_EQ(h.HasAirPressure, c.hasAp) << c.line;
        EXPECT_DOUBLE_EQ(h.AirPressure, c.ap) << c.line;
        EXPECT_EQ(h.Integration, c.integration) << c.line;
        EXPECT_EQ(h.Prefetch, c.prefetch) << c.line;
        EXPECT_EQ(h.MemoryStart, c.memoryStart) << c.line;
    }
}

// ------------------------------------------------------------------ Data line

struct F {
    // One expected field; code is the one- or two-letter field code as text.
    const char* code;
    double value;
    bool bad;
    int decimals;
};

// Builds the code from Code[0], and from Code[1] only when it is non-zero, so a one-letter code
// compares equal to "T".
std::string CodeOf(const DataField& f) {
    std::string s(1, f.Code[0]);
    if (f.Code[1] != 0)
        s += f.Code[1];
    return s;
}

// The count is asserted before the loop, so a wrong count stops the check before it can read
// fields past Count.
void ExpectFields(const char* line, std::initializer_list<F> expected, bool tooMany = false) {
    DataLine d;
    ParseDataLine(line, d);
    EXPECT_EQ(d.TooManyFields, tooMany) << line;
    ASSERT_EQ(d.Count, expected.size()) << line;
    std::size_t k = 0;
    for (const F& e : expected) {
        const DataField& f = d.Fields[k++];
        EXPECT_EQ(CodeOf(f), e.code) << line << " field " << k;
        EXPECT_DOUBLE_EQ(f.Value, e.value) << line << " field " << k;
        EXPECT_EQ(f.Bad, e.bad) << line << " field " << k;
        EXPECT_EQ(f.Decimals, e.decimals) << line << " field " << k;
    }
}

// Decimals counts the digits after the point as written: "11.996" has 3, "32.90" has 2 and "N0001"
// has 0.
TEST(ParseDataLine, FieldsOfTheSimulatorsLine) {
    ExpectFields("N0001 T 11.996 P    0.300 S 32.90 C 40.35 OX  98.00 OT  0.412",
                 {{"N", 1, false, 0},
                  {"T", 11.996, false, 3},
                  {"P", 0.3, false, 3},
                  {"S", 32.9, false, 2},
                  {"C", 40.35, false, 2},
                  {"OX", 98, false, 2},
                  {"OT", 0.412, false, 3}});
}

// The case of a letter is kept: "c" and "C", "Op" and "OP" are different codes. A second letter
// belongs to the code only if it follows the first with no blank or sign between.
TEST(ParseDataLine, CodesSignsAndBadValues) {
    ExpectFields("N0002 T -1.500 P +12.5 c1490.25", {{"N", 2, false, 0},
                                                     {"T", -1.5, false, 3},
                                                     {"P", 12.5, false, 1},
                                                     {"c", 1490.25, false, 2}});
    ExpectFields("N12 OP 1.2 OF 3 Op 4.56 OS .5 OT 7.", {{"N", 12, false, 0},
                                                         {"OP", 1.2, false, 1},
                                                         {"OF", 3, false, 0},
                                                         {"Op", 4.56, false, 2},
                                                         {"OS", 0.5, false, 1},
                                                         {"OT", 7, false, 0}});
    // A sign, point or digit right after the letter: a one-letter code.
    ExpectFields("T-1.5 P.3 S35",
                 {{"T", -1.5, false, 1}, {"P", 0.3, false, 1}, {"S", 35, false, 0}});
    // A blank ends the code: "O X" is two codes, "O" without a value.
    ExpectFields("O X 5", {{"O", 0, true, 0}, {"X", 5, false, 0}});
    // "023" exactly is bad; "0023" and "023.0" are not.
    ExpectFields("N0003 T    023 P 0023 S 023.0",
                 {{"N", 3, false, 0}, {"T", 0, true, 0}, {"P", 23, false, 0}, {"S", 23, false, 1}});
    // Values that do not convert.
    ExpectFields("T 1.2.3 P - S +-1 C 40.1",
                 {{"T", 0, true, 0}, {"P", 0, true, 0}, {"S", 0, true, 0}, {"C", 40.1, false, 1}});
}

// A missing or starred value gives a bad field with value 0, and the next letter still starts the
// next code.
TEST(ParseDataLine, MissingValuesDoNotSwallowTheNextCode) {
    ExpectFields("N0004 T ***** P 0.3",
                 {{"N", 4, false, 0}, {"T", 0, true, 0}, {"P", 0.3, false, 1}});
    ExpectFields("N0004 T  P 0.3", {{"N", 4, false, 0}, {"T", 0, true, 0}, {"P", 0.3, false, 1}});
    ExpectFields("N0004 T", {{"N", 4, false, 0}, {"T", 0, true, 0}});
    ExpectFields("T:12.5 P", {{"T", 0, true, 0}, {"P", 0, true, 0}});
}

// Characters that are not letters and are not a field's value, including bytes above 127, are
// skipped without making a field.
TEST(ParseDataLine, GarbageAndLongRuns) {
    // Non-letters between fields are skipped; blanks lead the line.
    ExpectFields("     T 1.5 ## P 2.5 ** 77 S 3",
                 {{"T", 1.5, false, 1}, {"P", 2.5, false, 1}, {"S", 3, false, 0}});
    // A run of more than 10 number characters is bad and skipped whole.
    ExpectFields("T 12345678901 P 1234567890", {{"T", 0, true, 0}, {"P", 1234567890, false, 0}});
    // Empty and letter-free lines give no fields and do not set TooManyFields.
    ExpectFields("", {});
    ExpectFields("   12.5 ++ --", {});
    // Letters beyond ASCII are garbage.
    ExpectFields("\xb0T 5 \xe6 P 6", {{"T", 5, false, 0}, {"P", 6, false, 0}});
}

// Reading stops once kMaxDataFields fields are filled, so the 10000 copies cost no more than the
// cap.
TEST(ParseDataLine, TooManyFieldsStopsWithoutReadingTheRest) {
    std::string line;
    for (int k = 0; k < 10000; ++k)
        line += " T 1.5";
    DataLine d;
    ParseDataLine(line, d);
    EXPECT_EQ(d.Count, kMaxDataFields);
    EXPECT_TRUE(d.TooManyFields);
    // Exactly the maximum is fine.
    std::string full;
    for (std::size_t k = 0; k < kMaxDataFields; ++k)
        full += " T 1.5";
    // The trailing " 12 ** " has no letter, so it adds no field and does not set TooManyFields
    // even at the cap.
    ParseDataLine(full + " 12 ** ", d);
    EXPECT_EQ(d.Count, kMaxDataFields);
    EXPECT_FALSE(d.TooManyFields);
    // A reused result is reset.
    ParseDataLine("N1", d);
    EXPECT_EQ(d.Count, 1u);
    EXPECT_FALSE(d.TooManyFields);
    EXPECT_EQ(d.Fields[0].Code[1], 0);
}

// A single run of 200000 digits exceeds the 10-character limit, so it becomes one bad field
// without its value being converted.
TEST(ParseDataLine, AnOverLongLineOfOneRunIsOneBadField) {
    const std::string line = "T" + std::string(200000, '9');
    DataLine d;
    ParseDataLine(line, d);
    ASSERT_EQ(d.Count, 1u);
    EXPECT_TRUE(d.Fields[0].Bad);
}

}  // namespace
}  // namespace vx::dump
