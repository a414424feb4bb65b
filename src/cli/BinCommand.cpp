/*
 * Implements the bin command. It parses FILE, the shared cast options and the binning options,
 * then opens the file set and cuts the chosen cast part of the first selected series. That part is
 * averaged into bins, optionally interpolated to standard levels, and written in the format picked
 * by the extension of the output name. BinArgs carries the parsed values from Parse to RunBin.
 * KindOf is used both to check the output name and to choose the writer, so the two cannot
 * disagree. Faults in reading or writing end with 1, command-line faults with 2.
 */
#include "cli/BinCommand.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include "cli/CastArgs.h"
#include "cli/Choices.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "opendata/NetcdfExport.h"
#include "processing/BinnedCsv.h"

namespace vx::cli {
namespace {

constexpr const char* kUsage =
    "usage: vx800 bin FILE --out OUT [--series N] [--cast down|up] [--size S]\n"
    "                 [--by pressure|depth] [--levels L,L,... [--interp linear|pchip]]\n"
    "Averages the down-cast (or the up-cast) of a series of the file set FILE (FILE.VX8\n"
    "or its base name), without its loops, into bins centred on whole multiples of the\n"
    "size: each bin the mean of every recorded channel over the measurements inside it,\n"
    "and their count; empty bins are left out, nothing lies above the first or below the\n"
    "last measurement. Derived channels (density, depth, oxygen concentration) are\n"
    "computed from a bin's averaged salinity, temperature and pressure. The cast parts\n"
    "are those of vx800 casts (with the boundaries kept in FILE.CST).\n"
    "  --out OUT           OUT.csv: a header line (pressure or depth, count, then the\n"
    "                      list's short headings) and a line per bin, Windows-1252, CR LF;\n"
    "                      OUT.nc: NetCDF after the CF conventions, as vx800 netcdf writes\n"
    "                      it, with the measurements averaged per row as sample_count;\n"
    "                      OUT.VX8: a new file set with a measurement per bin\n"
    "  --cast down|up      the part binned (default down)\n"
    "  --size S            the bin size, dbar or m (default 1)\n"
    "  --by pressure|depth pressure bins (default) or depth bins in metres (the depth\n"
    "                      choice of the settings, UNESCO depths when it is pressure)\n"
    "  --levels L,L,...    the bins interpolated to these standard levels (pressures or\n"
    "                      depths as the bins are), each within the bins; the CSV then has\n"
    "                      \"interpolation\" in place of \"count\" and its method on each line\n"
    "  --interp M          linear (default) or pchip (monotone piecewise cubic)\n";

// interp stays empty unless --interp was given, which lets Parse refuse --interp without --levels.
struct BinArgs {
    CastArgs cast;
    std::string out;
    BinOptions bin;
    std::vector<double> levels;
    std::optional<Interpolation> interp;
};

// Accepts only text that is, as a whole, one finite number: "1.5" passes, while "1.5x", "", "inf"
// and "nan" fail, because the parse must reach the end and the result must be finite.
bool ParseNumber(const std::string& text, double& v) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size() &&
           std::isfinite(v);
}

// Splits at commas and parses every piece, so an empty piece fails: "0,,10" and "0,10," are
// refused, and so is empty text. For "0,10" the pieces are "0" and then "10" (the find gives npos,
// clamped to 4); start then becomes 5 and the loop ends. Values are appended, so a repeated
// --levels adds to the earlier list.
bool ParseLevels(const std::string& text, std::vector<double>& out) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        double v = 0;
        if (!ParseNumber(text.substr(start, comma - start), v))
            return false;
        out.push_back(v);
        start = comma + 1;
    }
    return !out.empty();
}

enum class OutKind { Csv, Netcdf, FileSet };

