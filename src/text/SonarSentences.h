// The sentences sonars, echo sounders and positioning systems read: one
// measurement (sound velocity, depth, temperature, conductivity, salinity)
// as one sentence in one of ten formats. Pure functions of their inputs;
// the live relay (link/SonarOutput) and the profile export use them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "data/DateTime.h"
#include "data/Records.h"

namespace vx {

// The formats by index, as the communication parameters and the output
// chooser name them.
inline constexpr int kSonarFormatCount = 10;
inline constexpr std::array<std::string_view, kSonarFormatCount> kSonarFormatNames = {
    "Binary Atlas Krupp", "Reson 8125-s",    "Reson 8125-l",     "Simrad multibeams 1",
    "TRYX NMEA",          "TRYX VX800 echo", "miniSVS Format 2", "Kongsberg.S01",
    "Digiquartz psi",     "miniSVS Format 3"};
namespace sonar {
inline constexpr int AtlasKrupp = 0, Reson8125s = 1, Reson8125l = 2, SimradMultibeam = 3,
                     TryxNmea = 4, TryxEcho = 5, MiniSvs2 = 6, KongsbergS01 = 7, Digiquartz = 8,
                     MiniSvs3 = 9;
}

// One measurement; missing values are -999.
struct SonarValues {
    std::string_view Text;  // the instrument line (echoed by "TRYX VX800 echo")
    double SoundVel = -999, Depth = -999, Temperature = -999, Conductivity = -999,
           Salinity = -999;
};

struct GeoPosition {
    double Lat = 0, Lon = 0;  // decimal degrees, south and west negative
};

// What a sentence takes besides the measurement.
struct SonarContext {
    TDateTime LocalNow = 0;  // "TRYX NMEA"
    TDateTime UtcNow = 0;    // "Kongsberg.S01"
    int DepthDecimals = 2;   // "Simrad multibeams 1": the depth column's decimals
    int SourceId = 1, DestId = 0;  // "Digiquartz psi"
    // "Kongsberg.S01": the GPS position when it is saved with the data.
    std::optional<GeoPosition> Position;
};

// The sentence of `format` (bytes; text sentences end with CR LF; the
// binary one has no line end). An index outside 0..9 gives nothing.
std::string SonarSentence(int format, const SonarValues& v, const SonarContext& ctx);

// The sound velocity a sentence uses: the measured one, or computed from
// salinity, temperature and depth (as pressure) when those are present.
double SentenceSoundVelocity(const SonarValues& v);

// One entry of a Kongsberg SSP datagram: depth, sound velocity and
// temperature with 2 decimals, salinity with 2 decimals or empty, an empty
// absorption field, CR LF ("12.30,1500.12,5.20,35.01,\r\n"). A missing
// temperature leaves its field empty.
std::string KongsbergEntry(double depth, double soundVel, double temperature, double salinity);
// The position fields of a Kongsberg datagram: "6023.48,N,00519.33,E," or
// ",,,," without a position.
std::string KongsbergPosition(const std::optional<GeoPosition>& p);
// "*" and the exclusive-or of every character after the leading "$" as
// two upper-case hexadecimal digits.
std::string NmeaChecksumText(std::string_view sentenceFromDollar);

}  // namespace vx
