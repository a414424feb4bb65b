/*
 * Opens and saves a measurement file set: the main .VX8 file, with a header and fixed-size
 * records, and its companions .OX2 (one float per record), .GP2 (two doubles per record), .OP2,
 * .RF2 (series lines) and .INI (channel options). OpenFileSet clears the session, completes a save
 * cut off earlier, reads the header and converts older file types. It then reads the records block
 * by block, keeping the oxygen and position blocks in step, and finally reads the series lines.
 * SaveFileSet writes every file as a Replacement under one SetCommit journal. LoadChannelOptions
 * runs again whenever the header changes, because it edits channel flags and rederives the session
 * flags.
 */
#include "FileSet.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "FileIo.h"
#include "FileNames.h"
#include "FileSetConvert.h"
#include "FileSystem.h"
#include "IniFile.h"
#include "LittleEndian.h"
#include "SetCommit.h"
#include "StoreOps.h"

namespace vx {
namespace {

std::string MissingCompanionText(const char* what, const std::string& path) {
    return std::string("File with ") + what + " (" + FileNameOnly(path) + ") not found.";
}

// Reads `n` little-endian floats; returns how many could be read.
std::size_t ReadFloats(std::FILE* f, float* out, std::size_t n) {
    // Sized for kBlockSize floats; ReadRecords never asks for more, because its block size is
    // clamped to kBlockSize.
    uint8_t buf[4 * kBlockSize];
    // fread counts whole 4-byte items, so a partial float at the end of the file is not counted.
    const std::size_t got = std::fread(buf, 4, n, f);
    for (std::size_t k = 0; k < got; ++k)
        out[k] = le::Load<float>(buf + 4 * k);
    return got;
}

std::size_t ReadPositions(std::FILE* f, Position* out, std::size_t n) {
    uint8_t buf[16 * 256];
    std::size_t done = 0;
    while (done < n) {
        // Each position is 16 bytes, a latitude double and then a longitude double, read 256 at a
        // time into the fixed buffer.
        const std::size_t want = std::min<std::size_t>(256, n - done);
        const std::size_t got = std::fread(buf, 16, want, f);
        for (std::size_t k = 0; k < got; ++k)
            out[done + k] = {le::Load<double>(buf + 16 * k), le::Load<double>(buf + 16 * k + 8)};
        done += got;
        if (got < want)
            break;
    }
    return done;
}

struct HeaderRead {
    FileResult result;
    FilePtr file;
};

// Opens the main file and reads its header record into the store.
HeaderRead ReadMainHeader(Session& s) {
    const std::string path = SetFileOf(s, ".VX8");
    HeaderRead out;
    out.file = OpenRead(path);
    if (!out.file) {
        out.result = FileResult::Fail(ErrnoText(path));
        return out;
    }
    // Zeroed, so a header shorter than kHeaderSize decodes as zeros for the bytes that were not
    // read.
    uint8_t buf[kHeaderSize] = {};
    const std::size_t got = std::fread(buf, 1, kHeaderSize, out.file.get());
    if (got < 2) {
        out.result = FileResult::Fail(path + ": the file is empty; it holds no file header.");
        return out;
    }
    s.Store.Header = DecodeHeader(buf);
    const int type = s.Store.Header.FileType;
    // Older versions have shorter header records; the header fields all lie
    // within their first 14 bytes.
    const int needed =
        type >= 1 && type < kCurrentFileType ? MainRecordSize(type) : int(kHeaderSize);
    // Example: a type-2 file needs 34 bytes, so a 20-byte file fails as truncated. Types outside
    // 1..kCurrentFileType are not checked here; OpenFileSet refuses them.
    if (type >= 1 && type <= kCurrentFileType && got < static_cast<std::size_t>(needed))
        out.result = FileResult::Fail(path + ": the file is truncated (" + std::to_string(got) +
                                      " bytes, shorter than its header record).");
    return out;
}

FileResult ReadRecords(Session& s, std::FILE* mainFile) {
    MeasStore& st = s.Store;
    const DerivedFlags& flags = st.Flags();
    const std::string mainPath = SetFileOf(s, ".VX8");
    const std::string oxyPath = SetFileOf(s, ".OX2");

    FilePtr oxy, pos;
    // A missing oxygen or position file only raises a warning: the records are still read, and
    // those blocks stay as the store holds them.
    if (flags.HasOxygen) {
        oxy = OpenRead(oxyPath);
        if (!oxy && !s.Silent())
            s.Ui().Warning(MissingCompanionText("Oxygen data", oxyPath), true);
    }
    if (flags.HasOptionalFile) {
        // Opening is only a test here; the handle closes at once, and LoadOptional reads the file
        // by its path.
        const std::string path = SetFileOf(s, ".OP2");
        if (OpenRead(path))
            s.Optional.LoadOptional(path);
        else if (!s.Silent())
            s.Ui().Warning(MissingCompanionText("optional data", path), true);
    }
    if (flags.HasPositions) {
        const std::string path = SetFileOf(s, ".GP2");
        pos = OpenRead(path);
        if (!pos && !s.Silent())
            s.Ui().Warning(MissingCompanionText("position data", path), true);
    }

    std::fseek(mainFile, static_cast<long>(kHeaderSize), SEEK_SET);
    // A block at a time, or the whole file when it is smaller.
    const std::uint64_t onDisk = FileSizeOf(mainPath).value_or(0) / kMeasRecordSize;
    // An estimate from the whole file size, header included. It only sizes the buffer, between 1
    // and kBlockSize records, so a small file gets a small buffer.
    const std::size_t blockRecords =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(onDisk, 1, kBlockSize));
    std::vector<uint8_t> buf(kMeasRecordSize * blockRecords);
    bool mainEnded = false;
    while (st.Count() < kMaxRecords && !mainEnded) {
        const int first = st.Count();
        const std::size_t got = std::fread(buf.data(), kMeasRecordSize, blockRecords, mainFile);
        // A short read marks the last block, but the records it did return are still decoded
        // below.
        if (got < blockRecords)
            mainEnded = true;
        if (got == 0)
            break;
        // Records are decoded straight into the store's block for `first`; they count only after
        // CommitBulk.
        MeasRecord* block = st.BlockForIndex(first);
        for (std::size_t k = 0; k < got; ++k)
            DecodeMeasRecord(buf.data() + k * kMeasRecordSize, block[k]);
        if (flags.HasOxygen) {
            float* oxyBlock = st.OxygenBlockForIndex(first);
            // An oxygen file shorter than the main file fails the whole open, unlike a short
            // position file.
            if (oxy && ReadFloats(oxy.get(), oxyBlock, got) < got) {
                return FileResult::Fail(oxyPath + ": the oxygen file ends before " + mainPath +
                                        " (it holds fewer than " + std::to_string(first + got) +
                                        " values).");
            }
        }
        if (flags.HasPositions) {
            Position* posBlock = st.PositionBlockForIndex(first);
            if (pos)
                ReadPositions(pos.get(), posBlock, got);  // short file: the rest stay -9999
        }
        // Logs each multiple of 1000 passed by this block: first 0 with 2500 records logs 1000 and
        // 2000, and the next block starts counting from 3000.
        for (int done = (first / 1000 + 1) * 1000; done <= first + static_cast<int>(got);
             done += 1000)
            s.Log().Line(std::to_string(done) + " lines read.");
        st.CommitBulk(first + static_cast<int>(got));
    }
    // Only here is a read error told apart from the end of the file.
    if (std::ferror(mainFile))
        return FileResult::Fail(ErrnoText(mainPath));
    const std::uint64_t size = FileSizeOf(mainPath).value_or(0);
    // Example: a file of kHeaderSize bytes plus three records plus 5 bytes holds 3 records and
    // logs a 5-byte tail.
    const std::uint64_t held = (size > kHeaderSize ? size - kHeaderSize : 0) / kMeasRecordSize;
    // Too many records, or a partial last record, is only logged; the open still succeeds.
    if (held > static_cast<std::uint64_t>(kMaxRecords)) {
        s.Log().Line(FileNameOnly(mainPath) + ": more than " + std::to_string(kMaxRecords) +
                     " measurements; the rest are ignored.");
    } else if (size > kHeaderSize) {
        if (const auto tail = (size - kHeaderSize) % kMeasRecordSize; tail != 0)
            s.Log().Line(FileNameOnly(mainPath) + ": " + std::to_string(tail) +
                         " bytes of an incomplete last record ignored.");
    }
    ClearUnrecordedChannels(s);
    CompleteSalCond(s);
    return {};
}

}  // namespace

