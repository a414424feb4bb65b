// What a serial port's peer is, told by one reply line: the replies of a
// modem, a GPS receiver and an instrument of the series to the probe's "AT"
// and "I". Pure functions of the text.
#pragma once

#include <optional>
#include <string_view>

namespace vx {

// The result kinds of a probe, numbered as they are shown and stored.
enum class ProbeKind : int { Gps = 0, Modem = 1, Instrument = 2, Unknown = 3, Busy = 4 };

// "GPS", "Modem", "VX800", "Unknown", "Busy", and "Error" for any other value.
const char* ProbeKindName(int kind);
inline const char* ProbeKindName(ProbeKind kind) {
    return ProbeKindName(static_cast<int>(kind));
}

// An NMEA 0183 sentence of any talker: "$", a five-character address
// (talker and sentence type, "GPGGA", "GNRMC", or a proprietary "PGRMZ"),
// ",", and when a checksum "*hh" ends it, the right one.
bool IsNmeaSentence(std::string_view line);

// A line only an instrument of the series writes: one of the prompts the
// dialogue with it relies on (start-up question and prompt, menus in every
// firmware's style, passive mode), or a measurement line.
bool IsInstrumentLine(std::string_view line);

// The kind a reply line (without its line end) shows, or nothing when it
// tells nothing: exactly "OK" is a modem; otherwise lines shorter than six
// characters tell nothing, an NMEA sentence is a GPS receiver and an
// instrument line an instrument.
std::optional<ProbeKind> ClassifyProbeReply(std::string_view line);

}  // namespace vx
