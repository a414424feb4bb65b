/*
 * Repairs spikes in a file set by replacing a range of measurements with evenly spaced values
 * between the measurements just before and just after it. RemoveSpikesCommand closes the shown
 * file, asks for a set and opens it to load its flags and headings. It then builds the dialog form
 * with SpikeFormFor, passes the filled form to RemoveSpikesInFile and closes the file again on
 * every path. RemoveSpikesInFile opens the main record file and the companion files it needs as
 * InPlaceFile objects, reads the anchors and the range, rewrites the range in memory and writes it
 * back over the same bytes.
 */
#include "seawater/SpikeRemoval.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/LittleEndian.h"
#include "data/StoreOps.h"

namespace vx {
namespace {

// Companion record sizes in bytes: one float of oxygen, two floats of optional channels, and two
// doubles of latitude and longitude, matching how the records are read and stored below.
constexpr std::size_t kOxygenSize = 4, kOptionalSize = 8, kPositionSize = 16;
// A position outside -180..180 counts as undefined.
constexpr double kUndefinedPosition = -999.0;

// The text before the last '/', or empty when there is none.
std::string FolderOf(const std::string& base) {
    const std::size_t slash = base.find_last_of('/');
    return slash == std::string::npos ? std::string() : base.substr(0, slash);
}

// One file of the set opened for rewriting in place.
struct InPlaceFile {
    std::string path;
    FilePtr file;
    std::size_t recordSize = 0;
    long headerSize = 0;         // bytes before record 0
    long long records = 0;       // records the file holds
    std::vector<uint8_t> range;  // the range's records as read, then as rewritten
    int held = 0;                // records of the range the file holds

    // Byte position of a record, counted from the end of the header.
    long Offset(int index) const {
        return headerSize + static_cast<long>(index) * static_cast<long>(recordSize);
    }
    bool Holds(int index) const { return index >= 0 && index < records; }