// Header record size per file type: 0 for types outside 1..12, and 28 for type 1 and for each of
// types 3..10.
int MainRecordSize(int fileType) {
    switch (fileType) {
        case 1:
            return 28;
        case 2:
            return 34;
        case 11:
            return 44;
        case 12:
            return 52;
        default:
            return fileType >= 3 && fileType <= 10 ? 28 : 0;
    }
}

// Series-line size per file type; types 1 and 2, and any type outside 1..12, give 0.
int RefLineSizeOf(int fileType) {
    switch (fileType) {
        case 3:
            return 16;
        case 4:
            return 20;
        case 5:
        case 6:
            return 36;
        case 7:
            return 52;
        case 8:
            return 56;
        case 9:
            return 64;
        default:
            return fileType >= 10 && fileType <= 12 ? 72 : 0;
    }
}

void LoadChannelOptions(Session& s, const std::string& base) {
    MeasStore& st = s.Store;
    // Only file types 7 and up read their .INI options.
    if (st.Header.FileType >= 7 && !base.empty()) {
        if (auto ini = IniFile::Load(SetFilePath(base, ".INI"))) {
            // For a channel whose OS bit is set, the INI key IsOx decides its RINKO bit,
            // defaulting to the bit as it stands. Example: with Opt1OS set and IsOx false under
            // "Optional", Opt1Rinko is cleared.
            auto apply = [&](int32_t osBit, int32_t rinkoBit, const char* section) {
                if (!(st.Header.ChannelFlags & osBit))
                    return;
                const bool isOx =
                    ini->ReadBool(section, "IsOx", (st.Header.ChannelFlags & rinkoBit) != 0);
                st.Header.ChannelFlags = isOx ? (st.Header.ChannelFlags | rinkoBit)
                                              : (st.Header.ChannelFlags & ~rinkoBit);
            };
            apply(ch::Opt1OS, ch::Opt1Rinko, "Optional");
            apply(ch::Opt2OS, ch::Opt2Rinko, "Optional2");
        }
    }
    // HasPositions follows whether a .GP2 file is on disk, whatever the header says.
    st.MutableFlags().HasPositions = !st.FileBase.empty() && FileExists(SetFileOf(s, ".GP2"));
    s.Optional.CorrectedValid = false;  // the RINKO kinds may have changed
    // Rederived last, so the session flags follow the edited channel bits.
    s.DeriveFlags();
}

