/*
 * Reads a measurement file set straight from its bytes. The main file is cut into 52-byte blocks:
 * the first holds the header and each later one holds a record. Each companion (.OX2, .OP2, .GP2,
 * .RF2, .INI) is read only when it exists. Bytes decodes little-endian integers and IEEE floats at
 * an offset within one block, so each field read gives only its offset in the layout.
 */
#include "support/RawFileSet.h"

#include <cstring>
#include <filesystem>

#include "support/TempDir.h"

namespace vx::test {
namespace {

// Little-endian fields at a byte offset of a record.
class Bytes {
  public:
    Bytes(const std::string& data, std::size_t at) : data_(data), at_(at) {}
    // Assembles the value from the highest byte down; bytes 0x34 0x12 at width 2 give 0x1234.
    uint64_t Unsigned(std::size_t offset, int width) const {
        uint64_t v = 0;
        for (int k = width - 1; k >= 0; --k)
            v = (v << 8) | static_cast<uint8_t>(data_[at_ + offset + static_cast<std::size_t>(k)]);
        return v;
    }
    uint8_t U8(std::size_t offset) const { return static_cast<uint8_t>(Unsigned(offset, 1)); }
    // The sign comes from the narrowing: 0xFFFF gives -1.
    int16_t I16(std::size_t offset) const { return static_cast<int16_t>(Unsigned(offset, 2)); }
    int32_t I32(std::size_t offset) const { return static_cast<int32_t>(Unsigned(offset, 4)); }
    float F32(std::size_t offset) const {
        const uint32_t bits = static_cast<uint32_t>(Unsigned(offset, 4));
        float f;
        // Copies the bit pattern so the integer's bits are read as an IEEE float.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double F64(std::size_t offset) const {
        const uint64_t bits = Unsigned(offset, 8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::array<uint8_t, 6> Six(std::size_t offset) const {
        std::array<uint8_t, 6> out{};
        for (std::size_t k = 0; k < 6; ++k)
            out[k] = U8(offset + k);
        return out;
    }

  private:
    // Only a reference, so the string must outlive the Bytes; here each Bytes lives within the
    // read of its slurped string.
    const std::string& data_;
    std::size_t at_;
};

// A missing file gives nullopt, unlike an empty file, which makes a present but empty companion.
std::optional<std::string> Slurp(const std::string& path) {
    if (!std::filesystem::exists(path))
        return std::nullopt;
    return ReadBytes(path);
}

}  // namespace

std::optional<RawFileSet> ReadRawFileSet(const std::string& base) {
    const std::optional<std::string> main = Slurp(base + ".VX8");
    // At least the header block and whole blocks only: 2132 bytes are 41 blocks, the header and 40
    // records.
    if (!main || main->size() < 52 || main->size() % 52 != 0)
        return std::nullopt;
    RawFileSet set;
    const Bytes h(*main, 0);
    set.FileType = h.I16(0);
    set.InstrumentNo = h.I32(2);
    set.ChannelFlags = h.I32(6);
    set.ModelIndex = h.U8(10);
    set.HeaderOptions = h.U8(11);
    set.FirstFileType = h.I16(12);
    // Records start at the second block.
    for (std::size_t at = 52; at < main->size(); at += 52) {
        const Bytes b(*main, at);
        RawRecord r;
        r.Date = b.Six(0);
        r.Interval = b.I16(6);
        r.MeasNo = b.I32(8);
        r.Salinity = b.F64(12);
        r.Conductivity = b.F64(20);
        r.Temperature = b.F64(28);
        r.Pressure = b.F64(36);
        r.SoundVel = b.F64(44);
        set.Records.push_back(r);
    }
    if (const auto oxygen = Slurp(base + ".OX2")) {
        set.Oxygen.emplace();
        // Trailing bytes short of a whole entry are ignored, here and in the other companions.
        for (std::size_t at = 0; at + 4 <= oxygen->size(); at += 4)
            set.Oxygen->push_back(Bytes(*oxygen, at).F32(0));
    }
    if (const auto optional = Slurp(base + ".OP2")) {
        set.Optional.emplace();
        for (std::size_t at = 0; at + 8 <= optional->size(); at += 8)
            set.Optional->push_back({Bytes(*optional, at).F32(0), Bytes(*optional, at).F32(4)});
    }
    if (const auto positions = Slurp(base + ".GP2")) {
        set.Positions.emplace();
        for (std::size_t at = 0; at + 16 <= positions->size(); at += 16)
            set.Positions->push_back({Bytes(*positions, at).F64(0), Bytes(*positions, at).F64(8)});
    }
    // Series stays empty when .RF2 is absent; each line is 72 bytes.
    if (const auto lines = Slurp(base + ".RF2")) {
        for (std::size_t at = 0; at + 72 <= lines->size(); at += 72) {
            const Bytes b(*lines, at);
            RawSeriesLine l;
            l.RecordPos = b.I32(0);
            l.StartMeasNo = b.I32(4);
            l.Start = b.Six(8);
            l.Interval = b.I16(14);
            l.AirPressure = b.F32(16);
            l.StartLat = b.F64(20);
            l.StartLon = b.F64(28);
            l.EndLat = b.F64(36);
            l.EndLon = b.F64(44);
            l.Integration = b.I16(52);
            l.TimeZone = b.I16(54);
            l.RefSalinity = b.F64(56);
            l.ChartDatum = b.F64(64);
            set.Series.push_back(l);
        }
    }
    // The whole .INI text, or nullopt when the file is absent.
    set.Options = Slurp(base + ".INI");
    return set;
}

}  // namespace vx::test
