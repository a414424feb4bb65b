#include "FileSetConvert.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "FileIo.h"
#include "FileNames.h"
#include "LittleEndian.h"
#include "Real48.h"
#include "StoreOps.h"
#include "equations/Pss78.h"

namespace vx {
namespace {

struct OldValues {
    double sOrC = 0, temperature = 0, pressure = 0, soundVel = 0;
};

MeasRecord DecodeOldRecord(int type, const uint8_t* p, OldValues& v) {
    MeasRecord r;
    r.Date = DateBytes{p[0], p[1], p[2], p[3], p[4], p[5]};
    r.Interval = le::Load<int16_t>(p + 6);
    if (type <= 2) {
        r.MeasNo = le::Load<int16_t>(p + 8);
        v.sOrC = DecodeReal48(p + 10);
        v.temperature = DecodeReal48(p + 16);
        v.pressure = DecodeReal48(p + 22);
        v.soundVel = type == 2 ? DecodeReal48(p + 28) : 0.0;
    } else if (type == 11) {
        r.MeasNo = le::Load<int32_t>(p + 8);
        v.sOrC = le::Load<double>(p + 12);
        v.temperature = le::Load<double>(p + 20);
        v.pressure = le::Load<double>(p + 28);
        v.soundVel = le::Load<double>(p + 36);
    } else {
        r.MeasNo = le::Load<int32_t>(p + 8);
        v.sOrC = le::Load<float>(p + 12);
        v.temperature = le::Load<float>(p + 16);
        v.pressure = le::Load<float>(p + 20);
        v.soundVel = le::Load<float>(p + 24);
    }
    return r;
}

// Reads the old records from `path` into the store, rebuilt in the current layout.
FileResult ReadOldRecords(Session& s, const std::string& path, int type) {
    MeasStore& st = s.Store;
    FilePtr f = OpenRead(path);
    if (!f)
        return FileResult::Fail(ErrnoText(path));
    const std::size_t size = static_cast<std::size_t>(MainRecordSize(type));
    std::fseek(f.get(), static_cast<long>(size), SEEK_SET);  // the old header stays unread
    const bool salinity = st.Flags().HasSalinity;
    const bool conductivity = st.Flags().HasConductivity;
    std::vector<uint8_t> buf(size);
    while (st.Count() < kMaxRecords && std::fread(buf.data(), size, 1, f.get()) == 1) {
        OldValues v;
        MeasRecord r = DecodeOldRecord(type, buf.data(), v);
        r.Temperature = v.temperature;
        r.Pressure = v.pressure;
        r.SoundVel = v.soundVel;
        // One field holds salinity or conductivity; the other is derived.
        const bool inputs = Present(v.sOrC) && Present(r.Temperature) && Present(r.Pressure);
        if (salinity) {
            r.Salinity = v.sOrC;
            r.Conductivity =
                inputs ? ConductivityFromSalinity(r.Salinity, r.Temperature, r.Pressure) : kMissing;
        } else {
            r.Conductivity = v.sOrC;
            r.Salinity = conductivity && inputs
                             ? SalinityFromConductivity(r.Conductivity, r.Temperature, r.Pressure)
                             : kMissing;
        }
        st.Append(r);
    }
    if (std::ferror(f.get()))
        return FileResult::Fail(ErrnoText(path));
    // The old layouts fill every field whether or not the instrument
    // measured that channel (version 1 has a sound velocity of 0).
    ClearUnrecordedChannels(s);
    CompleteSalCond(s);
    return {};
}

// Versions 1 and 2 are saved whole from memory, so their companions are read
// first; otherwise the save would replace them with empty values.
void ReadOldCompanions(Session& s) {
    MeasStore& st = s.Store;
    if (st.Flags().HasOxygen) {
        const std::string path = SetFileOf(s, ".OX2");
        if (FilePtr f = OpenRead(path)) {
            uint8_t b[4];
            for (int i = 0; i < st.Count() && std::fread(b, 4, 1, f.get()) == 1; ++i)
                st.SetOxygen(i, le::Load<float>(b));
        } else if (!s.Silent()) {
            s.Ui().Warning("File with Oxygen data (" + FileNameOnly(path) + ") not found.", true);
        }
        st.OxygenBlockForIndex(0);
    }
    if (st.Flags().HasOptionalFile)
        s.Optional.LoadOptionalNarrow(SetFileOf(s, ".OP2"));
    if (st.Flags().HasPositions) {
        if (FilePtr f = OpenRead(SetFileOf(s, ".GP2"))) {
            uint8_t b[16];
            for (int i = 0; i < st.Count() && std::fread(b, 16, 1, f.get()) == 1; ++i)
                st.SetPosition(i, {le::Load<double>(b), le::Load<double>(b + 8)});
        }
    }
}

// The records of a file of fixed-size records, each widened by `widen`;
// nothing when the file cannot be read.
template <typename Widen>
std::optional<std::string> WidenedRecords(const std::string& path, std::size_t oldSize,
                                          std::size_t newSize, Widen widen) {
    FilePtr in = OpenRead(path);
    if (!in)
        return std::nullopt;
    std::string out;
    std::vector<uint8_t> oldRec(oldSize), newRec(newSize);
    while (std::fread(oldRec.data(), oldSize, 1, in.get()) == 1) {
        widen(oldRec.data(), newRec.data());
        out.append(reinterpret_cast<const char*>(newRec.data()), newSize);
    }
    if (std::ferror(in.get()))
        return std::nullopt;
    return out;
}

// The companions that an old version keeps in a narrower layout, widened:
// series lines of versions 3..9 are prefixes of the current line; versions
// up to 6 keep one f32 per measurement in the optional file (the second
// channel becomes -999). They are saved together with the main file.
std::vector<ExtraFile> WidenedCompanions(Session& s, int type) {
    std::vector<ExtraFile> out;
    const std::size_t refSize = static_cast<std::size_t>(RefLineSizeOf(type));
    const std::string refPath = SetFileOf(s, ".RF2");
    if (refSize < kRefLineSize && FileExists(refPath)) {
        if (auto bytes =
                WidenedRecords(refPath, refSize, kRefLineSize, [&](const uint8_t* in, uint8_t* o) {
                    EncodeRefLine(DecodeRefLine(in, refSize), o);
                }))
            out.push_back({".RF2", std::move(*bytes)});
        else
            s.Log().Line(refPath + ": could not be rewritten.");
    }
    const std::string optPath = SetFileOf(s, ".OP2");
    if (type <= 6 && FileExists(optPath)) {
        if (auto bytes = WidenedRecords(optPath, 4, 8, [](const uint8_t* in, uint8_t* o) {
                std::memcpy(o, in, 4);
                le::Store(o + 4, -999.0f);
            }))
            out.push_back({".OP2", std::move(*bytes)});
        else
            s.Log().Line(optPath + ": could not be rewritten.");
    }
    return out;
}

}  // namespace

FileResult ConvertOldFileSet(Session& s, bool& inMemory) {
    MeasStore& st = s.Store;
    FileHeader& h = st.Header;
    const int type = h.FileType;
    inMemory = type <= 2;
    if (type <= 6) {
        const int code = type == 1 ? 1 : (h.ChannelFlags & 0xFF);
        h.ChannelFlags = FlagsFromConfigCode(code);
    }
    if (type <= 7) {
        h.ModelIndex = ModelIndexForFlags(h.ChannelFlags);
        h.HeaderOptions = 0;
    }
    // The bytes after the header fields belong to the old first record.
    h.Reserved.fill(0);
    h.FirstFileType = static_cast<int16_t>(type);
    h.FileType = kCurrentFileType;
    s.DeriveFlags();

    // The old files stay under their names until the converted set is
    // committed, which keeps each of them under its backup name.
    const std::string mainPath = SetFileOf(s, ".VX8");
    FileResult read = ReadOldRecords(s, mainPath, type);
    if (!read)
        return read;
    if (st.Count() == 0)
        return FileResult::Fail(mainPath + ": the file holds no measurements.");

    if (inMemory) {
        ReadOldCompanions(s);
        if (type == 1)
            StampRecordTimes(s);
        else
            BuildRefLines(s);
        return SaveFileSet(s, false, false);
    }

    FileResult saved = SaveFileSet(s, true, false, {WidenedCompanions(s, type)});
    if (!saved)
        return saved;
    st.Clear();
    s.Optional.ResetValues();
    return {};
}

}  // namespace vx