    // Reads record `index` into `out`; false when the file does not hold it.
    bool ReadRecord(int index, uint8_t* out) {
        if (!Holds(index) || std::fseek(file.get(), Offset(index), SEEK_SET) != 0)
            return false;
        return std::fread(out, recordSize, 1, file.get()) == 1;
    }
    // Reads the records first..first + n - 1 that the file holds.
    bool ReadRange(int first, int n) {
        // With 100 records, first 95 and n 10, the file holds 5 records of the range; a first past
        // the end gives 0.
        held = static_cast<int>(std::clamp<long long>(records - first, 0, n));
        range.assign(static_cast<std::size_t>(held) * recordSize, 0);
        if (held == 0)
            return true;
        return std::fseek(file.get(), Offset(first), SEEK_SET) == 0 &&
               std::fread(range.data(), recordSize, static_cast<std::size_t>(held), file.get()) ==
                   static_cast<std::size_t>(held);
    }
    // Only the records read are written back, at the same offset, so the file never grows.
    bool WriteRange(int first) {
        if (held == 0)
            return true;
        return std::fseek(file.get(), Offset(first), SEEK_SET) == 0 &&
               std::fwrite(range.data(), recordSize, static_cast<std::size_t>(held), file.get()) ==
                   static_cast<std::size_t>(held);
    }
    // Releases ownership before closing, so the pointer does not close the file a second time.
    bool Close() { return std::fclose(file.release()) == 0; }
};

enum class OpenOutcome { Opened, Missing, Failed };

OpenOutcome OpenInPlace(InPlaceFile& f, const std::string& path, std::size_t recordSize,
                        long headerSize) {
    f.path = path;
    f.recordSize = recordSize;
    f.headerSize = headerSize;
    // A missing file is told apart from one that fails to open, so callers can skip an absent
    // companion.
    if (!FileExists(path))
        return OpenOutcome::Missing;
    f.file.reset(std::fopen(path.c_str(), "r+b"));
    if (!f.file)
        return OpenOutcome::Failed;
    const std::uint64_t size = FileSizeOf(path).value_or(0);
    // Only whole records after the header are counted, and an unknown size gives 0; a 16-byte
    // record with 40 bytes after the header gives 2.
    f.records =
        size > static_cast<std::uint64_t>(headerSize)
            ? static_cast<long long>((size - static_cast<std::uint64_t>(headerSize)) / recordSize)
            : 0;
    return OpenOutcome::Opened;
}

// The values of one anchor measurement; all -999 for an empty anchor.
struct Anchor {
    double Salinity = kMissing, Conductivity = kMissing, Temperature = kMissing,
           Pressure = kMissing, SoundVel = kMissing;
    double Oxygen = kMissing, Opt1 = kMissing, Opt2 = kMissing;
    // Positions start undefined, so an anchor without a position file gives undefined positions.
    double Lat = kUndefinedPosition, Lon = kUndefinedPosition;
};

double DefinedPosition(double v) {
    return v < -180.0 || v > 180.0 ? kUndefinedPosition : v;
}

// before + D * k / (n + 1)
double Line(double before, double after, int k, int n) {
    // With before 10, after 20 and n 4, k = 1 gives 12 and k = 4 gives 18. When both anchors are
    // the same measurement, every point takes its value.
    return before + (after - before) * k / (n + 1);
}

double PositionLine(double before, double after, int k, int n) {
    // The slope is used only when both positions are defined (-900 or more); otherwise every point
    // takes the before value.
    const double d = before >= -900.0 && after >= -900.0 ? after - before : 0.0;
    return before + d * k / (n + 1);
}

}  // namespace

SpikeForm SpikeFormFor(const ChannelCatalogue& cat, const Session& s, const std::string& fileName) {
    const DerivedFlags& f = s.Store.Flags();
    SpikeForm form;
    form.Caption = kProcessFilePrefix + fileName;
    // Salinity and conductivity share one label: the salinity heading unless the file has
    // conductivity without salinity.
    const ChannelInfo& salOrCond = f.HasSalinity || !f.HasConductivity
                                       ? cat.Entry(ChannelEntry::Salinity)
                                       : cat.Entry(ChannelEntry::Conductivity);
    form.Sal.Label = salOrCond.Heading;
    form.Cond.Label = salOrCond.Heading;
    form.Cond.Enabled = false;
    form.Temp.Label = cat.Entry(ChannelEntry::Temperature).Heading;
    form.Ox.Label = kOxygenSaturationLabel;
    form.Opt1.Label = cat.Optional1.Heading;
    form.Opt2.Label = cat.Optional2.Heading;
    form.Svel.Label = cat.Entry(ChannelEntry::SoundVel).Heading;
    form.Depth.Label = cat.Depth.Heading;
    return form;
}

void SetAllValues(SpikeForm& form, bool checked) {
    form.All.Checked = checked;
    for (SpikeCheckBox* box : {&form.Sal, &form.Cond, &form.Temp, &form.Ox, &form.Opt1, &form.Opt2,
                               &form.Svel, &form.Depth})
        box->Checked = checked;
    // The position box can be used only while All is unticked.
    form.Pos.Enabled = !checked;
}

void SetSalinity(SpikeForm& form, bool checked) {
    form.Sal.Checked = checked;
    form.Cond.Checked = checked;
}

int MeasNoOfText(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    // from_chars rejects a leading '+', so a single '+' is skipped; "+-5" keeps its '+' and fails
    // instead of reading -5.
    if (b < e && text[b] == '+' && e - b > 1 && text[b + 1] != '-')
        ++b;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // Empty, partial or overflowing text gives 0: " +12 " gives 12 and "12a" gives 0.
    return ec == std::errc() && end == text.data() + e && b < e ? value : 0;
}

FileResult RemoveSpikesInFile(Session& s, const std::string& base, const SpikeForm& form) {
    MeasStore& st = s.Store;
    // The set is reopened when another base is asked for or nothing is loaded.
    if (st.FileBase != base || !st.Loaded) {
        st.FileBase = base;
        if (FileResult opened = OpenFileSet(s); !opened)
            return opened;
    }

    // Step 3: the range as record indices.
    const int count = st.Count();
    const int first = count > 0 ? st.IndexOfMeasNo(MeasNoOfText(form.FirstText)) : 0;
    const int last = count > 0 ? st.IndexOfMeasNo(MeasNoOfText(form.LastText)) : 0;
    // Indices below 1 are refused, so record first - 1 always exists; an empty store gives 0 for
    // both indices and is refused too.
    if (first < 1 || last < 1 || last < first) {
        s.Ui().Error(kInvalidDataEntered);
        return FileResult::Fail(kInvalidDataEntered);
    }
    const int n = last - first + 1;

    // What is repaired.
    const DerivedFlags& f = st.Flags();
    const bool salinity = form.Selected(form.Sal);
    const bool temperature = form.Selected(form.Temp);
    const bool pressure = form.Selected(form.Depth);
    const bool soundVel = form.Selected(form.Svel);
    // The companion channels are repaired only when the file's flags say it has them.
    const bool oxygen = f.HasOxygen && form.Selected(form.Ox);
    const bool optional =
        f.HasOptionalFile && (form.Selected(form.Opt1) || form.Selected(form.Opt2));
    const bool opt1 = optional && form.Selected(form.Opt1);
    const bool opt2 = optional && form.Selected(form.Opt2);
    const bool positions = f.HasPositions && form.Selected(form.Pos);

    // Step 4: the anchors (-1: empty).
    int before = st.RecordAt(first).Interval != 0 ? -1 : first - 1;
    const int after = last == count - 1 || st.RecordAt(last + 1).Interval != 0 ? before : last + 1;
    if (before < 0)
        before = after;

    // Every file is opened before anything is written.
    InPlaceFile mainFile, oxyFile, optFile, posFile;
    const std::string mainPath = SetFilePath(base, ".VX8");
    if (OpenInPlace(mainFile, mainPath, kMeasRecordSize, static_cast<long>(kHeaderSize)) !=
        OpenOutcome::Opened)
        return FileResult::Fail(ErrnoText(mainPath));
    // A companion that is missing was reported when the set was opened; its
    // channel is then left alone.
    const auto openSide = [&](bool wanted, InPlaceFile& file, const char* ext,
                              std::size_t size) -> std::optional<FileResult> {
        if (!wanted)
            return std::nullopt;
        const std::string path = SetFilePath(base, ext);
        const OpenOutcome o = OpenInPlace(file, path, size, 0);
        if (o == OpenOutcome::Failed)
            return FileResult::Fail(ErrnoText(path));
        return std::nullopt;
    };
    if (auto failed = openSide(oxygen, oxyFile, ".OX2", kOxygenSize))
        return *failed;
    if (auto failed = openSide(opt1 || opt2, optFile, ".OP2", kOptionalSize))
        return *failed;
    if (auto failed = openSide(positions, posFile, ".GP2", kPositionSize))
        return *failed;

    // The anchors' values, from the files.
    const auto readAnchor = [&](int index, Anchor& a) -> bool {
        if (index < 0)
            return true;
        uint8_t buf[kMeasRecordSize];
        if (!mainFile.ReadRecord(index, buf))
            return false;
        const MeasRecord r = DecodeMeasRecord(buf);
        a.Salinity = r.Salinity;
        a.Conductivity = r.Conductivity;
        a.Temperature = r.Temperature;
        a.Pressure = r.Pressure;
        a.SoundVel = r.SoundVel;
        // Companion values are read only from files that are open and hold the record; otherwise
        // the anchor keeps -999.
        if (oxyFile.file && oxyFile.ReadRecord(index, buf))
            a.Oxygen = le::Load<float>(buf);
        if (optFile.file && optFile.ReadRecord(index, buf)) {
            a.Opt1 = le::Load<float>(buf);
            a.Opt2 = le::Load<float>(buf + 4);
        }
        if (posFile.file && posFile.ReadRecord(index, buf)) {
            a.Lat = DefinedPosition(le::Load<double>(buf));
            a.Lon = DefinedPosition(le::Load<double>(buf + 8));
        }
        return true;
    };
    Anchor b, a;
    // The anchors are read from the files and not from the store.
    if (!readAnchor(before, b) || !readAnchor(after, a))
        return FileResult::Fail(mainPath +
                                ": the measurements around the range could not be read.");

    // Step 6: the range, read, rewritten in memory, written back.
    if (!mainFile.ReadRange(first, n) || mainFile.held < n)
        return FileResult::Fail(mainPath + ": the measurements of the range could not be read.");
    for (InPlaceFile* side : {&oxyFile, &optFile, &posFile})
        if (side->file && !side->ReadRange(first, n))
            return FileResult::Fail(ErrnoText(side->path));

    for (int k = 1; k <= n; ++k) {
        uint8_t* bytes = mainFile.range.data() + static_cast<std::size_t>(k - 1) * kMeasRecordSize;
        MeasRecord r = DecodeMeasRecord(bytes);
        if (salinity) {
            // Salinity and conductivity are repaired together.
            r.Salinity = Line(b.Salinity, a.Salinity, k, n);
            r.Conductivity = Line(b.Conductivity, a.Conductivity, k, n);
        }
        if (temperature)
            r.Temperature = Line(b.Temperature, a.Temperature, k, n);
        if (pressure)
            r.Pressure = Line(b.Pressure, a.Pressure, k, n);
        if (soundVel)
            r.SoundVel = Line(b.SoundVel, a.SoundVel, k, n);
        // Only the selected fields are replaced before the record is encoded back into the same
        // bytes.
        EncodeMeasRecord(r, bytes);
        // The oxygen file is open only when oxygen is selected, so held is 0 otherwise.
        if (k <= oxyFile.held)
            le::Store(oxyFile.range.data() + (k - 1) * kOxygenSize,
                      static_cast<float>(Line(b.Oxygen, a.Oxygen, k, n)));
        if (k <= optFile.held) {
            uint8_t* pair = optFile.range.data() + (k - 1) * kOptionalSize;
            // The optional file opens when either channel is chosen, so each half is rewritten
            // only for its own choice.
            if (opt1)
                le::Store(pair, static_cast<float>(Line(b.Opt1, a.Opt1, k, n)));
            if (opt2)
                le::Store(pair + 4, static_cast<float>(Line(b.Opt2, a.Opt2, k, n)));
        }
        if (k <= posFile.held) {
            uint8_t* pos = posFile.range.data() + (k - 1) * kPositionSize;
            le::Store(pos, PositionLine(b.Lat, a.Lat, k, n));
            le::Store(pos + 8, PositionLine(b.Lon, a.Lon, k, n));
        }
    }

    FileResult result;
    // Every open file is written and closed even after a failure, and only the first failure is
    // returned.
    for (InPlaceFile* file : {&mainFile, &oxyFile, &optFile, &posFile}) {
        if (!file->file)
            continue;
        const bool written = file->WriteRange(first);
        // The error text is taken before Close, which can change the error state; a write error
        // comes before a close error of the same file.
        const std::string error = written ? std::string() : ErrnoText(file->path);
        const bool closed = file->Close();
        if (result && !written)
            result = FileResult::Fail(error);
        else if (result && !closed)
            result = FileResult::Fail(ErrnoText(file->path));
    }
    return result;
}

CommandResult RemoveSpikesCommand(Session& s, ChannelCatalogue& cat,
                                  const std::function<bool(SpikeForm&)>& showDialog) {
    // Step 1: the displayed file is closed; the views show no file.
    const std::string folder = FolderOf(s.Store.FileBase);
    const auto closeAll = [&] {
        CloseFile(s);
        cat.SelectEntries(s);
    };
    closeAll();

    const auto chosen = s.Ui().AskOpenFileName(kSelectFileTitle, kMeasurementFilter, folder);
    if (!chosen || chosen->empty())
        return CommandResult::Cancelled;
    const std::string base = BaseOfFileName(*chosen);
    // A chosen file whose set has no main record file counts as a cancel.
    if (!FileExists(SetFilePath(base, ".VX8")))
        return CommandResult::Cancelled;

    s.Store.FileBase = base;
    if (FileResult opened = OpenFileSet(s); !opened) {
        // An error that opening already showed is not shown again.
        if (!opened.shown)
            s.Ui().Error(opened.error);
        closeAll();
        return CommandResult::Failed;
    }
    // The flags and headings must be loaded before SpikeFormFor reads them.
    LoadOptionalHeadings(cat, s, base);  // the channel flags and headings of this file

    // Step 2: the dialog.
    SpikeForm form = SpikeFormFor(cat, s, *chosen);
    // A missing dialog callback counts as a cancel.
    if (!showDialog || !showDialog(form)) {
        closeAll();
        return CommandResult::Cancelled;
    }
    const FileResult applied = RemoveSpikesInFile(s, base, form);
    closeAll();  // the file is not reopened
    if (!applied) {
        // RemoveSpikesInFile has already shown this error, so the command ends as cancelled and
        // not as failed.
        if (applied.error == kInvalidDataEntered)
            return CommandResult::Cancelled;  // its box was shown
        s.Ui().Error(applied.error);
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

}  // namespace vx
