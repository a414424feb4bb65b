// A measurement file set read byte by byte as its layouts are documented,
// without the program's own readers: what a test reads back from disk is
// what is there, not what opening the set would make of it (opening fills
// in salinity or conductivity, for one).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::test {

struct RawRecord {
    std::array<uint8_t, 6> Date{};  // year (two digits), month, day, hour, minute, second
    int16_t Interval = 0;
    int32_t MeasNo = 0;
    double Salinity = 0, Conductivity = 0, Temperature = 0, Pressure = 0, SoundVel = 0;
};

struct RawSeriesLine {
    int32_t RecordPos = 0;
    int32_t StartMeasNo = 0;
    std::array<uint8_t, 6> Start{};
    int16_t Interval = 0;
    float AirPressure = 0;
    double StartLat = 0, StartLon = 0, EndLat = 0, EndLon = 0;
    int16_t Integration = 0;
    int16_t TimeZone = 0;
    double RefSalinity = 0, ChartDatum = 0;
};

struct RawFileSet {
    // header
    int16_t FileType = 0;
    int32_t InstrumentNo = 0;
    int32_t ChannelFlags = 0;
    uint8_t ModelIndex = 0;
    uint8_t HeaderOptions = 0;
    int16_t FirstFileType = 0;
    std::vector<RawRecord> Records;
    // Companions; empty when the file is not there.
    std::optional<std::vector<float>> Oxygen;
    std::optional<std::vector<std::array<float, 2>>> Optional;
    std::optional<std::vector<std::array<double, 2>>> Positions;
    std::vector<RawSeriesLine> Series;
    std::optional<std::string> Options;  // the text of the ".INI"
};

// Nothing when the main file cannot be read or is not a whole number of
// 52-byte records.
std::optional<RawFileSet> ReadRawFileSet(const std::string& base);

}  // namespace vx::test
