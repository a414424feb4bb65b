// What an instrument holds in its memory: series of measurements, each with
// the start time and settings its dump announces in a date line and a header
// line. Filled from a measurement file set or from synthetic casts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/FileSet.h"
#include "data/Records.h"
#include "sim/SampleSet.h"

namespace vx::sim {

struct MemorySample {
    int32_t MeasNo = 0;
    double Salinity = kMissing;
    double Conductivity = kMissing;
    double Temperature = kMissing;
    double Pressure = kMissing;
    double SoundVel = kMissing;
    float Oxygen = -999.0f;  // % saturation
    float Opt1 = -999.0f;    // raw optional channels
    float Opt2 = -999.0f;
};

struct MemorySeries {
    DateBytes Start;
    int Interval = 1;            // seconds
    float AirPressure = 760.0f;  // mm Hg
    int16_t Integration = -2;    // -1 burst, 0 none, n > 0 count, -2 not reported
    int16_t TimeZone = -999;     // 0: the clock runs on GMT
    std::vector<MemorySample> Samples;
};

struct InstrumentMemory {
    int32_t ChannelFlags = 0x7 | 0x8;  // header channel bits (data/ChannelFlags.h)
    uint8_t ModelIndex = 0;
    int32_t InstrumentNo = 1;
    bool MeasuredAirPressure = false;  // the header lines report "AP"
    std::vector<MemorySeries> Series;

    int Count() const;
    bool Empty() const { return Count() == 0; }
    // The number the next measurement gets.
    int32_t NextMeasNo() const;
};

// The instrument's maximum number of stored measurements.
inline constexpr int kMemoryCapacity = 100000;

InstrumentMemory MemoryFromSession(const Session& s);
InstrumentMemory MemoryFromSample(const SampleData& d);
// Reads the file set `path` (any extension of the set, or its base name).
FileResult LoadMemory(const std::string& path, InstrumentMemory& out);

}  // namespace vx::sim
