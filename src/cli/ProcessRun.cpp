/*
 * Runs one input set through a recipe. ProcessInput hashes every file of the set, builds the
 * provenance, and returns Skipped when every planned output's sidecar still matches. Otherwise it
 * opens the set into its own Session, rejects a main file that is cut short, tares pressures, and
 * runs the quality tests and optional binning. It then writes each output from PlannedOutputs in
 * turn, each followed by its sidecar. Several calls may run at once on different threads; the only
 * state they share in this file is netcdfLock, held around each NetCDF write.
 */
#include "cli/ProcessRun.h"

#include <cmath>
#include <mutex>

#include "cli/ProcessProvenance.h"
#include "cli/Sha256.h"
#include "cli/TableText.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/Interfaces.h"
#include "data/Records.h"
#include "data/SessionSettingsIo.h"
#include "export/ListExport.h"
#include "export/ProfileFile.h"
#include "export/ProfileFormats.h"
#include "opendata/NetcdfExport.h"
#include "opendata/OdvExport.h"
#include "processing/BinnedSet.h"
#include "processing/QcBatch.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesPosition.h"
#include "seawater/SeriesEquations.h"
#include "seawater/StandardTables.h"

namespace vx::cli {
namespace {

// The netCDF library is not safe to call from two threads at once.
std::mutex netcdfLock;

// Indexed by the recipe's TableKind: 0 standard depths, 1 standard temperatures, 2 sectioned.
constexpr int kTableKinds[] = {kStdDepthTable, kStdTempTable, kSectionedTable};

std::string SvpName(const Recipe& r, const std::string& name) {
    return name + "_svp" + ProfileFormatOf(r.Outputs.SvpFormat).Extension;
}

AppSettings SettingsOf(const Recipe& r) {
    AppSettings a;
    // A recipe Density of 0 turns the flag on; any other value turns it off.
    a.Density = r.Settings.Density == 0;
    a.DepthType = r.Settings.Depth;
    a.OxUnit = r.Settings.Oxygen;
    a.TurbUnit = r.Settings.Turbidity;
    return a;
}

// Selects the whole series only when the store holds series references. Depths and statistics are
// recomputed in either case.
void SelectSeries(Session& s, int k) {
    if (s.Store.RefCount > 0)
        SelectWholeSeries(s, k);
    RecomputeProfileDepths(s);
    ComputeSelectionStats(s);
}

// The flags of the records the outputs are made of, when the recipe asks for them.
const std::vector<SeriesQc>* FlagsToWrite(const Recipe& r, const std::vector<SeriesQc>& flags) {
    // Null when QC is off or the recipe does not ask for flags. Callers set QcFlags from whether
    // this pointer is null.
    return r.Qc.Enabled && r.Qc.Flags ? &flags : nullptr;
}

// The quality step in words, for the NetCDF file.
std::string QcWords(const Recipe& r, const QcConfig& used) {
    static const char* const drops[] = {
        "no value left out", "values flagged fail made missing before binning",
        "values flagged suspect or fail made missing before binning"};
    return std::string(
               "QARTOD-style tests (gross range, spike, rate of change, flat line, "
               "density inversion, pressure in the down-cast) on every sample, thresholds ") +
           QcConfigJson(used) + "; " + drops[std::clamp(r.Qc.Drop, 0, 2)] +
           (r.Bin.Enabled ? "; a bin's flag is the worst of the samples averaged into it" : "");
}

std::string ListBytes(Session& s, const ChannelCatalogue& cat, const Recipe& r,
                      const std::vector<SeriesQc>& flags) {
    SelectSeries(s, 1);
    ListOptions o;
    o.Teos10 = r.Teos10;
    o.Qc = FlagsToWrite(r, flags);
    o.QcFlags = o.Qc != nullptr;
    // Last is the final record index, so the list covers every record.
    o.Last = s.Store.Count() - 1;
    ExportFormat f;
    f.DateTimeStyle = 1;  // dd.mm.yyyy hh:mm:ss, whatever the machine's locale
    return ListText(s, cat, o, f);
}

std::string TablesBytes(Session& s, const ChannelCatalogue& cat, const Recipe& r,
                        const AppSettings& a) {
    std::string out;
    // A store without series references still gives one table block.
    const int series = std::max(1, s.Store.RefCount);
    for (int k = 1; k <= series; ++k) {
        SelectSeries(s, k);
        const TableSettings ts = TableSettingsOf(a);
        StandardTables tables;
        tables.Build(s, ts);
        ViewState view;
        view.TableKind = kTableKinds[r.Outputs.TableKind];
        view.AvgInStdDepthSect = a.AvgInStdDepthSect;
        view.MultiPass = a.MultiPassShown;
        view.Teos10Columns = r.Teos10;
        TableRows rows(s, cat, tables, ts);
        rows.Rebuild(view);
        // Each block is headed "Series k", with a blank line before every block after the first.
        out += (k > 1 ? "\n" : "") + std::string("Series ") + std::to_string(k) + "\n" +
               TableText(rows);
    }
    return out;
}

std::optional<std::string> SvpBytes(Session& s, const ChannelCatalogue& cat, const Recipe& r,
                                    const AppSettings& a, TDateTime now, std::string& error) {
    SelectSeries(s, 1);
    const DerivedFlags& f = s.Store.Flags();
    // Air-pressure and pressure-only sets fail this output with the given message.
    if (f.IsAirPressure || f.PressureOnly) {
        error = "No sound velocity data in file!";
        return std::nullopt;
    }
    ProfileOptions p;
    p.Format = r.Outputs.SvpFormat;
    p.VxHeading = a.VxHeading;
    p.Averages = a.Average;
    // Both times get the same fixed value, so the sentences do not depend on the wall clock.
    p.Sentence.LocalNow = now;
    p.Sentence.UtcNow = now;
    // The position is set only when the series start has one.
    if (const std::optional<GeoPosition> at = SeriesStartPosition(s)) {
        p.Asvp.Lat = at->Lat;
        p.Asvp.Lon = at->Lon;
    }
    const std::vector<ProfilePoint> points = ProfilePointsOf(s, p.Format, ProfileContent::Cast);
    return Concatenated(ProfileOutput(s, cat, p, points));
}

// The time a sentence format writes: the given one, else the first series'
// start, so that the same input gives the same bytes.
TDateTime FixedNow(const Session& s, const std::optional<TDateTime>& now) {
    if (now)
        return *now;
    // Uses the first record whose time is above 1; smaller values are passed over. If no record
    // has one, 0 is used.
    for (int i = 0; i < s.Store.Count(); ++i)
        if (const std::optional<TDateTime> t = s.Store.DateTimeOf(i); t && *t > 1)
            return *t;
    return 0;
}

// The provenance line goes last among the comment lines at the top, so the
// file still starts as ODV writes it.
std::string WithOdvProvenance(std::string text, const std::string& provenance) {
    std::size_t at = 0;
    // Walks past each leading line that starts with // and ends in a newline. For "//a\n//b\nrest"
    // the provenance line goes in before "rest". An empty text, or one without such lines, gets it
    // at the start.
    while (text.compare(at, 2, "//") == 0 && text.find('\n', at) != std::string::npos)
        at = text.find('\n', at) + 1;
    return text.insert(at, OdvProvenanceLine(provenance));
}

}  // namespace

// The order and names are fixed: list, tables, NetCDF, ODV, sound velocity profile. ProcessInput
// writes the outputs in this order and checks this same set for being up to date.
std::vector<PlannedOutput> PlannedOutputs(const Recipe& r, const std::string& name) {
    std::vector<PlannedOutput> out;
    if (r.Outputs.List)
        out.push_back({OutputKind::List, name + ".txt"});
    if (r.Outputs.Tables)
        out.push_back({OutputKind::Tables, name + "_tables.txt"});
    if (r.Outputs.Netcdf)
        out.push_back({OutputKind::Netcdf, name + ".nc"});
    if (r.Outputs.Odv)
        out.push_back({OutputKind::Odv, name + "_odv.txt"});
    if (r.Outputs.Svp)
        out.push_back({OutputKind::Svp, SvpName(r, name)});
    return out;
}

// Returns Skipped, Done, or Failed with a reason. A failure partway leaves the outputs already
// written in place, each with its sidecar.
InputOutcome ProcessInput(const ProcessContext& c, const std::string& input) {
    InputOutcome result;
    const std::string base = BaseOfFileName(input);
    result.Name = FileNameOnly(base);
    const Recipe& r = c.Steps;
    const auto fail = [&result](std::string why) {
        result.State = InputState::Failed;
        result.Reason = std::move(why);
        return result;
    };

    std::vector<InputFile> files;
    // Any set file whose digest cannot be taken fails the whole input.
    for (const std::string& path : SetFiles(base)) {
        const std::optional<std::string> sha = FileSha256Hex(path);
        if (!sha)
            return fail(ErrnoText(path));
        files.push_back({FileNameOnly(path), *sha});
    }
    if (files.empty())
        return fail(input + ": no such file");
    const std::string provenance = ProvenanceJson(c.RecipeSha256, files, r, c.Now);
    const std::vector<PlannedOutput> outputs = PlannedOutputs(r, result.Name);
    const auto pathOf = [&c](const std::string& name) { return c.OutDir + "/" + name; };
    if (!c.Force) {
        // Skipping needs every planned output to be current. A recipe that plans no outputs
        // therefore leaves the input skipped.
        bool all = true;
        for (const PlannedOutput& out : outputs)
            all = all && UpToDate(pathOf(out.Name), provenance);
        if (all) {
            result.State = InputState::Skipped;
            return result;
        }
    }

    SilentPrompter prompter;
    NullTrace trace;
    SystemClock clock;
    // Each input gets a fresh Session, with a silent prompter and no trace, built only on this
    // call's stack.
    Session s(prompter, trace, clock);
    const AppSettings settings = SettingsOf(r);
    ApplyAppSettings(settings, s);
    s.Store.FileBase = base;
    if (const FileResult opened = OpenFileSet(s); !opened)
        return fail(opened.error.empty() ? input + ": cannot be read" : opened.error);
    // The reader takes the whole measurements of a file cut short; a batch
    // run reports the set as damaged rather than process part of it.
    const std::string main = SetFilePath(base, ".VX8");
    // Example: a main file of the header plus two records plus 5 bytes leaves a remainder of 5 and
    // fails. A file shorter than the header is left to the checks below.
    if (const std::optional<std::uint64_t> size = FileSizeOf(main);
        size && *size >= kHeaderSize && (*size - kHeaderSize) % kMeasRecordSize != 0)
        return fail(main + ": the file is cut short (" +
                    std::to_string((*size - kHeaderSize) % kMeasRecordSize) +
                    " bytes of a measurement at its end)");
    if (!s.Store.Loaded || s.Store.Count() == 0)
        return fail(input + ": the file holds no measurements.");
    ChannelCatalogue cat;
    LoadOptionalHeadings(cat, s, base);

    // Mode 1 selects AirBefore, mode 2 Fixed with the recipe's Offset, and any other value None.
    TareMode tare = r.Tare.Mode == 1   ? TareMode::AirBefore
                    : r.Tare.Mode == 2 ? TareMode::Fixed
                                       : TareMode::None;
    TarePressures(s, r.Casts, tare, r.Tare.Offset, result.Notes);
    // The boundaries the user moved, for the quality step and the bins.
    const CastFile stored = ReadCastFile(base);
    // The flags of the records of *w below.
    std::vector<SeriesQc> flags;
    // Drop and thresholds matter only when QC is enabled; otherwise no value is made missing.
    const QcDrop drop = r.Qc.Enabled ? static_cast<QcDrop>(r.Qc.Drop) : QcDrop::None;
    QcConfig qcUsed = r.Qc.Config;
    if (r.Qc.Enabled) {
        const QcFile kept = ReadQcFile(base);
        // With Thresholds set to 1, the thresholds saved with the set replace the recipe's, when
        // the set has any. qcUsed is what QcWords later reports.
        if (r.Qc.Thresholds == 1 && kept.Thresholds)
            qcUsed = *kept.Thresholds;
        std::string error;
        if (!TestEverySeries(s, qcUsed, kept, stored, r.Casts, flags, error))
            return fail(input + ": " + error);
        DropFlaggedValues(s, flags, drop);
    }
    Session binned;
    BinnedSet bins;
    Session* w = &s;
    // Binning replaces the working session: from here on, w and flags describe binned rows. bins
    // carries the processing text and row counts that NetCDF writes; when binning is off they stay
    // at their defaults.
    if (r.Bin.Enabled) {
        std::string error;
        if (!BinEverySeries(s, stored, r.Casts, r.Bin.Bin, r.Bin.Levels,
                            r.Bin.Interp == 0 ? Interpolation::Linear : Interpolation::Pchip,
                            binned, bins, error))
            return fail(input + ": " + error);
        result.Notes.insert(result.Notes.end(), bins.Notes.begin(), bins.Notes.end());
        w = &binned;
        flags = QcOfBinnedRows(binned, bins, flags, drop);
    }

    // The NetCDF history names the recipe by its digest and names only the main file, without its
    // folder.
    std::string history = "process --recipe sha256:" + c.RecipeSha256;
    if (c.Now)
        history += " --now " + IsoTime(*c.Now);
    history += " " + files.front().Name;
    for (const PlannedOutput& out : outputs) {
        const std::string& name = out.Name;
        // A stop request is honoured between outputs; the next output and its sidecar are not
        // begun.
        if (c.Stopped && c.Stopped())
            return fail("stopped before " + name);
        const std::string path = pathOf(name);
        // The bytes of a text output, hashed as written; NetCDF is hashed
        // from its file.
        std::optional<std::string> bytes;
        std::string error;
        switch (out.Kind) {
            case OutputKind::List:
                bytes = ListBytes(*w, cat, r, flags);
                break;
            case OutputKind::Tables:
                bytes = TablesBytes(*w, cat, r, settings);
                break;
            case OutputKind::Odv: {
                OdvOptions o;
                o.Teos10 = r.Teos10;
                o.Qc = FlagsToWrite(r, flags);
                o.QcFlags = o.Qc != nullptr;
                bytes = WithOdvProvenance(OdvText(*w, cat, o), provenance);
                break;
            }
            case OutputKind::Svp:
                // The sentence time comes from --now or from the first record, never from the
                // clock, so reruns match.
                bytes = SvpBytes(*w, cat, r, settings, FixedNow(*w, c.Now), error);
                if (!bytes)
                    return fail(error);
                break;
            case OutputKind::Netcdf:
                break;
        }
        FileResult written;
        if (out.Kind == OutputKind::Netcdf) {
            NetcdfOptions o;
            o.Teos10 = r.Teos10;
            o.Qc = FlagsToWrite(r, flags);
            o.QcFlags = o.Qc != nullptr;
            // Without --now no creation time is stored, so the file's bytes repeat from run to
            // run.
            o.WithoutCreatedTime = !c.Now;
            if (c.Now)
                o.CreatedUnix = std::round((*c.Now - 25569.0) * 86400.0);
            o.Processing = bins.Processing;
            o.RowCounts = bins.RowCounts;
            o.HistoryCommand = history;
            o.Source = files.front().Name + " (SHA-256 " + files.front().Sha256 + ")";
            std::string inputs;
            for (const InputFile& f : files)
                inputs += (inputs.empty() ? "" : " ") + f.Name + ":" + f.Sha256;
            o.Attributes = {{"vx800_version", ProgramVersion()},
                            {"recipe_sha256", c.RecipeSha256},
                            {"input_sha256", inputs},
                            {"provenance", provenance}};
            if (r.Qc.Enabled)
                o.Attributes.push_back({"quality_control", QcWords(r, qcUsed)});
            // The lock covers only the write, so other inputs keep computing meanwhile.
            const std::lock_guard<std::mutex> hold(netcdfLock);
            written = WriteNetcdf(*w, cat, path, o);
        } else {
            written = WriteExportFile(path, *bytes);
        }
        if (!written)
            return fail(written.error);
        // Text outputs are hashed from the bytes just written; NetCDF has no bytes in memory and
        // is read back from disk.
        const std::optional<std::string> sha = bytes ? Sha256Hex(*bytes) : FileSha256Hex(path);
        if (!sha)
            return fail(ErrnoText(path));
        // The sidecar is written only after its output succeeds, and it carries that output's new
        // digest.
        if (const FileResult side =
                WriteExportFile(path + ".prov.json", SidecarText(provenance, name, *sha));
            !side)
            return fail(side.error);
    }
    result.State = InputState::Done;
    return result;
}

}  // namespace vx::cli
