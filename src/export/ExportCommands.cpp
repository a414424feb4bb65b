/*
 * Writes measurement lists to text files in two ways. The interactive export writes the whole
 * store, the selection, or one file per series. The bulk export turns every .VX8 set in a
 * directory into a .txt file, driven by a parsed command line. Both end in WriteList with
 * ListOptions built from the user's choices. The interactive path puts the selection and current
 * series back through SelectionKeeper, while the bulk path silences prompts through Quiet and
 * restores the prompter and progress when it finishes. RunCommandLineExport runs
 * ParseExportCommandLine, then BulkExport, then CloseFile.
 */
#include "export/ExportCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "data/FileNames.h"
#include "data/StoreOps.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string t) {
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// The error_code overload makes a missing or unreadable path return false instead of throwing.
bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Saved and put back around commands that walk the series.
struct SelectionKeeper {
    Session& s;
    Selection saved;
    int series;
    explicit SelectionKeeper(Session& session)
        : s(session), saved(session.Sel), series(session.Store.CurrentSeries) {}
    // Runs on every return from ExportListCommand, including the Cancelled and Failed returns
    // inside the per-series loop, so the caller always gets back its own selection.
    ~SelectionKeeper() {
        s.Sel = saved;
        s.Store.CurrentSeries = series;
    }
};

}  // namespace

ExportChoices DefaultExportChoices(const Session& s) {
    ExportChoices c;
    c.IncludeGps = s.Settings.GpsDisplay;
    return c;
}

ExportDialogState ExportDialogFor(const Session& s, const ExportChoices& c) {
    ExportDialogState d;
    // GPS columns are offered only when the series has a start position and the MS-DOS format is
    // off.
    d.GpsEnabled = s.Store.SeriesHasStartPos() && !c.Msdos;
    d.GpsChecked = d.GpsEnabled && c.IncludeGps;
    d.UDEnabled = c.Contents != ExportContents::AllInOneFile;
    return d;
}

// Only a dot after the last slash counts as an extension. For example, "d/out.txt" with k = 3
// becomes "d/out_Ser03.txt", and "d.v2/out" becomes "d.v2/out_Ser03". %02d only pads, so k = 123
// gives "_Ser123".
std::string SeriesFileName(const std::string& file, int k) {
    // The number goes before the extension, however long that is.
    const std::size_t slash = file.find_last_of('/');
    const std::size_t dot = file.find_last_of('.');
    const std::size_t cut =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : file.size();
    char number[16];
    std::snprintf(number, sizeof number, "_Ser%02d", k);
    return file.substr(0, cut) + number + file.substr(cut);
}