void MarkOSAsOxygen(Session& s) {
    MeasStore& st = s.Store;
    const DerivedFlags& f = st.Flags();
    if ((!f.Opt1IsOS && !f.Opt2IsOS) || st.FileBase.empty())
        return;
    const std::string path = SetFileOf(s, ".INI");
    std::optional<IniFile> loaded = IniFile::Load(path);
    if (!loaded && FileExists(path)) {
        // Unreadable: rewriting it would lose the user's headings.
        s.Log().Line(ErrnoText(path));
        return;
    }
    // A missing INI starts empty; only the IsOx keys of the OS channels are set, and any other
    // entries are kept.
    IniFile ini = loaded.value_or(IniFile{});
    if (f.Opt1IsOS)
        ini.WriteBool("Optional", "IsOx", true);
    if (f.Opt2IsOS)
        ini.WriteBool("Optional2", "IsOx", true);
    if (!ini.Save(path))
        s.Log().Line(ErrnoText(path));
    // Reread so the RINKO bits match the IsOx values just written.
    LoadChannelOptions(s, st.FileBase);
}

FileResult OpenFileSet(Session& s) {
    MeasStore& st = s.Store;
    // Everything is reset first, so a failed open leaves an empty store instead of the previous
    // set.
    st.Clear();
    s.Optional.ResetValues();
    st.Loaded = false;
    st.RefLinesLoaded = false;
    st.RefCount = 0;
    s.Profile.Valid = false;
    s.DepthErrorShown = false;

    if (st.FileBase.empty())
        return FileResult::Fail("No measurement file named.");
    // Finishing a save cut off earlier comes before any read; if that fails, nothing is read.
    if (FileResult finished = FinishInterruptedSave(st.FileBase); !finished)
        return finished;
    HeaderRead main = ReadMainHeader(s);
    if (!main.result) {
        st.Header = FileHeader{};
        s.DeriveFlags();
        return main.result;
    }
    LoadChannelOptions(s, st.FileBase);

    const int type = st.Header.FileType;
    // The refusal is shown here and marked as shown, so the caller need not show it again.
    if (type > kCurrentFileType || type < 1) {
        s.Ui().Error(kFileTypeNotCompatible);
        st.Header = FileHeader{};
        s.DeriveFlags();
        FileResult refused = FileResult::Fail(SetFileOf(s, ".VX8") + ": " + kFileTypeNotCompatible);
        refused.shown = true;
        return refused;
    }

    bool inMemory = false;
    if (type < kCurrentFileType) {
        // The main file is released before conversion; when the converted set stays on disk
        // instead of in memory, its header is read anew.
        main.file.reset();
        FileResult converted = ConvertOldFileSet(s, inMemory);
        if (!converted) {
            CloseFile(s);
            return converted;
        }
        if (inMemory) {
            BuildRefLines(s);
            if (!s.Silent() && s.ShowSeriesSelection)
                s.ShowSeriesSelection(s);
        } else {
            main = ReadMainHeader(s);
            if (!main.result) {
                CloseFile(s);
                return main.result;
            }
        }
    }

    if (!inMemory) {
        // Run again, because the header may have been reread after conversion.
        LoadChannelOptions(s, st.FileBase);
        FileResult read = ReadRecords(s, main.file.get());
        if (!read) {
            // FileBase is kept across CloseFile, so the caller still has the name of the set that
            // failed.
            const std::string base = st.FileBase;
            CloseFile(s);
            st.FileBase = base;
            return read;
        }
    }

    if (st.Count() > 0) {
        st.Loaded = true;
        // A .RF2 file supplies the series lines; when it is missing or holds none, they are built
        // from the records.
        if (FileExists(SetFileOf(s, ".RF2")))
            ReadRefFile(s, st.FileBase);
        // An empty series-line file is as good as none.
        if (!st.RefLinesLoaded)
            BuildRefLines(s);
    }
    LoadChannelOptions(s, st.FileBase);
    s.Profile.Valid = false;
    s.DepthErrorShown = false;
    return {};
}