// Compares the extension without regard to case, on the file name alone, and needs at least one
// character before it: "x.CSV" is CSV, but a name that is just ".nc" has no kind.
std::optional<OutKind> KindOf(const std::string& path) {
    const std::string name = FileNameOnly(path);
    const auto endsWith = [&name](std::string_view ext) {
        return name.size() > ext.size() &&
               SameNameIgnoringCase(std::string_view(name).substr(name.size() - ext.size()), ext);
    };
    if (endsWith(".csv"))
        return OutKind::Csv;
    if (endsWith(".nc"))
        return OutKind::Netcdf;
    if (endsWith(".vx8"))
        return OutKind::FileSet;
    return std::nullopt;
}

int Parse(const std::vector<std::string>& args, BinArgs& a, std::FILE* err) {
    const auto usage = [&](const std::string& why) {
        std::fprintf(err, "vx800 bin: %s\n%s", why.c_str(), BinHelp().c_str());
        return 2;
    };
    // TakeCastArg handles the options shared with other cast commands first. A negative result is
    // a bad value with its reason in why, a positive one means it took the argument, and zero
    // leaves the argument to this loop.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string why;
        const int taken = TakeCastArg(args, i, a.cast, why);
        if (taken < 0)
            return usage(why);
        if (taken > 0)
            continue;
        const std::string& o = args[i];
        const bool hasValue = i + 1 < args.size();
        // A trailing --out with no value falls through to the last branch and is reported as an
        // unexpected argument.
        if (o == "--out" && hasValue) {
            a.out = args[++i];
        } else if (o == "--cast") {
            const int k = hasValue ? ChoiceIndex(args[i + 1], {"down", "up"}) : -1;
            if (k < 0)
                return usage("--cast is down or up");
            a.bin.Cast = k == 0 ? CastPick::Down : CastPick::Up;
            ++i;
        } else if (o == "--by") {
            const int k = hasValue ? ChoiceIndex(args[i + 1], {"pressure", "depth"}) : -1;
            if (k < 0)
                return usage("--by is pressure or depth");
            a.bin.By = k == 0 ? BinAxis::Pressure : BinAxis::Depth;
            ++i;
        } else if (o == "--size") {
            // ParseNumber already refuses non-finite text; this test adds the refusal of zero and
            // negative sizes.
            if (!hasValue || !ParseNumber(args[i + 1], a.bin.Size) || !(a.bin.Size > 0))
                return usage("--size needs a positive number");
            ++i;
        } else if (o == "--levels") {
            if (!hasValue || !ParseLevels(args[i + 1], a.levels))
                return usage("--levels needs numbers separated by commas, such as 0,10,20,50");
            ++i;
        } else if (o == "--interp") {
            a.interp = hasValue ? InterpolationNamed(args[i + 1]) : std::nullopt;
            if (!a.interp)
                return usage("--interp is linear or pchip");
            ++i;
        } else if (!o.empty() && o[0] != '-' && a.cast.File.empty()) {
            a.cast.File = o;
        } else {
            return usage("unexpected argument " + o);
        }
    }
    if (a.cast.File.empty() || a.out.empty())
        return usage("FILE and --out are needed");
    if (!KindOf(a.out))
        return usage("OUT ends in .csv, .nc or .VX8");
    // --levels without --interp is allowed and means linear; --interp alone has no levels to work
    // on.
    if (a.interp && a.levels.empty())
        return usage("--interp goes with --levels");
    return 0;
}

// Rebuilds the command line for the NetCDF history: the args {"F", "--out", "o.nc"} give "bin F
// --out o.nc".
std::string HistoryCommand(const std::vector<std::string>& args) {
    std::string out = "bin";
    for (const std::string& a : args)
        out += " " + a;
    return out;
}

