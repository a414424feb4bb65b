/*
 * Splits a measurement file set in two at a series chosen by the user. Records before that series'
 * first record, with their oxygen, position and optional-channel records, go to the first set; the
 * rest go to the second. Each input file is read once, front to back: the first part takes a
 * counted prefix and the second continues from the same read positions. Each output set is staged
 * as Replacements under its own SetCommit journal, closed, then committed, first part before last.
 * Series lines and the split point come from the store, while records are read from the files of
 * request.Input.
 */
#include "FileSplit.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "FileIo.h"
#include "FileNames.h"
#include "FileSystem.h"
#include "SetCommit.h"
#include "StoreOps.h"

namespace vx {
namespace {

// Bytes per measurement in the oxygen, position and optional-channel files, read in step with the
// main records.
constexpr std::size_t kOxygenSize = 4;
constexpr std::size_t kPositionSize = 16;
constexpr std::size_t kOptionalSize = 8;

// The split point as the field holds it: an integer, else 0.
int SplitPointOf(const std::string& text) {
    // Only the whole text must parse: "12" gives 12, while "12a", " 12" and "" give 0, which the
    // caller rejects as a split point.
    int v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    return r.ec == std::errc() && r.ptr == end ? v : 0;
}

// Copies up to `count` whole records of `size` bytes (count < 0: all there
// are) from the current place of `in` to `out`, one block of 2000 records at
// a time. The number copied, or -1 when reading or writing failed.
long long CopyRecords(std::FILE* in, Replacement& out, std::size_t size, long long count,
                      std::vector<char>& block) {
    // Example with count 4500: reads of 2000, 2000 and 500 records. If the input ends after 3100
    // records, the second read gets 1100 < 2000 and 3100 is returned. A short input is not an
    // error unless ferror is set. A count of 0 copies nothing.
    long long done = 0;
    while (count < 0 || done < count) {
        std::size_t want = static_cast<std::size_t>(kBlockSize);
        if (count >= 0)
            want = static_cast<std::size_t>(std::min<long long>(kBlockSize, count - done));
        const std::size_t got = std::fread(block.data(), size, want, in);
        if (got > 0 && !out.Write(block.data(), got * size))
            return -1;
        done += static_cast<long long>(got);
        if (got < want)
            return std::ferror(in) ? -1 : done;
    }
    return done;
}

// One part of the split: its files, replaced together.
struct Part {
    // The output set's base name. The journal and every file path of the part derive from it.
    std::string base;
    SetCommit commit;
    // These point at Replacements that the part's own commit returned from Add; null for a
    // companion the part does not get.
    Replacement* main = nullptr;
    Replacement* oxygen = nullptr;
    Replacement* positions = nullptr;
    Replacement* optional = nullptr;
    Replacement* options = nullptr;
    Replacement* series = nullptr;
    // Records copied into the part, or -1 after a failed copy.
    long long count = 0;

    explicit Part(std::string b)
        : base(std::move(b)), commit(JournalPathOf(SetFilePath(base, ".VX8"))) {}
};

// Which companions both parts get.
struct Companions {
    bool oxygen = false, positions = false, optional = false, options = false, series = false;
};

// The series lines of a part: `lines` with their record positions moved
// back by `firstRecord` - 1, so the part's first record is 1.
std::string PartRefFile(const std::vector<RefLine>& lines, int32_t firstRecord) {
    // Example: lines at records 501 and 700 with firstRecord 501 become 1 and 200.
    std::string bytes(lines.size() * kRefLineSize, '\0');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        RefLine line = lines[k];
        line.RecordPos -= firstRecord - 1;
        EncodeRefLine(line, reinterpret_cast<uint8_t*>(bytes.data()) + k * kRefLineSize);
    }
    return bytes;
}

bool OpenPart(Part& p, const Companions& c, std::string& error) {
    // A commit cut off earlier is finished first, so the backups keep their order.
    if (FileResult f = FinishInterruptedSave(p.base); !f) {
        error = f.error;
        return false;
    }
    const auto add = [&](const char* ext, bool wanted) -> Replacement* {
        const std::string path = SetFilePath(p.base, ext);
        if (!wanted) {
            // The unwanted path is registered for removal in the same commit, so an old companion
            // under that name does not stay beside the new part.
            p.commit.Remove(path);
            return nullptr;
        }
        return &p.commit.Add(path);
    };
    p.main = add(".VX8", true);
    p.oxygen = add(".OX2", c.oxygen);
    p.positions = add(".GP2", c.positions);
    p.optional = add(".OP2", c.optional);
    p.options = add(".INI", c.options);
    // Without series lines of the input, each part's are built again from
    // its records when it is opened.
    p.series = add(".RF2", c.series);
    // All files are staged before any is opened. The first Open failure ends the part with that
    // file's error.
    for (Replacement* r : {p.main, p.oxygen, p.positions, p.optional, p.options, p.series}) {
        if (r && !r->Open()) {
            error = r->Error();
            return false;
        }
    }
    return true;
}

bool ClosePart(Part& p, std::string& error) {
    bool ok = true;
    // Every file is closed even after a failure, but only the first error is kept.
    for (Replacement* r : {p.main, p.oxygen, p.positions, p.optional, p.options, p.series}) {
        if (r && !r->Close() && ok) {
            ok = false;
            error = r->Error();
        }
    }
    return ok;
}

FileResult Failed(Session& s, const std::string& why) {
    // The message is shown here and marked shown, so callers do not show it a second time.
    s.Ui().Error(why);
    FileResult r = FileResult::Fail(why);
    r.shown = true;
    return r;
}

}  // namespace

