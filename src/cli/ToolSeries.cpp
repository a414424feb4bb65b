/*
 * Provides shared helpers for the commands: whole-text number parsing, the FILE:SERIES argument,
 * reading the user's settings file without writing to it, and opening one series of a file set.
 * OpenToolSeries chains OpenFileArgument, a check for measurements and the series range, then the
 * selection and the computations that depend on it. Each failure prints one "vx800 COMMAND:"
 * message and returns 1.
 */
#include "cli/ToolSeries.h"

#include <charconv>

#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/SessionSettingsIo.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"

namespace vx::cli {

bool ParseInteger(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    // from_chars takes an optional '-' but no '+' or blanks, and the whole text must be consumed.
    // "12" passes; "12x", "" and " 12" fail, and a value out of int range fails too.
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

std::optional<FileSeriesArgument> ParseFileSeries(const std::string& text) {
    // Splits at the last colon, so "C:\data\x:3" gives file "C:\data\x" and series 3. A colon at
    // position 0 would leave an empty file name and is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    const std::optional<int> series = WholeNumberIn(text.substr(colon + 1), 1, 1000000);
    if (!series)
        return std::nullopt;
    return FileSeriesArgument{text.substr(0, colon), *series};
}

std::optional<int> WholeNumberIn(const std::string& text, int low, int high) {
    // More than nine digits is refused before any arithmetic, so v stays at most 999999999 and
    // cannot overflow an int.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v < low || v > high ? std::nullopt : std::optional<int>(v);
}

AppSettings UserAppSettings() {
    const std::string path = DefaultUserSettingsPath();
    return FileExists(path) ? ReadAppSettings(FileSettingsStore(path)) : AppSettings{};
}

AppSettings ApplyUserSettings(Session& s) {
    const std::string path = DefaultUserSettingsPath();
    if (!FileExists(path))
        return AppSettings{};
    FileSettingsStore store(path);
    AppSettings app = ReadAppSettings(store);
    ApplyAppSettings(app, s);
    ConnectSelectionSettings(s, store);
    // The tool changes no setting: nothing may write to the store later.
    s.OnMaskShallowChanged = nullptr;
    store.DiscardPendingChanges();
    return app;
}

int OpenFileArgument(Session& s, const char* command, const std::string& file, std::FILE* err) {
    s.Store.FileBase = BaseOfFileName(file);
    const std::string name = SetFilePath(s.Store.FileBase, ".VX8");
    if (!FileExists(name)) {
        // When the argument equals its base name, the built .VX8 name is reported; otherwise the
        // argument is shown as typed.
        const std::string given = s.Store.FileBase == file ? name : file;
        std::fprintf(err, "vx800 %s: %s: no such file\n", command, given.c_str());
        return 1;
    }
    const FileResult r = OpenFileSet(s);
    // Success returns 0. A failure with shown set returns 1 without a second message here.
    if (r || r.shown)
        return r ? 0 : 1;
    // The reason names the file in most cases, but not in all.
    if (r.error.find(FileNameOnly(s.Store.FileBase)) == std::string::npos)
        std::fprintf(err, "vx800 %s: %s: %s\n", command, name.c_str(), r.error.c_str());
    else
        std::fprintf(err, "vx800 %s: %s\n", command, r.error.c_str());
    return 1;
}

int OpenToolSeries(Session& s, ChannelCatalogue& cat, const char* command, const std::string& file,
                   int series, bool upCast, std::FILE* err) {
    if (const int status = OpenFileArgument(s, command, file, err))
        return status;
    const std::string name = SetFilePath(s.Store.FileBase, ".VX8");
    if (!s.Store.Loaded || s.Store.Count() == 0) {
        std::fprintf(err, "vx800 %s: %s: the file holds no measurements.\n", command, name.c_str());
        return 1;
    }
    // Series are numbered from 1 to RefCount; a 0 or negative --series also ends here.
    if (series < 1 || series > s.Store.RefCount) {
        std::fprintf(err, "vx800 %s: %s has no series %d (it has %d)\n", command, name.c_str(),
                     series, s.Store.RefCount);
        return 1;
    }
    LoadOptionalHeadings(cat, s, s.Store.FileBase);
    // The depths and statistics are computed after the whole series and its cast direction are
    // selected, so they describe the chosen cast.
    SelectWholeSeries(s, series);
    s.Sel.UpCast = upCast;
    RecomputeProfileDepths(s);
    ComputeSelectionStats(s);
    return 0;
}

}  // namespace vx::cli
