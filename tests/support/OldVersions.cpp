/*
 * Builds file sets in older on-disk layouts for conversion tests. WriteVersionedFileSet encodes
 * the header into the first record slot, appends one EncodeOldRecord block per measurement, then
 * writes the oxygen, optional, position and series companion files that the channels or the caller
 * ask for. EncodeOldRecord picks the layout by version: Real48 numbers for versions up to 2,
 * doubles for 11, the current encoder for 12 and 32-bit floats for the rest.
 */
#include "support/OldVersions.h"

#include <cstring>

#include "data/FileSet.h"
#include "data/LittleEndian.h"
#include "data/Real48.h"
#include "support/TempDir.h"

namespace vx::test {
namespace {

template <typename T>
void Put(std::string& out, std::size_t at, T v) {
    // Writes a little-endian value at a byte offset; out must already be long enough.
    le::Store(reinterpret_cast<uint8_t*>(out.data()) + at, v);
}

}  // namespace

std::string EncodeOldRecord(int type, const MeasRecord& r, bool salinityConfig) {
    // Zero-filled to the record size, so fields a layout does not use stay zero.
    std::string out(static_cast<std::size_t>(MainRecordSize(type)), '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    const DateBytes& d = r.Date;
    const uint8_t date[6] = {d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second};
    std::memcpy(p, date, 6);
    Put(out, 6, r.Interval);
    // Older layouts have one slot for salinity or conductivity, chosen by the configuration.
    const double sOrC = salinityConfig ? r.Salinity : r.Conductivity;
    if (type <= 2) {
        // Versions up to 2 keep the measurement number in 16 bits.
        Put(out, 8, static_cast<int16_t>(r.MeasNo));
        EncodeReal48(sOrC, p + 10);
        EncodeReal48(r.Temperature, p + 16);
        EncodeReal48(r.Pressure, p + 22);
        if (type == 2)
            EncodeReal48(r.SoundVel, p + 28);
    } else if (type == 11) {
        Put(out, 8, r.MeasNo);
        Put(out, 12, sOrC);
        Put(out, 20, r.Temperature);
        Put(out, 28, r.Pressure);
        Put(out, 36, r.SoundVel);
    } else if (type == 12) {
        EncodeMeasRecord(r, p);
    } else {
        Put(out, 8, r.MeasNo);
        Put(out, 12, static_cast<float>(sOrC));
        Put(out, 16, static_cast<float>(r.Temperature));
        Put(out, 20, static_cast<float>(r.Pressure));
        Put(out, 24, static_cast<float>(r.SoundVel));
    }
    return out;
}

void WriteVersionedFileSet(const std::string& base, int type, const sim::SampleData& data,
                           int32_t channels, bool withPositions) {
    // Versions up to 6 take a configuration code, turned into flags only to decide the companions,
    // and version 1 always uses code 1; later versions take channels as the flags. The header
    // stores channels unchanged either way.
    const int32_t flags = type <= 6 ? FlagsFromConfigCode(type == 1 ? 1 : channels) : channels;
    const ChannelPresence has = PresenceFromFlags(flags);

    FileHeader h = data.header;
    h.FileType = static_cast<int16_t>(type);
    h.FirstFileType = 0;
    h.ChannelFlags = channels;
    uint8_t headerBytes[kHeaderSize];
    EncodeHeader(h, headerBytes);
    const std::size_t recSize = static_cast<std::size_t>(MainRecordSize(type));
    // The header fills the first record slot: it is cut when the record is shorter than the header
    // and zero-padded when the record is longer.
    std::string main(reinterpret_cast<const char*>(headerBytes), std::min(recSize, kHeaderSize));
    main.resize(recSize, '\0');
    for (const MeasRecord& r : data.records)
        main += EncodeOldRecord(type, r, has.HasSalinity);
    WriteBytes(base + ".VX8", main);

    if (has.HasOxygen) {
        std::string ox(data.oxygen.size() * 4, '\0');
        for (std::size_t i = 0; i < data.oxygen.size(); ++i)
            Put(ox, 4 * i, data.oxygen[i]);
        WriteBytes(base + ".OX2", ox);
    }
    if (has.HasOptionalFile) {
        // Versions up to 6 store one float per record in .OP2, later ones two.
        const std::size_t width = type <= 6 ? 4 : 8;
        std::string op(data.optional.size() * width, '\0');
        for (std::size_t i = 0; i < data.optional.size(); ++i) {
            Put(op, width * i, data.optional[i][0]);
            if (width == 8)
                Put(op, width * i + 4, data.optional[i][1]);
        }
        WriteBytes(base + ".OP2", op);
    }
    if (withPositions) {
        std::string gp(data.positions.size() * 16, '\0');
        for (std::size_t i = 0; i < data.positions.size(); ++i) {
            Put(gp, 16 * i, data.positions[i].Lat);
            Put(gp, 16 * i + 8, data.positions[i].Lon);
        }
        WriteBytes(base + ".GP2", gp);
    }
    // A size of zero or less means the version has no series file; each line is encoded whole and
    // cut to the version's line size.
    if (const int lineSize = RefLineSizeOf(type); lineSize > 0) {
        std::string rf;
        uint8_t buf[kRefLineSize];
        for (const RefLine& l : data.series) {
            EncodeRefLine(l, buf);
            rf.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(lineSize));
        }
        WriteBytes(base + ".RF2", rf);
    }
}

}  // namespace vx::test
