// The thresholds of the quality-control tests: per channel the sensor's span
// and the user's range, the spike and flat-line limits; for all channels the
// rate-of-change multiple, the flat-line counts and the density-inversion
// limits. The defaults fit a profiling CTD sampled about once a second.
// Read from JSON (every key optional, an unknown key an error naming it)
// and kept beside the flags in the set's quality file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The channels that carry flags. Sound velocity is derived from salinity,
// temperature and pressure and inherits their worst flag.
enum class QcChannel : uint8_t {
    Salinity,
    Conductivity,
    Temperature,
    Pressure,
    Oxygen,
    Optional1,
    Optional2,
    SoundVelocity,
};
inline constexpr int kQcChannelCount = 8;
inline constexpr std::array<QcChannel, kQcChannelCount> kQcChannels = {
    QcChannel::Salinity, QcChannel::Conductivity, QcChannel::Temperature, QcChannel::Pressure,
    QcChannel::Oxygen,   QcChannel::Optional1,    QcChannel::Optional2,   QcChannel::SoundVelocity};

// "salinity", "conductivity", "temperature", "pressure", "oxygen",
// "optional1", "optional2", "sound_velocity".
const char* QcChannelKey(QcChannel c);
std::optional<QcChannel> QcChannelOfKey(std::string_view key);

struct QcChannelLimits {
    // Outside the sensor's span: fail. Unset: no limit that side.
    std::optional<double> SensorMin, SensorMax;
    // Outside the user's range (within the span): suspect.
    std::optional<double> UserMin, UserMax;
    // |v(i) - (v(i-1) + v(i+1)) / 2| above these: suspect, fail. 0: not run.
    double SpikeSuspect = 0, SpikeFail = 0;
    // Consecutive values all within this of each other are a flat line.
    // 0: not run.
    double FlatTolerance = 0;
    bool operator==(const QcChannelLimits&) const = default;
};

struct QcConfig {
    std::array<QcChannelLimits, kQcChannelCount> Channels = DefaultChannels();
    // A step from one sample to the next larger than this many standard
    // deviations of the channel over the series: suspect.
    double RateOfChangeSd = 3.0;
    // A flat line this many samples long: suspect; this long: fail.
    int FlatLineSuspect = 10;
    int FlatLineFail = 20;
    // Potential density (kg/m3) decreasing with depth by more than these
    // from one sample to the next: suspect, fail.
    double DensityInversionSuspect = 0.03;
    double DensityInversionFail = 0.10;

    QcChannelLimits& Of(QcChannel c) { return Channels[static_cast<int>(c)]; }
    const QcChannelLimits& Of(QcChannel c) const { return Channels[static_cast<int>(c)]; }
    bool operator==(const QcConfig&) const = default;

    static std::array<QcChannelLimits, kQcChannelCount> DefaultChannels();
};

// The defaults with the keys of `json` over them:
//   {"rate_of_change_sd": 3, "flat_line_suspect": 10, "flat_line_fail": 20,
//    "density_inversion_suspect": 0.03, "density_inversion_fail": 0.1,
//    "channels": {"temperature": {"sensor_min": -5, "sensor_max": 40,
//      "user_min": null, "user_max": null, "spike_suspect": 1,
//      "spike_fail": 2, "flat_line_tolerance": 0.0005}, ...}}
// null unsets a limit. Nothing, with `error` naming the key, on an unknown
// key, a value of the wrong kind or a text that is not JSON.
std::optional<QcConfig> ParseQcConfig(std::string_view json, std::string& error);
// The whole configuration as JSON, every key written (ParseQcConfig reads it back).
std::string QcConfigJson(const QcConfig& c);

}  // namespace vx
