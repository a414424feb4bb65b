#include "FileSetConvert.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "FileIo.h"
#include "FileNames.h"
#include "LittleEndian.h"
#include "Real48.h"
#include "StoreOps.h"
#include "seawater/Pss78.h"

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
        if (salinity) {
            r.Salinity = v.sOrC;
            r.Conductivity = ConductivityFromSalinity(r.Salinity, r.Temperature, r.Pressure);
        } else {
            r.Conductivity = v.sOrC;
            r.Salinity = conductivity
                             ? SalinityFromConductivity(r.Conductivity, r.Temperature, r.Pressure)
                             : kMissing;
        }
        st.Append(r);
    }
    if (std::ferror(f.get()))
        return FileResult::Fail(ErrnoText(path));
    return {};
}

// Versions 1 and 2 are saved whole from memory, so their companions are read
// first; otherwise the save would replace them with empty values.
void ReadOldCompanions(Session& s) {
    MeasStore& st = s.Store;
    const std::string& base = st.FileBase;
    if (st.Flags().HasOxygen) {
        if (FilePtr f = OpenRead(base + ".OX2")) {
            uint8_t b[4];
            for (int i = 0; i < st.Count() && std::fread(b, 4, 1, f.get()) == 1; ++i)
                st.SetOxygen(i, le::Load<float>(b));
        } else if (!s.Silent()) {
            s.Ui().Warning("File with Oxygen data (" + FileNameOnly(base) + ".OX2) not found.",
                           true);
        }
        st.OxygenBlockForIndex(0);
    }
    if (st.Flags().HasOptionalFile)
        s.Optional.LoadOptionalNarrow(base + ".OP2");
    if (st.Flags().HasPositions) {
        if (FilePtr f = OpenRead(base + ".GP2")) {
            uint8_t b[16];
            for (int i = 0; i < st.Count() && std::fread(b, 16, 1, f.get()) == 1; ++i)
                st.SetPosition(i, {le::Load<double>(b), le::Load<double>(b + 8)});
        }
    }
}

// Rewrites a file of fixed-size records record by record through `widen`,
// keeping the old file as its backup. Nothing is written when the old file
// cannot be read.
template <typename Widen>
bool RewriteRecords(const std::string& path, std::size_t oldSize, std::size_t newSize,
                    Widen widen) {
    FilePtr in = OpenRead(path);
    if (!in)
        return false;
    Replacement out(path);
    if (!out.Open())
        return false;
    std::vector<uint8_t> oldRec(oldSize), newRec(newSize);
    while (std::fread(oldRec.data(), oldSize, 1, in.get()) == 1) {
        widen(oldRec.data(), newRec.data());
        out.Write(newRec.data(), newSize);
    }
    if (std::ferror(in.get()))
        return false;
    in.reset();
    return out.Close() && out.Commit();
}

// Series lines of versions 3..9 are prefixes of the current line.
bool WidenRefFile(Session& s, int type) {
    const std::size_t oldSize = static_cast<std::size_t>(RefLineSizeOf(type));
    const std::string path = s.Store.FileBase + ".RF2";
    if (oldSize >= kRefLineSize || !FileExists(path))
        return true;
    return RewriteRecords(path, oldSize, kRefLineSize, [&](const uint8_t* in, uint8_t* out) {
        EncodeRefLine(DecodeRefLine(in, oldSize), out);
    });
}

// Versions up to 6 keep one f32 per measurement; the second channel is -999.
bool WidenOptionalFile(Session& s) {
    const std::string path = s.Store.FileBase + ".OP2";
    if (!FileExists(path))
        return true;
    return RewriteRecords(path, 4, 8, [](const uint8_t* in, uint8_t* out) {
        std::memcpy(out, in, 4);
        le::Store(out + 4, -999.0f);
    });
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

    const std::string mainPath = st.FileBase + ".VX8";
    const std::string backup = BackupName(mainPath);
    if (std::rename(mainPath.c_str(), backup.c_str()) != 0)
        return FileResult::Fail(ErrnoText(mainPath) + " (renaming it to " + backup + ")");
    auto restore = [&](FileResult why) {
        std::rename(backup.c_str(), mainPath.c_str());
        return why;
    };

    FileResult read = ReadOldRecords(s, backup, type);
    if (!read)
        return restore(read);
    if (st.Count() == 0)
        return restore(FileResult::Fail(mainPath + ": the file holds no measurements."));

    if (inMemory) {
        ReadOldCompanions(s);
        if (type == 1)
            StampRecordTimes(s);
        else
            BuildRefLines(s);
        FileResult saved = SaveFileSet(s, false, false);
        if (!saved)
            return restore(saved);
        return {};
    }

    FileResult saved = SaveFileSet(s, true, false);
    if (!saved)
        return restore(saved);
    if (!WidenRefFile(s, type))
        s.Log().Line(st.FileBase + ".RF2: could not be rewritten.");
    if (type <= 6 && !WidenOptionalFile(s))
        s.Log().Line(st.FileBase + ".OP2: could not be rewritten.");
    st.Clear();
    s.Optional.ResetValues();
    return {};
}

}  // namespace vx
