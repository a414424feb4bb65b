/*
 * Implements the tide command. A first pass answers --help anywhere in the arguments; a second
 * pass parses FILE, --out, position, density and series. The chosen series is opened as a
 * down-cast and the header starts from TidePreset. Density is then overwritten, along with any
 * given latitude or longitude split by SplitPosition. CheckTideHeader validates the resulting
 * fields, and TideText is written through a Replacement, committed over the target only after
 * open, write and close have succeeded.
 */
#include "cli/TideCommand.h"

#include <filesystem>
#include <sstream>

#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/ToolSeries.h"
#include "data/FileIo.h"
#include "export/TideExport.h"

namespace vx::cli {
namespace {

constexpr const char* kHelp =
    "usage: vx800 tide FILE --out OUT.TD1 --lat \"D M S H\" --lon \"D M S H\" --density D\n"
    "                  [--series N]\n"
    "Writes the water-level file OUT.TD1 (the name as given) of the file set FILE (FILE.VX8\n"
    "or its base name): one line per measurement of the down-cast (from the first selected\n"
    "measurement to the deepest), with its time, the position and the level.\n"
    "  --lat \"D M S H\"  latitude: whole degrees (-90..90), minutes (0..59), seconds (below\n"
    "                   60, one decimal is kept) and N or S; default: the series' start\n"
    "                   position, else 0 0 0.0\n"
    "  --lon \"D M S H\"  longitude likewise (-180..180), E or W\n"
    "  --density D      the text written after \"SG: \" in the header\n"
    "  --series N       the series (default 1), selected whole as the desktop program does\n"
    "An existing OUT is replaced.\n"
    "Exit status: 0 written, 1 the file or the position could not be used, 2 usage error.\n";

// "D M S H" into the dialog's three fields; H (N, S, E, W) may be left out,
// S and W put a "-" before the degrees.
bool SplitPosition(const std::string& text, std::string& deg, std::string& min, std::string& sec) {
    // Three whitespace-separated fields are required and a fourth is optional. A fifth word
    // rejects the text, as in "59 30 12.5 N x".
    std::istringstream in(text);
    std::string d, m, s, h, more;
    if (!(in >> d >> m >> s))
        return false;
    in >> h;
    if (in >> more)
        return false;
    if (!h.empty()) {
        // ChoiceIndex gives 0..3 for N, S, E, W, or a negative value for anything else. Indexes 1
        // and 3 are the southern and western sides.
        const int side = ChoiceIndex(h, {"N", "S", "E", "W"});
        if (side < 0)
            return false;
        // Example: "10 5 3 W" gives deg "-10", while "-10 5 3 W" keeps "-10" rather than doubling
        // the sign. The numbers themselves are not checked here. d is not empty because the
        // extraction above succeeded.
        if ((side == 1 || side == 3) && d[0] != '-')
            d = "-" + d;
    }
    deg = d;
    min = m;
    sec = s;
    return true;
}

}  // namespace

const char* TideHelp() {
    return kHelp;
}

int RunTide(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    // Help is looked for before any parsing, so "--out --help" prints the help rather than taking
    // --help as the output name.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return 0;
        }
    }
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 tide: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    std::string file, target, lat, lon, density;
    bool haveLat = false, haveLon = false;
    int series = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool valued =
            a == "--out" || a == "--lat" || a == "--lon" || a == "--density" || a == "--series";
        // Each valued option needs a following argument. The value is taken as it is, even when it
        // starts with '-'.
        if (valued && i + 1 >= args.size())
            return usage(a + " needs a value");
        if (a == "--out")
            target = args[++i];
        else if (a == "--lat")
            lat = args[++i], haveLat = true;
        else if (a == "--lon")
            lon = args[++i], haveLon = true;
        else if (a == "--density")
            density = args[++i];
        else if (a == "--series") {
            if (!ParseInteger(args[++i], series))
                return usage("--series needs a number");
        } else if (!a.empty() && a[0] != '-' && file.empty())
            file = a;
        else
            return usage("unexpected argument " + a);
    }
    // Latitude, longitude and density are optional; without --lat or --lon the preset's position
    // stays in the header.
    if (file.empty() || target.empty())
        return usage("FILE and --out are needed");

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    // Only the settings' effect on the session is needed here, so the returned AppSettings is
    // dropped.
    ApplyUserSettings(s);
    ChannelCatalogue cat;
    // false selects the down-cast, the only cast this command writes.
    if (const int status = OpenToolSeries(s, cat, "tide", file, series, false, err))
        return status;
    TideHeader h = TidePreset(s);
    // Without --density the header's density becomes the empty string.
    h.Density = density;
    if (haveLat && !SplitPosition(lat, h.LatDeg, h.LatMin, h.LatSec)) {
        std::fprintf(err, "vx800 tide: %s\n", kTideBadLatitude);
        return 1;
    }
    if (haveLon && !SplitPosition(lon, h.LonDeg, h.LonMin, h.LonSec)) {
        std::fprintf(err, "vx800 tide: %s\n", kTideBadLongitude);
        return 1;
    }
    if (const TideCheck c = CheckTideHeader(h); c.Field != TideField::None) {
        std::fprintf(err, "vx800 tide: %s\n", c.Message.c_str());
        return 1;
    }
    // The header names the file by its full path, as the save dialog gives it.
    std::error_code ec;
    // On any error the target is used as given. Otherwise the absolute path is normalised, so
    // "dir/./x.TD1" becomes ".../dir/x.TD1".
    const std::filesystem::path full = std::filesystem::absolute(target, ec);
    const std::string text = TideText(s, ec ? target : full.lexically_normal().string(), h);
    Replacement r(target);
    // The steps short-circuit, so each one runs only after the previous one succeeded. CommitOver
    // is what puts the finished file in place of the target.
    if (!r.Open() || !r.Write(text.data(), text.size()) || !r.Close() || !r.CommitOver()) {
        // When the Replacement reports no reason, a generic message naming the target is printed
        // instead.
        std::fprintf(err, "vx800 tide: %s\n",
                     r.Error().empty() ? (target + ": write failed").c_str() : r.Error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace vx::cli