CommandResult ExportListCommand(Session& s, const ChannelCatalogue& cat, const ExportChoices& c,
                                const ExportFormat& f, const std::vector<SeriesQc>* hideBy) {
    MeasStore& st = s.Store;
    if (!st.Loaded) {
        s.Ui().Information(kNoFileOpened);
        return CommandResult::Cancelled;
    }
    auto chosen = s.Ui().AskSaveFileName("Export to file", kExportFilter, st.FileBase);
    if (!chosen || chosen->empty())
        return CommandResult::Cancelled;
    std::string file = *chosen;
    // An extension is added only when the name part has no dot at all.
    if (FileNameOnly(file).find('.') == std::string::npos)
        file += c.Msdos ? ".prn" : ".txt";

    const ExportDialogState dialog = ExportDialogFor(s, c);
    ListOptions o;
    o.Msdos = c.Msdos;
    o.Separator = c.Separator;
    o.IncludeGps = dialog.GpsChecked;
    o.WithUD = dialog.UDEnabled && c.WithUD;
    o.HideFlagged = hideBy != nullptr;
    o.Qc = hideBy;
    SelectionKeeper keep(s);

    // Every target name is checked before anything is written, so a single question covers all the
    // series files.
    if (c.Contents == ExportContents::SeparateSeries) {
        bool anyExists = false;
        for (int k = 1; k <= st.RefCount; ++k)
            anyExists |= FileExists(SeriesFileName(file, k));
        if (anyExists &&
            !s.Ui().AskYesNo("Overwrite existing export files?", BoxKind::Warning, true))
            return CommandResult::Cancelled;
        for (int k = 1; k <= st.RefCount; ++k) {
            SelectWholeSeries(s, k);
            ComputeSelectionStats(s);
            const int firstNo = st.Ref(k).StartMeasNo;
            o.Series = k;
            o.First = firstNo;
            // max(..., 1) makes an empty series still span one record, starting at its first
            // measurement number.
            o.Last = firstNo + std::max(SeriesCount(s, k), 1) - 1;
            // The first write error stops the loop, and the files already written stay on disk.
            if (FileResult r = WriteList(s, cat, SeriesFileName(file, k), o, f); !r) {
                s.Ui().Error(r.error);
                return CommandResult::Failed;
            }
        }
        return CommandResult::Done;
    }

    if (FileExists(file) &&
        !s.Ui().AskYesNo(file + "\rThis file already exists.\rDo you want to replace it?",
                         BoxKind::Warning, true))
        return CommandResult::Cancelled;
    if (c.Contents == ExportContents::Selected) {
        o.Series = st.CurrentSeries;
        o.First = s.Sel.SelFirstNo;
        o.Last = s.Sel.SelFirstNo + std::max(s.Sel.SelCount, 1) - 1;
    } else {
        // Any choice other than Selected writes the whole store with Series -1 and no UD columns.
        o.Series = -1;
        o.First = 0;
        o.Last = st.Count() - 1;
        o.WithUD = false;
    }
    if (FileResult r = WriteList(s, cat, file, o, f); !r) {
        s.Ui().Error(r.error);
        return CommandResult::Failed;
    }
    return CommandResult::Done;
}

// Files that were skipped, unreadable or failed are subtracted from Found. For example, with Found
// 10, Existing 3, Unreadable 1 and one failure, the report shows 5 exported without overwrite and
// 8 with it.
std::string BulkReport::Text() const {
    std::string t;
    if (Overwrite) {
        t = "Files exported: " +
            std::to_string(Found - Unreadable - static_cast<int>(Failed.size())) +
            "\r\nFiles overwritten: " + std::to_string(Existing);
    } else {
        t = "Files found: " + std::to_string(Found) +
            "\r\nFiles skipped: " + std::to_string(Existing) + "\r\nFiles exported: " +
            std::to_string(Found - Existing - Unreadable - static_cast<int>(Failed.size()));
    }
    if (Unreadable > 0)
        t += "\r\nUnreadable files: " + std::to_string(Unreadable);
    // A file that could not be written is never counted as exported.
    for (const std::string& why : Failed)
        t += "\r\nNot written: " + why;
    return t;
}