std::string SplitInputMissingText(const std::string& base) {
    return base + ".VX8" + "\rThis file cannot be found." +
           "\rMake sure that you have specified the correct path and filename";
}

std::string SplitReplaceText(const std::string& base) {
    return base + ".VX8" + "\rThis file already exists." + "\rDo you want to replace it?";
}

bool SameFileSet(const std::string& baseA, const std::string& baseB) {
    const std::string a = SetFilePath(baseA, ".VX8");
    const std::string b = SetFilePath(baseB, ".VX8");
    const bool haveA = FileExists(a), haveB = FileExists(b);
    // Both exist: compared as files, so two different paths to one file count as the same set.
    if (haveA && haveB)
        return Files().SameFile(a, b);
    if (haveA || haveB)
        return false;
    // Neither exists yet: the canonical paths are compared ignoring letter case.
    return SameNameIgnoringCase(Files().Canonical(a), Files().Canonical(b));
}

SplitResult SplitFileSet(Session& s, const SplitRequest& request) {
    SplitResult out;
    MeasStore& st = s.Store;
    const int a = SplitPointOf(request.AtSeries);
    // Series 1 would leave the first part empty; a point beyond RefCount names no series.
    const bool badPoint = a < 2 || a > st.RefCount;
    const bool blank = request.First.empty() || request.Last.empty();
    if (badPoint)
        s.Ui().Error(kInvalidSplitPoint);
    if (blank)
        s.Ui().Error(kBlankOutputName);
    if (badPoint || blank) {
        out.Result = FileResult::Fail(badPoint ? kInvalidSplitPoint : kBlankOutputName);
        out.Result.shown = true;
        return out;
    }
    // Writing an output over the input would destroy it before it is read.
    for (const std::string* part : {&request.First, &request.Last}) {
        if (SameFileSet(*part, request.Input)) {
            out.Result = Failed(s, SetFilePath(*part, ".VX8") + "\rThis is the file to split.");
            return out;
        }
    }
    if (SameFileSet(request.First, request.Last)) {
        out.Result = Failed(s, kSameOutputNames);
        return out;
    }

    const std::string inputMain = SetFilePath(request.Input, ".VX8");
    FilePtr main = OpenRead(inputMain);
    uint8_t headerBytes[kHeaderSize] = {};
    if (!main || std::fread(headerBytes, 1, kHeaderSize, main.get()) < kHeaderSize) {
        out.Result = Failed(s, inputMain + "\rThis file is empty");
        return out;
    }
    const FileHeader header = DecodeHeader(headerBytes);
    // Versions up to 6 keep a configuration code in the low byte instead of channel flags.
    const int32_t flags = header.FileType <= 6 ? FlagsFromConfigCode(header.ChannelFlags & 0xFF)
                                               : header.ChannelFlags;
    const ChannelPresence presence = PresenceFromFlags(flags);
    Companions c;
    c.oxygen = presence.HasOxygen;
    c.positions = FileExists(SetFilePath(request.Input, ".GP2"));
    c.optional = presence.HasOptionalFile && FileExists(SetFilePath(request.Input, ".OP2"));
    c.options = presence.HasOptionalFile && FileExists(SetFilePath(request.Input, ".INI"));
    FilePtr oxygen, positions, optional;
    // A header that names oxygen but whose oxygen file cannot be opened fails the split. A missing
    // optional file or options file only drops that companion.
    if (c.oxygen) {
        const std::string path = SetFilePath(request.Input, ".OX2");
        if (!(oxygen = OpenRead(path))) {
            out.Result = Failed(s, ErrnoText(path));
            return out;
        }
    }
    if (c.positions && !(positions = OpenRead(SetFilePath(request.Input, ".GP2")))) {
        out.Result = Failed(s, ErrnoText(SetFilePath(request.Input, ".GP2")));
        return out;
    }
    if (c.optional)
        optional = OpenRead(SetFilePath(request.Input, ".OP2"));
    std::string options;
    if (c.options) {
        const std::optional<std::string> text = ReadFileBytes(SetFilePath(request.Input, ".INI"));
        c.options = text.has_value();
        options = text.value_or("");
    }
    if (!optional)
        c.optional = false;  // the parts go without, as the input does

    // Records before the split point go to the first part. The series lines
    // of the input (typed air pressure, positions, reference salinity, chart
    // datum, time zone) go with their series.
    const long long firstCount = st.Ref(a).RecordPos - 1;
    c.series = st.RefLinesLoaded;
    std::vector<RefLine> firstLines, lastLines;
    for (int k = 1; k <= st.RefCount; ++k)
        (k < a ? firstLines : lastLines).push_back(st.Ref(k));
    // Built from the store before CloseFile, which is the last use of the store's series lines.
    const std::string seriesFiles[2] = {PartRefFile(firstLines, 1),
                                        PartRefFile(lastLines, st.Ref(a).RecordPos)};
    CloseFile(s);

    std::string error;
    Part first(request.First), last(request.Last);
    std::vector<char> block(kMeasRecordSize * kBlockSize);
    bool ok = OpenPart(first, c, error) && OpenPart(last, c, error);
    // The parts run in order because the last part reads on from where the first part stopped in
    // every input file.
    for (Part* p : {&first, &last}) {
        if (!ok)
            break;
        // The input header is copied unchanged into both parts.
        ok = p->main->Write(headerBytes, kHeaderSize);
        const long long want = p == &first ? firstCount : -1;
        // The first part takes exactly firstCount records; the last part (-1) takes everything
        // left.
        p->count = ok ? CopyRecords(main.get(), *p->main, kMeasRecordSize, want, block) : -1;
        ok = p->count >= 0;
        // The companions follow the records the part got.
        if (ok && p->oxygen)
            ok = CopyRecords(oxygen.get(), *p->oxygen, kOxygenSize, p->count, block) >= 0;
        if (ok && p->positions)
            ok = CopyRecords(positions.get(), *p->positions, kPositionSize, p->count, block) >= 0;
        if (ok && p->optional)
            ok = CopyRecords(optional.get(), *p->optional, kOptionalSize, p->count, block) >= 0;
        if (ok && p->options)
            ok = p->options->Write(options.data(), options.size());
        if (ok && p->series) {
            const std::string& lines = seriesFiles[p == &first ? 0 : 1];
            ok = p->series->Write(lines.data(), lines.size());
        }
        // Only the first error is kept. A read error on the input main file is reported against
        // that file, otherwise the part's own main file error is used.
        if (!ok && error.empty())
            error = std::ferror(main.get()) ? ErrnoText(inputMain) : p->main->Error();
    }
    // Only parts that got their main file are closed, so a part whose OpenPart was never reached
    // is left alone.
    for (Part* p : {&first, &last})
        if (p->main && !ClosePart(*p, error))
            ok = false;
    // Commits run only after both parts closed cleanly: first, then last.
    if (ok && !first.commit.Commit(error))
        ok = false;
    if (ok && !last.commit.Commit(error))
        ok = false;
    if (!ok) {
        out.Result = Failed(s, error.empty() ? inputMain + ": the split failed" : error);
        return out;
    }
    out.FirstCount = first.count;
    out.LastCount = last.count;
    return out;
}

}  // namespace vx