void ReadRefFile(Session& s, const std::string& base) {
    MeasStore& st = s.Store;
    st.RefCount = 0;
    const std::string path = SetFilePath(base, ".RF2");
    if (FilePtr f = OpenRead(path)) {
        uint8_t buf[kRefLineSize];
        long long ignored = 0;
        while (std::fread(buf, kRefLineSize, 1, f.get()) == 1) {
            // Only whole lines are read, and a partial line at the end is dropped without a log
            // line; lines are numbered from 1, so the first goes to Ref(1).
            if (st.RefCount < kMaxRefLines)
                st.Ref(++st.RefCount) = DecodeRefLine(buf);
            else
                ++ignored;
        }
        if (ignored > 0)
            s.Log().Line(FileNameOnly(path) + ": " + std::to_string(ignored) +
                         " series lines beyond " + std::to_string(kMaxRefLines) + " ignored.");
    }
    st.RefLinesLoaded = st.RefCount > 0;
    st.CurrentSeries = 1;
}

std::string EncodeRefFile(const MeasStore& st) {
    // With no series lines this is empty, and WriteRefFile then writes an empty .RF2.
    std::string bytes(static_cast<std::size_t>(st.RefCount) * kRefLineSize, '\0');
    for (int k = 1; k <= st.RefCount; ++k)
        EncodeRefLine(st.Ref(k), reinterpret_cast<uint8_t*>(bytes.data()) +
                                     static_cast<std::size_t>(k - 1) * kRefLineSize);
    return bytes;
}

std::string SetFileOf(const Session& s, const char* ext) {
    return SetFilePath(s.Store.FileBase, ext);
}

void RemoveStaleCopies(const std::string& base) {
    const std::size_t slash = base.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : base.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix =
        slash == std::string::npos ? std::string() : base.substr(0, slash + 1);
    const std::string stem = FileNameOnly(base);
    constexpr std::string_view kNew = ".new~";
    for (const std::string& name : Files().List(folder)) {
        // Only names made of the stem, a 4-character extension and ".new~" qualify. Stem and
        // extension are then compared in any letter case, so for stem "Cast" the file
        // "cast.vx8.new~" is removed, while other files in the folder stay.
        if (name.size() != stem.size() + 4 + kNew.size() ||
            name.compare(name.size() - kNew.size(), kNew.size(), kNew) != 0)
            continue;
        for (const char* ext : {".VX8", ".OX2", ".OP2", ".GP2", ".RF2", ".INI", ".CST", ".QCF"})
            if (SameNameIgnoringCase(std::string_view(name).substr(0, stem.size() + 4), stem + ext))
                Files().Remove(prefix + name);
    }
}