// CSV is written atomically. NetCDF gets the creation time in whole Unix seconds and gets per-row
// counts only for plain bins, so interpolated levels carry none.
FileResult Write(OutKind kind, Session& binned, const CastSet& set, const BinnedRows& rows,
                 const std::string& path, const std::string& processing,
                 const std::vector<std::string>& args) {
    switch (kind) {
        case OutKind::Csv:
            if (!WriteFileAtomically(path, BinnedCsv(binned, set.cat, rows)))
                return FileResult::Fail(ErrnoText(path));
            return {};
        case OutKind::Netcdf: {
            NetcdfOptions o;
            o.CreatedUnix =
                static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
            o.Processing = processing;
            o.HistoryCommand = HistoryCommand(args);
            if (!rows.Interpolated)
                o.RowCounts = rows.Count;
            return WriteNetcdf(binned, set.cat, path, o);
        }
        case OutKind::FileSet:
        // Any other value falls to the file-set case. A new set whose .VX8 name equals the
        // source's, compared without regard to case, is refused, so binning cannot overwrite its
        // own source.
        default: {
            const std::string base = BaseOfFileName(path);
            if (SameNameIgnoringCase(SetFilePath(base, ".VX8"),
                                     SetFilePath(set.s.Store.FileBase, ".VX8")))
                return FileResult::Fail(path + ": that is the file set being binned");
            // The new base is set before EncodeRefFile and SaveFileSet read binned.Store.
            binned.Store.FileBase = base;
            SaveAlso also;
            also.Files.push_back({".RF2", EncodeRefFile(binned.Store)});
            // The channel names and options of the source go along.
            if (const auto ini = ReadFileBytes(SetFilePath(set.s.Store.FileBase, ".INI")))
                also.Files.push_back({".INI", *ini});
            return SaveFileSet(binned, false, false, also);
        }
    }
}

}  // namespace

// The command's own text is followed by the shared cast options and the exit statuses; Parse
// prints this same help after a usage error.
std::string BinHelp() {
    return std::string(kUsage) + kCastOptionsHelp +
           "Exit status: 0 written, 1 the file, the series, the cast part or OUT could not be\n"
           "used, 2 usage error.\n";
}

int RunBin(const std::vector<std::string>& args, bool, std::FILE* out, std::FILE* err) {
    BinArgs a;
    // Parse returns 0 on success and 2 after printing usage, so any nonzero status is passed on as
    // it is.
    if (const int status = Parse(args, a, err))
        return status;
    CastSet set;
    if (const int status = OpenCastSet(a.cast, "bin", false, set, err))
        return status;
    // Only the first series in set.series is binned.
    const int k = set.series.front();
    std::string error;
    const std::optional<SeriesCast> cast =
        CastOfSeries(set.s, k, set.options, BoundariesFor(a.cast, set, k), error);
    Session binned;
    BinnedRows rows;
    // A failed cut skips BinCast, and both failures share one message; error holds the reason from
    // whichever step failed.
    if (!cast || !BinCast(set.s, *cast, a.bin, set.options, binned, rows, error)) {
        std::fprintf(err, "vx800 bin: %s: %s\n", a.cast.File.c_str(), error.c_str());
        return 1;
    }
    // levels is declared here so that result can point at it after the block; without --levels
    // result stays on binned.
    Session levels;
    Session* result = &binned;
    if (!a.levels.empty()) {
        BinnedRows atLevels;
        if (!InterpolateBins(binned, rows, a.levels, a.interp.value_or(Interpolation::Linear),
                             levels, atLevels, error)) {
            std::fprintf(err, "vx800 bin: %s: %s\n", a.cast.File.c_str(), error.c_str());
            return 1;
        }
        // rows is replaced so the description, the writer and the count printed below all describe
        // the levels, and rows.Interpolated makes the message say "levels".
        rows = atLevels;
        result = &levels;
    }
    const std::string what = BinningText(rows, a.bin, k);
    // KindOf cannot be empty here, because Parse has already refused any other extension.
    const FileResult r = Write(*KindOf(a.out), *result, set, rows, a.out, what, args);
    if (!r) {
        std::fprintf(err, "vx800 bin: %s\n", r.error.c_str());
        return 1;
    }
    // rows.Key.size() is the number of bins or levels written.
    std::fprintf(out, "%zu %s of %s: %s, written to %s\n", rows.Key.size(),
                 rows.Interpolated ? "levels" : "bins", a.cast.File.c_str(), what.c_str(),
                 a.out.c_str());
    return 0;
}

}  // namespace vx::cli
