/*
 * Converts the file header and the series line to and from fixed byte layouts. Each field sits at
 * a constant offset, multi-byte fields are little-endian via le::Load/Store, and dates take six
 * single bytes. Encoding writes the width of each FileHeader or RefLine field's own type, so field
 * types and offsets must agree. Decoding a series line accepts a shorter prefix from older files
 * and fills the missing fields with defaults.
 */
#include "Records.h"

#include <cstring>

#include "LittleEndian.h"

namespace vx {
namespace {

// Field offsets on disk.
namespace hdr {
// FileType takes 2 bytes at 0, InstrumentNo and ChannelFlags 4 bytes each, ModelIndex and
// HeaderOptions 1 byte each, FirstFileType 2 bytes. 38 reserved bytes from 14 bring the header to
// kHeaderSize.
constexpr std::size_t FileType = 0, InstrumentNo = 2, ChannelFlags = 6, ModelIndex = 10,
                      HeaderOptions = 11, FirstFileType = 12, Reserved = 14;
static_assert(Reserved + 38 == kHeaderSize);
}  // namespace hdr

namespace ref {
// Resizing any field means moving every later offset; the static_assert checks only that the last
// field ends at kRefLineSize.
constexpr std::size_t RecordPos = 0, StartMeasNo = 4, Start = 8, Interval = 14, AirPressure = 16,
                      StartLat = 20, StartLon = 28, EndLat = 36, EndLon = 44, Integration = 52,
                      TimeZone = 54, RefSalinity = 56, ChartDatum = 64;
static_assert(ChartDatum + 8 == kRefLineSize);
}  // namespace ref

// Year, month, day, hour, minute and second, one byte each in that order.
void PutDate(uint8_t* p, const DateBytes& d) {
    p[0] = d.Year;
    p[1] = d.Month;
    p[2] = d.Day;
    p[3] = d.Hour;
    p[4] = d.Minute;
    p[5] = d.Second;
}

DateBytes GetDate(const uint8_t* p) {
    return DateBytes{p[0], p[1], p[2], p[3], p[4], p[5]};
}

}  // namespace

// out must hold kHeaderSize bytes; the Reserved bytes are copied through unchanged so a decode and
// encode round trip keeps them.
void EncodeHeader(const FileHeader& h, uint8_t* out) {
    le::Store(out + hdr::FileType, h.FileType);
    le::Store(out + hdr::InstrumentNo, h.InstrumentNo);
    le::Store(out + hdr::ChannelFlags, h.ChannelFlags);
    out[hdr::ModelIndex] = h.ModelIndex;
    out[hdr::HeaderOptions] = h.HeaderOptions;
    le::Store(out + hdr::FirstFileType, h.FirstFileType);
    std::memcpy(out + hdr::Reserved, h.Reserved.data(), h.Reserved.size());
}

FileHeader DecodeHeader(const uint8_t* in) {
    FileHeader h;
    h.FileType = le::Load<int16_t>(in + hdr::FileType);
    h.InstrumentNo = le::Load<int32_t>(in + hdr::InstrumentNo);
    h.ChannelFlags = le::Load<int32_t>(in + hdr::ChannelFlags);
    h.ModelIndex = in[hdr::ModelIndex];
    h.HeaderOptions = in[hdr::HeaderOptions];
    h.FirstFileType = le::Load<int16_t>(in + hdr::FirstFileType);
    std::memcpy(h.Reserved.data(), in + hdr::Reserved, h.Reserved.size());
    return h;
}

void EncodeRefLine(const RefLine& l, uint8_t* out) {
    le::Store(out + ref::RecordPos, l.RecordPos);
    le::Store(out + ref::StartMeasNo, l.StartMeasNo);
    PutDate(out + ref::Start, l.Start);
    le::Store(out + ref::Interval, l.Interval);
    le::Store(out + ref::AirPressure, l.AirPressure);
    le::Store(out + ref::StartLat, l.StartLat);
    le::Store(out + ref::StartLon, l.StartLon);
    le::Store(out + ref::EndLat, l.EndLat);
    le::Store(out + ref::EndLon, l.EndLon);
    le::Store(out + ref::Integration, l.Integration);
    le::Store(out + ref::TimeZone, l.TimeZone);
    le::Store(out + ref::RefSalinity, l.RefSalinity);
    le::Store(out + ref::ChartDatum, l.ChartDatum);
}

RefLine DecodeRefLine(const uint8_t* in, std::size_t size) {
    // Older versions store a prefix of the line: pad it with the encoded
    // defaults so every field decodes from one full-size buffer.
    uint8_t full[kRefLineSize];
    // Encoding a default RefLine first means fields beyond size keep their defaults. With size 56,
    // RefSalinity and ChartDatum decode to the defaults; bytes beyond kRefLineSize are ignored.
    EncodeRefLine(RefLine{}, full);
    std::memcpy(full, in, size < kRefLineSize ? size : kRefLineSize);
    RefLine l;
    l.RecordPos = le::Load<int32_t>(full + ref::RecordPos);
    l.StartMeasNo = le::Load<int32_t>(full + ref::StartMeasNo);
    l.Start = GetDate(full + ref::Start);
    l.Interval = le::Load<int16_t>(full + ref::Interval);
    l.AirPressure = le::Load<float>(full + ref::AirPressure);
    l.StartLat = le::Load<double>(full + ref::StartLat);
    l.StartLon = le::Load<double>(full + ref::StartLon);
    l.EndLat = le::Load<double>(full + ref::EndLat);
    l.EndLon = le::Load<double>(full + ref::EndLon);
    l.Integration = le::Load<int16_t>(full + ref::Integration);
    l.TimeZone = le::Load<int16_t>(full + ref::TimeZone);
    l.RefSalinity = le::Load<double>(full + ref::RefSalinity);
    l.ChartDatum = le::Load<double>(full + ref::ChartDatum);
    return l;
}

}  // namespace vx
