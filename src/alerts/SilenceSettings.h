// The settings of the silence rules of moored stations (a station that
// sends no new sample, a channel without data, a channel stuck on one
// value) and of the daily digest mail, kept with the other alert settings.
// Every rule and the digest are off until switched on.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The channels of a moored station's CTD page that have a flat-line
// tolerance, as its "#Date" line names them.
inline constexpr int kFlatChannels = 7;
inline constexpr std::array<const char*, kFlatChannels> kFlatChannelNames = {
    "Press", "Temp", "Cond", "Sal", "Turb", "Fluor", "Oxygen"};

struct SilenceSettings {
    // Silent station: no new sample for more than SilentIntervals read
    // intervals, and at least SilentMinMinutes.
    bool SilentStation = false;
    double SilentIntervals = 3;
    double SilentMinMinutes = 30;
    // Silent sensor: a channel without a value in SilentSensorSamples
    // samples in a row while other channels have values.
    bool SilentSensor = false;
    int SilentSensorSamples = 3;
    // Flat line: a channel within its tolerance over FlatLineSamples samples.
    bool FlatLine = false;
    int FlatLineSamples = 12;
    // Half the last digit the station's page gives of each channel: the
    // value did not change at all.
    std::array<double, kFlatChannels> FlatTolerance{0.005, 0.0005, 0.0005, 0.0005,
                                                    0.005, 0.005,  0.05};
    // The daily digest by mail, at DigestMinute minutes after midnight.
    bool Digest = false;
    int DigestMinute = 7 * 60;
};

// The tolerance of a channel named as on the page (any letter case);
// nothing for a channel without one (the flat-line rule skips it).
std::optional<double> FlatToleranceOf(const SilenceSettings& s, std::string_view channel);

// "hh:nn" -> minutes after midnight; nothing when the text is not a time.
std::optional<int> DigestMinuteOf(std::string_view text);
// Minutes after midnight -> "hh:nn".
std::string DigestTimeText(int minute);

}  // namespace vx