FileResult FinishInterruptedSave(const std::string& base) {
    const std::string journal = SetFilePath(base, ".VX8.saving~");
    std::string error;
    if (!FinishInterruptedCommit(journal, error))
        return FileResult::Fail(SetFilePath(base, ".VX8") + ": " + error);
    return {};
}

bool WriteRefFile(Session& s, const std::string& base) {
    MeasStore& st = s.Store;
    if (base.empty())
        return false;
    // Commit keeps the previous .RF2 under its backup name; any failure is logged and reported as
    // false.
    Replacement file(SetFilePath(base, ".RF2"));
    const std::string bytes = EncodeRefFile(st);
    if (!file.Open() || !file.Write(bytes.data(), bytes.size()) || !file.Close() ||
        !file.Commit()) {
        s.Log().Line(file.Error());
        return false;
    }
    return true;
}

bool RewriteHeader(Session& s) {
    if (s.Store.FileBase.empty())
        return false;
    const std::string path = SetFileOf(s, ".VX8");
    FilePtr f(Files().Open(path, "r+b"));
    if (!f)
        return false;
    // The header names what the records hold: it may change only how an
    // "OS" sensor is read (RINKO or PAR), never which channels are there.
    uint8_t buf[kHeaderSize];
    if (std::fread(buf, 1, sizeof buf, f.get()) != sizeof buf)
        return false;
    const FileHeader& h = s.Store.Header;
    const FileHeader onDisk = DecodeHeader(buf);
    // Only the RINKO bits may differ. Example: Opt1OS|Opt1Rinko on disk with Opt1OS in memory is
    // rewritten; an Opt2OS added in memory is refused.
    constexpr int32_t kReading = ch::Opt1Rinko | ch::Opt2Rinko;
    if (onDisk.FileType != h.FileType ||
        (onDisk.ChannelFlags & ~kReading) != (h.ChannelFlags & ~kReading)) {
        s.Log().Line(path + ": the header was not rewritten; it would name other channels than " +
                     "the records hold.");
        return false;
    }
    EncodeHeader(h, buf);
    // Only the header bytes at the start are overwritten; the records stay as they are.
    const bool written = std::fseek(f.get(), 0, SEEK_SET) == 0 &&
                         std::fwrite(buf, 1, sizeof buf, f.get()) == sizeof buf;
    // Released so the file is closed only once, with fclose reporting any failed flush; the early
    // returns above close it through FilePtr.
    return written && std::fclose(f.release()) == 0;
}