BulkReport BulkExport(Session& s, ChannelCatalogue& cat, const std::string& fromPath,
                      const std::string& toPath, bool overwrite, const ExportFormat& f) {
    BulkReport report;
    report.Overwrite = overwrite;
    std::vector<std::string> names;
    std::error_code ec;
    // The directory is read completely before any set is opened. An iteration error simply ends
    // the list with the names gathered so far.
    for (fs::directory_iterator it(fromPath, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Sets copied from media that ignore case may be spelt any way.
        if (name.size() > 4 && SameNameIgnoringCase(name.substr(name.size() - 4), ".VX8") &&
            !it->is_directory(ec))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());  // the same order on every machine
    // Failures are counted, never shown: loading runs silent, and the
    // prompter and progress are put back however the run ends.
    struct Quiet {
        Session& s;
        Prompter& loud;
        SilentPrompter silent;
        // silent is declared before the constructor body hands it to the session, and the
        // destructor puts loud back before silent is destroyed.
        explicit Quiet(Session& session) : s(session), loud(session.Ui()) { s.SetPrompter(silent); }
        ~Quiet() {
            s.SetPrompter(loud);
            s.Work().Finish();
        }
    } quiet(s);
    Progress& work = s.Work();
    work.Start("Export", static_cast<long long>(names.size()));
    for (const std::string& name : names) {
        ++report.Found;
        work.Step(report.Found);
        s.Log().Line(std::to_string(report.Found) + ": " + name);
        const std::string stem = name.substr(0, name.size() - 4);
        const std::string target = WithSlash(toPath) + stem + ".txt";
        // Existing files are counted even when they will be overwritten, since Text reports them
        // as "overwritten".
        const bool exists = FileExists(target);
        if (exists)
            ++report.Existing;
        if (exists && !overwrite)
            continue;
        // OpenFileSet reads the set named by FileBase, which is the source path without its
        // ".VX8".
        s.Store.FileBase = WithSlash(fromPath) + stem;
        const FileResult opened = OpenFileSet(s);
        if (!opened || !s.Store.Loaded) {
            ++report.Unreadable;
            continue;
        }
        LoadOptionalHeadings(cat, s, s.Store.FileBase);
        s.Store.CurrentSeries = 1;
        // Keeps SelSeries, MaskShallow and MinDepth from the previous selection and zeroes the
        // rest, so nothing from the last set carries over.
        s.Sel = Selection{s.Sel.SelSeries, 0, 0, 0, 0, 0, false, 0, s.Sel.MaskShallow,
                          s.Sel.MinDepth,  {}};
        if (s.Store.RefCount > 0)
            SelectWholeSeries(s, 1);
        RecomputeProfileDepths(s);
        ComputeSelectionStats(s);
        // Only Last is set here; every other option keeps its default, unlike the interactive
        // export.
        ListOptions o;
        o.Last = s.Store.Count() - 1;
        // A write failure is recorded and the loop goes on with the next file.
        if (FileResult r = WriteList(s, cat, target, o, f); !r)
            report.Failed.push_back(r.error);
    }
    return report;
}

ExportCommandLine ParseExportCommandLine(const std::vector<std::string>& args) {
    ExportCommandLine c;
    bool haveFrom = false, haveTo = false;
    for (const std::string& a : args) {
        // "/overwrite" style switches; an absolute path (a further "/", or
        // something that exists) is a path.
        const bool isSwitch =
            !a.empty() && a[0] == '/' && a.find('/', 1) == std::string::npos && !FileExists(a);
        if (isSwitch) {
            if (Lower(a) == "/overwrite")
                c.Overwrite = true;
            continue;  // other switches are ignored
        }
        // Arguments before the first existing directory are skipped. The argument after it becomes
        // the target, whether or not it exists, and any further arguments are ignored.
        if (!haveFrom) {
            if (IsDirectory(a)) {
                c.FromPath = WithSlash(a);
                haveFrom = true;
            }
        } else if (!haveTo) {
            c.ToPath = WithSlash(a);
            haveTo = true;
        }
    }
    c.Valid = haveFrom;
    if (c.Valid && !haveTo)
        c.ToPath = c.FromPath;
    return c;
}

std::string ExportQuestion(const ExportCommandLine& c) {
    return "Export all .VX8 files in directory to .TXT\r\nFrom: " + c.FromPath +
           "\r\nTo: " + c.ToPath + "\r\nOverwrite old .TXT: " + (c.Overwrite ? "yes" : "no");
}

bool RunCommandLineExport(Session& s, ChannelCatalogue& cat, const std::vector<std::string>& args,
                          const ExportFormat& f) {
    const ExportCommandLine c = ParseExportCommandLine(args);
    if (!c.Valid) {
        s.Ui().Error(kExportUsage);
        return false;
    }
    if (!s.Ui().AskOkCancel(ExportQuestion(c)))
        return false;
    std::error_code ec;
    // The error is ignored because the IsDirectory test that follows covers both a failed creation
    // and a directory that already existed.
    fs::create_directories(c.ToPath, ec);
    if (!IsDirectory(c.ToPath)) {
        s.Ui().Error("Unable to create directory: " + c.ToPath + "\r\nNo files exported.");
        return false;
    }
    const BulkReport report = BulkExport(s, cat, c.FromPath, c.ToPath, c.Overwrite, f);
    CloseFile(s);
    cat.SelectEntries(s);
    s.Ui().Information(report.Text());
    // Unreadable sets do not make the result false; only files that could not be written do.
    return report.Failed.empty();
}

}  // namespace vx
