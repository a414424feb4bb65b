// The three fixed-size records of a measurement file set and their on-disk
// codecs. In memory the records are plain aligned structs; on disk they are
// packed little-endian, written and read field by field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LittleEndian.h"

namespace vx {

inline constexpr double kMissing = -999.0;           // measured, derived and series values
inline constexpr double kMissingPosition = -9999.0;  // positions in the position file
// A measured or derived value counts as present when it is above this;
// anything else (kMissing above all) is no value.
inline constexpr double kPresentAbove = -900.0;
inline bool Present(double v) {
    return v > kPresentAbove;
}
inline constexpr int kCurrentFileType = 12;

struct FileHeader {
    int16_t FileType = 0;
    int32_t InstrumentNo = 0;
    int32_t ChannelFlags = 0;
    uint8_t ModelIndex = 0;
    uint8_t HeaderOptions = 0;  // bit 0: series lines carry a measured air pressure
    int16_t FirstFileType = 0;
    std::array<uint8_t, 38> Reserved{};
};

// The six date bytes shared by measurement records and series lines.
// Six bytes, no padding: decoded with one copy.
struct DateBytes {
    uint8_t Year = 0;  // two-digit year; 0x50 in a record means "no time stamp"
    uint8_t Month = 0;
    uint8_t Day = 0;
    uint8_t Hour = 0;
    uint8_t Minute = 0;
    uint8_t Second = 0;
    bool operator==(const DateBytes&) const = default;
};
static_assert(sizeof(DateBytes) == 6);

struct MeasRecord {
    DateBytes Date;
    int16_t Interval = 0;  // non-zero only in the first record of a series
    int32_t MeasNo = 0;
    double Salinity = kMissing;
    double Conductivity = kMissing;
    double Temperature = kMissing;
    double Pressure = kMissing;
    double SoundVel = kMissing;
};

struct RefLine {
    int32_t RecordPos = 0;  // 1-based position of the series' first record
    int32_t StartMeasNo = 0;
    DateBytes Start;
    int16_t Interval = 0;
    float AirPressure = 760.0f;  // mm Hg
    double StartLat = kMissing;
    double StartLon = kMissing;
    double EndLat = kMissing;
    double EndLon = kMissing;
    int16_t Integration = 0;  // -1 burst, 0 none, n > 0 count, -2 not applicable
    int16_t TimeZone = -999;  // 0: GMT, anything else: local time
    double RefSalinity = 35.0;
    double ChartDatum = 0.0;
};

// Sizes on disk. Each codec below checks, at compile time, that its field
// offsets end exactly at these sizes.
inline constexpr std::size_t kHeaderSize = 52;
inline constexpr std::size_t kMeasRecordSize = 52;
inline constexpr std::size_t kRefLineSize = 72;

void EncodeHeader(const FileHeader& h, uint8_t* out);  // writes kHeaderSize bytes
FileHeader DecodeHeader(const uint8_t* in);            // reads kHeaderSize bytes
// Field offsets of a measurement record on disk.
namespace rec {
inline constexpr std::size_t Date = 0, Interval = 6, MeasNo = 8, Salinity = 12, Conductivity = 20,
                             Temperature = 28, Pressure = 36, SoundVel = 44;
static_assert(SoundVel + 8 == kMeasRecordSize);
}  // namespace rec

// Writes kMeasRecordSize bytes; inline for the same reason as the decoder below.
inline void EncodeMeasRecord(const MeasRecord& r, uint8_t* out) {
    std::memcpy(out + rec::Date, &r.Date, sizeof r.Date);
    le::Store(out + rec::Interval, r.Interval);
    le::Store(out + rec::MeasNo, r.MeasNo);
    le::Store(out + rec::Salinity, r.Salinity);
    le::Store(out + rec::Conductivity, r.Conductivity);
    le::Store(out + rec::Temperature, r.Temperature);
    le::Store(out + rec::Pressure, r.Pressure);
    le::Store(out + rec::SoundVel, r.SoundVel);
}
// Decodes straight into `out`: the bulk reader decodes 100 000 records into
// their blocks, and a returned temporary would be copied once more. Inline
// so that loop compiles to plain moves.
inline void DecodeMeasRecord(const uint8_t* in, MeasRecord& r) {
    std::memcpy(&r.Date, in + rec::Date, sizeof r.Date);
    r.Interval = le::Load<int16_t>(in + rec::Interval);
    r.MeasNo = le::Load<int32_t>(in + rec::MeasNo);
    r.Salinity = le::Load<double>(in + rec::Salinity);
    r.Conductivity = le::Load<double>(in + rec::Conductivity);
    r.Temperature = le::Load<double>(in + rec::Temperature);
    r.Pressure = le::Load<double>(in + rec::Pressure);
    r.SoundVel = le::Load<double>(in + rec::SoundVel);
}
inline MeasRecord DecodeMeasRecord(const uint8_t* in) {
    MeasRecord r;
    DecodeMeasRecord(in, r);
    return r;
}
void EncodeRefLine(const RefLine& l, uint8_t* out);  // writes kRefLineSize bytes
// Decodes the first `size` bytes of a series line (older file versions store
// shorter lines); fields beyond `size` keep their defaults.
RefLine DecodeRefLine(const uint8_t* in, std::size_t size = kRefLineSize);

}  // namespace vx
