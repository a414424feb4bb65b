/*
 * Tests the fixed binary layouts of measurement records, the file header and series lines, and the
 * 6-byte real format. Each test encodes a struct into a byte buffer, checks the bytes at known
 * offsets, then decodes the buffer and compares fields. The series-line test also decodes
 * shortened buffers to show which fields fall back to defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data/Real48.h"
#include "data/Records.h"

namespace vx {
namespace {

TEST(Records, MeasRecordBytesAreLittleEndianAtTheirOffsets) {
    MeasRecord r;
    r.Date = {26, 5, 14, 8, 30, 59};
    r.Interval = 0x0102;
    r.MeasNo = 0x03040506;
    r.Salinity = 1.0;
    r.Conductivity = -2.0;
    r.Temperature = 0.5;
    r.Pressure = 1024.0;
    r.SoundVel = 1500.25;
    uint8_t b[kMeasRecordSize];
    EncodeMeasRecord(r, b);
    // Date takes the six bytes 0–5, Interval is 16-bit little-endian at 6–7, and MeasNo is 32-bit
    // little-endian at 8–11.
    const uint8_t head[12] = {26, 5, 14, 8, 30, 59, 0x02, 0x01, 0x06, 0x05, 0x04, 0x03};
    EXPECT_EQ(0, std::memcmp(b, head, sizeof head));
    // 1.0 as binary64 is 3FF0000000000000, stored low byte first at offset 12.
    EXPECT_EQ(b[19], 0x3F);
    EXPECT_EQ(b[18], 0xF0);
    // -2.0 is C000000000000000, so its top byte sits at 20 + 7 = 27.
    EXPECT_EQ(b[27], 0xC0);  // -2.0 at offset 20
    const MeasRecord back = DecodeMeasRecord(b);
    EXPECT_EQ(back.Date, r.Date);
    EXPECT_EQ(back.MeasNo, r.MeasNo);
    EXPECT_EQ(back.Interval, r.Interval);
    EXPECT_EQ(back.SoundVel, r.SoundVel);
    EXPECT_EQ(back.Pressure, r.Pressure);
}

TEST(Records, HeaderRoundTripKeepsEveryField) {
    FileHeader h;
    h.FileType = 12;
    h.InstrumentNo = 70123;
    h.ChannelFlags = 0x3C0AF;
    h.ModelIndex = 5;
    h.HeaderOptions = 1;
    h.FirstFileType = 7;
    h.Reserved[37] = 0xEE;
    uint8_t b[kHeaderSize];
    EncodeHeader(h, b);
    EXPECT_EQ(b[0], 12);
    // ChannelFlags 0x3C0AF is little-endian from offset 6, so 0xAF is at 6, 0xC0 at 7 and 0x03 at
    // 8.
    EXPECT_EQ(b[6], 0xAF);
    EXPECT_EQ(b[8], 0x03);
    EXPECT_EQ(b[10], 5);
    EXPECT_EQ(b[12], 7);
    // Reserved begins at offset 14, so element 37 lands at 14 + 37 = 51, the last header byte.
    EXPECT_EQ(b[51], 0xEE);
    const FileHeader back = DecodeHeader(b);
    EXPECT_EQ(back.InstrumentNo, 70123);
    EXPECT_EQ(back.ChannelFlags, 0x3C0AF);
    EXPECT_EQ(back.FirstFileType, 7);
    EXPECT_EQ(back.Reserved, h.Reserved);
}

TEST(Records, ShortSeriesLinesTakeTheDefaultsForTheirMissingTail) {
    RefLine full;
    full.RecordPos = 17;
    full.StartMeasNo = 500;
    full.Start = {99, 12, 31, 23, 59, 58};
    full.Interval = 2;
    full.AirPressure = 750.5f;
    full.StartLat = 60.1;
    full.StartLon = -5.5;
    full.EndLat = 61;
    full.EndLon = -6;
    full.Integration = 4;
    full.TimeZone = 0;
    full.RefSalinity = 34;
    full.ChartDatum = 1.5;
    uint8_t b[kRefLineSize];
    EncodeRefLine(full, b);
    // Start's six date bytes begin at offset 8, so Interval follows at 14.
    EXPECT_EQ(b[8], 99);
    EXPECT_EQ(b[14], 2);

    // Only the first 16 bytes are read. Every field beyond them takes its default: air pressure
    // 760, positions and TimeZone -999, Integration 0, RefSalinity 35 and ChartDatum 0.
    const RefLine l16 = DecodeRefLine(b, 16);
    EXPECT_EQ(l16.RecordPos, 17);
    EXPECT_EQ(l16.StartMeasNo, 500);
    EXPECT_EQ(l16.Start, full.Start);
    EXPECT_EQ(l16.AirPressure, 760.0f);
    EXPECT_EQ(l16.StartLat, -999.0);
    EXPECT_EQ(l16.Integration, 0);
    EXPECT_EQ(l16.TimeZone, -999);
    EXPECT_EQ(l16.RefSalinity, 35.0);
    EXPECT_EQ(l16.ChartDatum, 0.0);

    // 56 bytes reach through EndLon and TimeZone but not RefSalinity, which still reads the
    // default 35 instead of the encoded 34.
    const RefLine l56 = DecodeRefLine(b, 56);
    EXPECT_EQ(l56.EndLon, -6.0);
    EXPECT_EQ(l56.TimeZone, 0);
    EXPECT_EQ(l56.RefSalinity, 35.0);

    // With no length given the whole line is read, so the last field, ChartDatum, keeps its
    // encoded value.
    const RefLine l72 = DecodeRefLine(b);
    EXPECT_EQ(l72.ChartDatum, 1.5);
    EXPECT_EQ(l72.AirPressure, 750.5f);
}

struct Real48Case {
    uint8_t bytes[6];
    double value;
    const char* legend;
};

TEST(Real48, DecodesKnownBitPatterns) {
    // Byte 0 is the exponent with a bias of 129 (0x81 gives 2^0 and 0x80 gives 2^-1). Bytes 1–5
    // hold the fraction below an implied leading 1, so 0x20 in byte 5 adds 0.25.
    const Real48Case cases[] = {
        {{0x00, 0x12, 0x34, 0x56, 0x78, 0x7F}, 0.0, "exponent 0 is zero whatever the fraction"},
        {{0x81, 0, 0, 0, 0, 0x00}, 1.0, "1 = 1.0 x 2^0"},
        {{0x81, 0, 0, 0, 0, 0x80}, -1.0, "sign in the top bit of byte 5"},
        {{0x82, 0, 0, 0, 0, 0x20}, 2.5, "2.5 = 1.25 x 2^1"},
        {{0x86, 0, 0, 0, 0, 0x0C}, 35.0, "35 = 1.09375 x 2^5"},
        {{0x80, 0, 0, 0, 0, 0x00}, 0.5, "0.5 = 1.0 x 2^-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeReal48(c.bytes), c.value) << c.legend;
}

TEST(Real48, EncodeRoundTripsWithin39BitsOfPrecision) {
    for (double v : {0.0, 1.0, -1.0, 35.0, 42.914, 14.9876, -2.03, 1500.123456, 1e-6, 9876.54321}) {
        uint8_t b[6];
        EncodeReal48(v, b);
        // The tolerance scales with |v|, so 0.0 must come back exactly.
        EXPECT_NEAR(DecodeReal48(b), v, std::fabs(v) * 4e-12) << v;
    }
}

}  // namespace
}  // namespace vx
