// The grammar of an instrument's memory dump, as pure functions from a line
// of text to values: date lines, header (reference) lines, data lines and
// the positions in them. Nothing here touches a port, a clock or the store;
// the download state machine decides what the values mean.
//
//   DATE 26-05-14 TIME 08:00:00 INTV 1SEC
//   SCTDOXOT 1234 AP 1010.58 INTEGRATION NO
//   N0001 T 11.996 P    0.300 S 32.90 C 40.35 OX  98.00 OT  0.412
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vx::dump {

// The interval of a date line that gave none.
inline constexpr int kUnknownInterval = -888;
// Air pressure of a series whose header gives none, mm Hg.
inline constexpr double kDefaultAirPressure = 760.0;
// mbar to mm Hg.
inline constexpr double kMbarToMmHg = 0.7500616;

// A date line: "DATE yy-mm-dd TIME hh:mm:ss [GMT] INTV n S|M", with an
// optional "POSITION ..." between the time and the interval.
struct DateLine {
    // As read; a field that is not a number reads 0 and sets DateError.
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    int Interval = kUnknownInterval;  // seconds ("M" multiplies by 60)
    bool DateError = false;           // a field or the interval unit did not read
    bool Gmt = false;                 // "GMT" before the interval
    bool HasPosition = false;         // a "POSITION" part was read
    std::string Station;              // its station text
    double Latitude = -999.0;         // decimal degrees, north positive; -999 invalid
    double Longitude = -999.0;        // east positive; -999 invalid
};
// Keywords in any case; fields are read
// at fixed offsets from the first digit. Interval: blanks are allowed before
// the unit letter; a missing or unknown unit sets DateError and keeps the
// number as seconds; an interval keyword without a readable number sets
// DateError and leaves kUnknownInterval; no keyword after the time at all
// leaves kUnknownInterval without DateError. POSITION: station text up to
// the first comma (no comma: no position part), then latitude and longitude
// fields "DD MM.mmm H", "DDMM.mmmH" (4+ integer digits: the last two are
// minutes) or "DD.ddd H"; the hemisphere is a word beginning N, S, E or W.
DateLine ParseDateLine(std::string_view line);

// A header (reference) line of a series: type word, instrument number,
// "AP" air pressure, "INTEGRATION NO|n", "BURST MODE", "M" memory start.
struct HeaderLine {
    std::string TypeWord;  // the first word (first header of a download only)
    bool HasInstrumentNo = false;
    long InstrumentNo = 0;
    bool HasAirPressure = false;               // "AP" with a number that reads
    double AirPressure = kDefaultAirPressure;  // mm Hg
    int Integration = -2;                      // -2 not given, -1 burst mode, 0 "NO", n > 0
    bool Prefetch = false;                     // "M" option: a circular memory read
    int MemoryStart = -1;                      // the number after "M"; -1 unreadable
};
// `first`: the first header of the download (type word and instrument number
// are read); later headers are read from the first " AP", " INTEGRATION",
// " BURST MODE" or " M" on.
// Options are words: "AP", "INTEGRATION", "BURST MODE" and "M" each after a
// blank and not followed by a letter ("M" only with a number after blanks
// and colons); an option's value is the word up to the next blank and must
// read whole ("AP 10x3" is a bad number). The instrument number is the first
// run of number characters with a digit, not glued to a letter, between the
// type word and the first option; it must be whole and fit `long`.
HeaderLine ParseHeaderLine(std::string_view line, bool first);

// One code and its value on a data line.
struct DataField {
    std::array<char, 2> Code{};  // Code[1] is 0 for a one-letter code
    double Value = 0.0;          // 0 when the value is bad
    bool Bad = false;            // did not convert, or was exactly "023"
    int Decimals = 0;            // digits after the decimal point as written
};

// A data line is read into at most this many fields; more is an error.
inline constexpr std::size_t kMaxDataFields = 32;
struct DataLine {
    std::array<DataField, kMaxDataFields> Fields{};
    std::size_t Count = 0;
    bool TooManyFields = false;  // the line held more; the rest was not read
};
// From the first non-blank character: a letter, optionally a second letter,
// then the value (a run of at most 10 of + - . and digits after optional
// blanks). A code whose value is missing gets a bad value and the scan goes
// on at the next letter; a run longer than 10 is skipped whole and bad.
// Linear in the line, no allocation.
void ParseDataLine(std::string_view line, DataLine& out);

// A position part: degrees (integer; -999 when not a number, 0 when empty)
// + minutes / 60 (decimal point or comma; 0 when empty), negative when the
// hemisphere's first letter is "S" or "W"; -999 when outside +-limit.
double PositionValue(std::string_view degrees, std::string_view minutes,
                     std::string_view hemisphere, double limit);

// Number characters of the dump: + - . and digits.
inline bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Reads a whole run of number characters as a number (no exponent, no
// blanks); false when it does not convert.
bool ReadNumber(std::string_view text, double& value);

}  // namespace vx::dump
