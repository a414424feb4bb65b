/*
 * Checks a downloaded file set against what the simulator's generator made from the same spec.
 * ExpectDownloadedSet synthesizes the casts twice: once with the instrument's channels and once
 * with extra channel bits set, so the channels the instrument lacks get values. It then reads the
 * set from disk with ReadRawFileSet and checks the header, which companion files exist and how
 * long they are, each record through ExpectRecord, and each series line. ExpectRecord rounds
 * generated values through AsDumped so that exact comparisons match the dump's text precision.
 * Where the instrument measured no salinity, conductivity or sound velocity, it uses the reference
 * seawater equations instead.
 */
#include "support/DownloadedSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/SeawaterReference.h"

namespace vx::test {
namespace {

// The marker for a channel with no value; it is compared exactly, so the reader must store this
// value bit for bit.
constexpr double kMissingValue = -999.0;

// Header bits by their documented values.
constexpr int32_t kS = 0x1, kC = 0x2, kSoundVel = 0x10, kOx = 0x20;
// Any of these bits means a sensor on optional channel 1, checked in slot 0 of each .OP2 pair;
// without any of them that slot must hold -999.
constexpr int32_t kOptional1Kinds = 0x40 | 0x80 | 0x100 | 0x1000 | 0x4000;
// The same for optional channel 2, checked in slot 1 of each pair.
constexpr int32_t kOptional2Kinds = 0x200 | 0x400 | 0x2000 | 0x8000;

// Only the year changes, to two digits so it matches RawRecord's six-byte date; a Year of 123
// gives 23.
std::array<uint8_t, 6> DateOf(const DateBytes& d) {
    return {static_cast<uint8_t>(d.Year % 100), d.Month, d.Day, d.Hour, d.Minute, d.Second};
}

}  // namespace

std::string OptionsValue(const std::string& text, const std::string& section,
                         const std::string& key) {
    // Without the section header the key is absent and the result is empty.
    const std::size_t start = text.find("[" + section + "]");
    if (start == std::string::npos)
        return {};
    // Bounds the search at the next line starting with '[', so a key of a later section is not
    // taken; in the last section end is npos, which no position exceeds.
    const std::size_t end = text.find("\n[", start);
    // The key must start a line and be followed directly by '=', so a key that only ends with this
    // name does not match.
    const std::size_t at = text.find("\n" + key + "=", start);
    if (at == std::string::npos || at > end)
        return {};
    // Skips the newline, the key and '='; for key IsOx found at 100, the value starts at 106.
    const std::size_t from = at + key.size() + 2;
    // The value runs to the line end; with no line end, find_first_of gives npos and substr takes
    // the rest of the text.
    return text.substr(from, text.find_first_of("\r\n", from) - from);
}

const std::vector<InstrumentType>& InstrumentTypes() {
    // Built once, on the first call, and kept for the program's life, so the returned reference
    // stays valid.
    static const std::vector<InstrumentType> types = {
        {"C,T,P", 0x0E, 0x1F},
        {"S,T,P", 0x0D, 0x1F},
        {"S,C,T,P with sound velocity", 0x1F, 0x1F},
        // oxygen 0x20; turbidity on channel 1 (0x80); an "OS" sensor on
        // channel 2, read as RINKO oxygen (0x8000 | 0x20000)
        {"C,T,P with oxygen and two optional sensors", 0x0E | 0x20 | 0x80 | 0x28000,
         0x1F | 0x20 | 0x80 | 0x28000},
        {"T,P logger", 0x0C, 0x0C},
    };
    return types;
}

sim::SampleSpec DownloadSource(int32_t channels) {
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 20;
    spec.channelFlags = channels;
    // No .GP2 is then written, which ExpectDownloadedSet checks.
    spec.positions = false;
    return spec;
}

// Prints and parses back, giving the double nearest the text the dump writes; 1490.1234 with 2
// decimals yields 1490.12.
double AsDumped(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::strtod(text, nullptr);
}

void ExpectRecord(const RawFileSet& got, std::size_t i, const MeasRecord& generated, float oxygen,
                  const std::array<float, 2>& optional, int32_t channels, int32_t savedFlags) {
    SCOPED_TRACE("record " + std::to_string(i) + ", measurement " +
                 std::to_string(generated.MeasNo));
    // An ASSERT here leaves only this helper, so the caller's loop goes on to the next record.
    ASSERT_LT(i, got.Records.size());
    const RawRecord& r = got.Records[i];
    EXPECT_EQ(r.MeasNo, generated.MeasNo);
    const double t = AsDumped(generated.Temperature, 3);
    const double p = AsDumped(generated.Pressure, 3);
    EXPECT_EQ(r.Temperature, t);
    EXPECT_EQ(r.Pressure, p);

    const int scDecimals = 2;
    double s = kMissingValue;
    // A measured salinity must match exactly; salinity from conductivity is worked out from the
    // rounded C, t and p within 1e-9; with neither channel it must be missing.
    if (channels & kS) {
        s = AsDumped(generated.Salinity, scDecimals);
        EXPECT_EQ(r.Salinity, s);
    } else if (channels & kC) {
        s = ref::Salinity(AsDumped(generated.Conductivity, scDecimals), t, p);
        EXPECT_NEAR(r.Salinity, s, 1e-9) << "salinity from the dumped conductivity";
    } else {
        EXPECT_EQ(r.Salinity, kMissingValue) << "nothing to derive salinity from";
    }
    // When only salinity is measured, the reader must invert it: the stored conductivity has to
    // give back s within 1e-8 and lie within 0.01 of the unrounded generated value.
    if (channels & kC) {
        EXPECT_EQ(r.Conductivity, AsDumped(generated.Conductivity, scDecimals));
    } else if (channels & kS) {
        // The conductivity that gives back the dumped salinity, near the
        // one the generator measured.
        EXPECT_NEAR(ref::Salinity(r.Conductivity, t, p), s, 1e-8);
        EXPECT_NEAR(r.Conductivity, generated.Conductivity, 0.01);
    } else {
        EXPECT_EQ(r.Conductivity, kMissingValue);
    }
    // A measured sound velocity is rounded to two decimals; one the saved flags only claim is
    // derived from s, t and p; otherwise it is not checked.
    if (channels & kSoundVel) {
        EXPECT_EQ(r.SoundVel, AsDumped(generated.SoundVel, 2));
    } else if (savedFlags & kSoundVel) {
        EXPECT_NEAR(r.SoundVel, ref::SoundVelocity(s, t, p), 1e-6) << "sound velocity derived";
    }

    if (channels & kOx) {
        ASSERT_TRUE(got.Oxygen);
        ASSERT_LT(i, got.Oxygen->size());
        // The companion holds 32-bit floats, so the rounded double is narrowed before the exact
        // comparison.
        EXPECT_EQ((*got.Oxygen)[i], static_cast<float>(AsDumped(oxygen, 2)));
    }
    if (channels & (kOptional1Kinds | kOptional2Kinds)) {
        ASSERT_TRUE(got.Optional);
        ASSERT_LT(i, got.Optional->size());
        const std::array<float, 2>& o = (*got.Optional)[i];
        // The slot of an optional channel the instrument lacks must hold -999 even though the pair
        // is written.
        EXPECT_EQ(o[0], channels & kOptional1Kinds ? static_cast<float>(AsDumped(optional[0], 3))
                                                   : -999.0f);
        EXPECT_EQ(o[1], channels & kOptional2Kinds ? static_cast<float>(AsDumped(optional[1], 3))
                                                   : -999.0f);
    }
}

void ExpectDownloadedSet(const std::string& base, const sim::SampleSpec& source,
                         int32_t savedFlags) {
    const sim::SampleData data = sim::SynthesizeCasts(source);
    // The generator leaves the channels the instrument lacks at -999; the
    // same casts with every channel give the values it would have measured
    // (a saved conductivity derived from salinity lies near those).
    sim::SampleSpec everyChannel = source;
    everyChannel.channelFlags |= 0x1 | 0x2 | 0x4 | 0x10 | 0x20 | 0x40 | 0x200;
    const sim::SampleData measured = sim::SynthesizeCasts(everyChannel);
    const std::optional<RawFileSet> got = ReadRawFileSet(base);
    // Without a readable set nothing below can be checked.
    ASSERT_TRUE(got) << base << ".VX8 is missing or not whole records";
    const int32_t channels = source.channelFlags;

    EXPECT_EQ(got->FileType, 12);
    EXPECT_EQ(got->InstrumentNo, source.instrumentNo);
    EXPECT_EQ(got->ChannelFlags, savedFlags)
        << std::hex << "0x" << got->ChannelFlags << " on disk, 0x" << savedFlags << " expected";
    // Guards the indexing of both data and measured in the loop below.
    ASSERT_EQ(got->Records.size(), data.records.size());
    EXPECT_EQ(got->Oxygen.has_value(), (channels & kOx) != 0);
    EXPECT_EQ(got->Optional.has_value(), (channels & (kOptional1Kinds | kOptional2Kinds)) != 0);
    if (got->Oxygen) {
        EXPECT_EQ(got->Oxygen->size(), data.records.size());
    }
    if (got->Optional) {
        EXPECT_EQ(got->Optional->size(), data.records.size());
    }
    EXPECT_FALSE(got->Positions) << "the dump carries no positions";

    for (std::size_t i = 0; i < data.records.size(); ++i) {
        // Values come from the every-channel synthesis; dates and intervals come from the
        // instrument's own.
        ExpectRecord(*got, i, measured.records[i], measured.oxygen[i], measured.optional[i],
                     channels, savedFlags);
        // The series start plus one interval per measurement number.
        EXPECT_EQ(got->Records[i].Date, DateOf(data.records[i].Date)) << "record " << i;
        EXPECT_EQ(got->Records[i].Interval, data.records[i].Interval) << "record " << i;
    }

    ASSERT_EQ(got->Series.size(), data.series.size());
    for (std::size_t k = 0; k < data.series.size(); ++k) {
        SCOPED_TRACE("series " + std::to_string(k + 1));
        const RefLine& want = data.series[k];
        const RawSeriesLine& l = got->Series[k];
        EXPECT_EQ(l.RecordPos, want.RecordPos);
        EXPECT_EQ(l.StartMeasNo, want.StartMeasNo);
        EXPECT_EQ(l.Start, DateOf(want.Start));
        EXPECT_EQ(l.Interval, want.Interval);
        // The header line gives it in mbar with two decimals.
        const double mbar = AsDumped(want.AirPressure / 0.7500616, 2);
        EXPECT_NEAR(l.AirPressure, mbar * 0.7500616, 1e-4);
        EXPECT_EQ(l.Integration, want.Integration);
        // A downloaded series line carries the missing markers for time zone and position, a
        // reference salinity of 35 and a chart datum of 0.
        EXPECT_EQ(l.TimeZone, -999);
        EXPECT_EQ(l.StartLat, -999.0);
        EXPECT_EQ(l.EndLon, -999.0);
        EXPECT_EQ(l.RefSalinity, 35.0);
        EXPECT_EQ(l.ChartDatum, 0.0);
    }

    // An "OS" sensor is a RINKO oxygen sensor until the user says otherwise,
    // and the options file says so.
    if (savedFlags & 0x8000) {
        // Without the options text the key cannot be looked up.
        ASSERT_TRUE(got->Options);
        EXPECT_EQ(OptionsValue(*got->Options, "Optional2", "IsOx"), "1") << *got->Options;
    }
}

}  // namespace vx::test