FileResult SaveFileSet(Session& s, bool mainOnly, bool recompute, const SaveAlso& also) {
    const std::vector<ExtraFile>& extra = also.Files;
    MeasStore& st = s.Store;
    const DerivedFlags& f = st.Flags();
    const int count = st.Count();
    if (st.FileBase.empty())
        return FileResult::Fail("No measurement file named.");
    if (count <= 0)
        return FileResult::Fail(st.FileBase + ".VX8: there are no measurements to save.");
    // A save cut off earlier is completed first, so its backups keep their order.
    if (FileResult finished = FinishInterruptedSave(st.FileBase); !finished)
        return finished;
    // Leftover ".new~" files of the set are removed before new ones are made under the same names.
    RemoveStaleCopies(st.FileBase);

    // The recompute applies only when exactly one of salinity and conductivity is present; with
    // both, nothing is completed.
    if (recompute && !(f.HasSalinity && f.HasConductivity)) {
        // Salinity is only derived from a recorded conductivity: a file with
        // neither keeps its missing-value marks.
        if (f.HasSalinity || f.HasConductivity)
            CompleteSalCond(s);
    }

    FileHeader header = st.Header;
    // A saved set always has the current type; FirstFileType is set only while it is still 0 and
    // is kept after that.
    header.FileType = kCurrentFileType;
    if (header.FirstFileType == 0)
        header.FirstFileType = kCurrentFileType;

    const std::string mainPath = SetFileOf(s, ".VX8");
    SetCommit commit(JournalPathOf(mainPath));
    Replacement* mainFile = &commit.Add(mainPath, also.MainBackup);
    // With mainOnly, the companions are skipped and only the main file and any extra files are
    // written.
    const bool withOxygen = !mainOnly && f.HasOxygen;
    const bool withPositions = !mainOnly && f.HasPositions;
    Replacement* oxyFile = withOxygen ? &commit.Add(SetFileOf(s, ".OX2")) : nullptr;
    Replacement* posFile = withPositions ? &commit.Add(SetFileOf(s, ".GP2")) : nullptr;
    Replacement* optFile =
        !mainOnly && f.HasOptionalFile ? &commit.Add(SetFileOf(s, ".OP2")) : nullptr;
    std::vector<Replacement*> extraFiles;
    for (const ExtraFile& e : extra)
        extraFiles.push_back(&commit.Add(SetFileOf(s, e.Ext.c_str()), e.KeepBackup));
    for (Replacement* r : {mainFile, oxyFile, posFile, optFile})
        if (r && !r->Open())
            return FileResult::Fail(r->Error());
    for (Replacement* r : extraFiles)
        if (!r->Open())
            return FileResult::Fail(r->Error());

    uint8_t headerBytes[kHeaderSize];
    EncodeHeader(header, headerBytes);
    // A failed write here is not checked: it marks the Replacement as failed, so later writes stop
    // and Close reports the failure.
    mainFile->Write(headerBytes, sizeof headerBytes);

    std::vector<uint8_t> buf(kMeasRecordSize *
                             static_cast<std::size_t>(std::min(count, kBlockSize)));
    int written = 0;
    for (int first = 0; first < count; first += kBlockSize) {
        const int n = std::min(kBlockSize, count - first);
        for (int k = 0; k < n; ++k)
            EncodeMeasRecord(st.RecordAt(first + k), buf.data() + k * kMeasRecordSize);
        // A failed main write ends the loop, which leaves written below count.
        if (!mainFile->Write(buf.data(), static_cast<std::size_t>(n) * kMeasRecordSize))
            break;
        if (oxyFile) {
            // Blocks without oxygen storage are written as 0.0f, which keeps the file at one float
            // per record.
            const float* oxy = st.OxygenBlockIfAny(first);
            for (int k = 0; k < n; ++k)
                le::Store(buf.data() + 4 * k, oxy ? oxy[k] : 0.0f);
            oxyFile->Write(buf.data(), static_cast<std::size_t>(n) * 4);
        }
        if (posFile) {
            const Position* pos = st.PositionBlockIfAny(first);
            for (int k = 0; k < n; ++k) {
                // In the same way, missing position blocks are written as kMissingPosition.
                le::Store(buf.data() + 16 * k, pos ? pos[k].Lat : kMissingPosition);
                le::Store(buf.data() + 16 * k + 8, pos ? pos[k].Lon : kMissingPosition);
            }
            posFile->Write(buf.data(), static_cast<std::size_t>(n) * 16);
        }
        written += n;
    }
    if (optFile) {
        const std::string bytes = s.Optional.EncodeRange(0, count);
        optFile->Write(bytes.data(), bytes.size());
    }
    for (std::size_t k = 0; k < extra.size(); ++k)
        extraFiles[k]->Write(extra[k].Bytes.data(), extra[k].Bytes.size());

    // The first error is kept, but every file is still closed, so each temporary file is synced
    // and closed.
    bool ok = written == count;
    std::string error = ok ? "" : mainFile->Error();
    std::vector<Replacement*> all{mainFile, oxyFile, posFile, optFile};
    all.insert(all.end(), extraFiles.begin(), extraFiles.end());
    for (Replacement* r : all) {
        if (r && !r->Close() && ok) {
            ok = false;
            error = r->Error();
        }
    }
    if (!ok)
        return FileResult::Fail(error.empty() ? mainPath + ": write failed" : error);
    // The commit puts every file in place; until then the old files stay under their names.
    if (!commit.Commit(error))
        return FileResult::Fail(error);
    // The header in memory changes only after a successful commit, so a failed save keeps the old
    // file type.
    st.Header = header;
    s.DeriveFlags();
    return {};
}

}  // namespace vx
