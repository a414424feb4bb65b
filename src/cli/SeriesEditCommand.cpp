/*
 * Parses every EDIT on the series-edit command line before opening the file. It then applies the
 * edits in order to the series lines held in memory and saves them with SaveSeriesLines. Apply
 * checks one value, stores it in a RefLine, and returns a reason when the value is wrong. The
 * first reason ends the run with exit 2 before anything is saved.
 */
#include "cli/SeriesEditCommand.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "calibration/NumberText.h"
#include "cli/Choices.h"
#include "cli/ConsoleUi.h"
#include "cli/OpenFileArgument.h"
#include "seawater/SeriesEdits.h"

namespace vx::cli {

const char* const kSeriesEditHelp =
    "usage: vx800 series-edit FILE EDIT [EDIT ...]\n"
    "Changes values of the series lines of a file set (FILE.VX8 or its base name) and\n"
    "saves them (the old FILE.RF2 is kept as FILE.~RF2). EDIT is one of:\n"
    "  --air-pressure SERIES=VALUE[mbar|mmHg]   air pressure (mm Hg unless \"mbar\")\n"
    "  --ref-salinity SERIES=S                  the series' reference salinity\n"
    "  --chart-datum SERIES=D                   chart datum, dbar\n"
    "  --position SERIES=start|end:LAT,LON      decimal degrees, south and west negative;\n"
    "                                           \"none\" for LAT,LON clears the position\n"
    "Numbers take \".\" as decimal separator. Nothing is saved when any edit is wrong.\n";

namespace {

// One parsed edit: the option word, the 1-based series number from before "=", and the text after
// it.
struct Edit {
    std::string Option;
    int Series = 0;
    std::string Value;
};

// Exit status 2 for every wrong argument or edit, including a series the file does not have.
int Wrong(const std::string& why) {
    std::fprintf(stderr, "vx800 series-edit: %s\n", why.c_str());
    return 2;
}

// Besides text ParseNumber refuses, infinities and NaN are rejected too.
std::optional<double> Number(const std::string& text) {
    // Values are lists with ",": only "." separates decimals here.
    if (text.find(',') != std::string::npos)
        return std::nullopt;
    const std::optional<double> v = cal::ParseNumber(text);
    return v && std::isfinite(*v) ? v : std::nullopt;
}

std::string Apply(RefLine& r, const Edit& e) {
    const std::string& v = e.Value;
    if (e.Option == "--air-pressure") {
        // The unit is the last four characters when the text is longer than four. "1013mbar" gives
        // 1013 in mbar, and "760" is read as 760 mm Hg. "1013.2" is read as a plain number,
        // because "13.2" is no unit.
        const std::string unit = v.size() > 4 ? v.substr(v.size() - 4) : std::string();
        const bool mbar = SameChoice(unit, "mbar");
        const bool mmHg = SameChoice(unit, "mmHg");
        const std::optional<double> p = Number(mbar || mmHg ? v.substr(0, v.size() - 4) : v);
        if (!p || *p <= 0)
            return "not an air pressure: " + v;
        r.AirPressure = static_cast<float>(AirPressureStored(*p, mbar));
    } else if (e.Option == "--ref-salinity") {
        const std::optional<double> s = Number(v);
        if (!s || *s < 0)
            return "not a salinity: " + v;
        r.RefSalinity = *s;
    } else if (e.Option == "--chart-datum") {
        const std::optional<double> d = Number(v);
        if (!d)
            return "not a chart datum: " + v;
        r.ChartDatum = *d;
    } else {
        // The text before the first colon must be start or end. The rest is LAT,LON, or "none",
        // which stores -999 for both coordinates.
        const std::size_t colon = v.find(':');
        const std::string which = v.substr(0, colon);
        if (colon == std::string::npos || ChoiceIndex(which, {"start", "end"}) < 0)
            return "not start|end:LAT,LON: " + v;
        const std::string pos = v.substr(colon + 1);
        double lat = -999, lon = -999;
        if (!SameChoice(pos, "none")) {
            const std::size_t comma = pos.find(',');
            const std::optional<double> la =
                comma == std::string::npos ? std::nullopt : Number(pos.substr(0, comma));
            const std::optional<double> lo =
                comma == std::string::npos ? std::nullopt : Number(pos.substr(comma + 1));
            // Latitude must be within ±90 and longitude within ±180, both limits included.
            if (!la || !lo || std::fabs(*la) > 90 || std::fabs(*lo) > 180)
                return "not a position LAT,LON: " + pos;
            lat = *la;
            lon = *lo;
        }
        (SameChoice(which, "start") ? r.StartLat : r.EndLat) = lat;
        (SameChoice(which, "start") ? r.StartLon : r.EndLon) = lon;
    }
    return {};
}

}  // namespace

int RunSeriesEdit(const std::vector<std::string>& args, bool verbose) {
    // --help anywhere wins over every other argument.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(kSeriesEditHelp, stdout);
            return 0;
        }
    if (args.empty())
        return Wrong("which file?");
    std::vector<Edit> edits;
    // args[0] is FILE and the rest must be option/value pairs. The series must be a whole number
    // from 1 to 100000; it is checked against the file's series count once the file is open.
    for (std::size_t i = 1; i < args.size(); i += 2) {
        const std::string& o = args[i];
        if (o != "--air-pressure" && o != "--ref-salinity" && o != "--chart-datum" &&
            o != "--position")
            return Wrong("unknown option " + o);
        if (i + 1 >= args.size())
            return Wrong(o + " wants SERIES=VALUE");
        const std::string& v = args[i + 1];
        const std::size_t eq = v.find('=');
        const std::optional<double> n =
            eq == std::string::npos ? std::nullopt : cal::ParseNumber(v.substr(0, eq));
        if (!n || *n < 1 || *n != std::floor(*n) || *n > 100000)
            return Wrong(o + " wants SERIES=VALUE: " + v);
        edits.push_back({o, static_cast<int>(*n), v.substr(eq + 1)});
    }
    if (edits.empty())
        return Wrong("no edit given");

    SystemClock clock;
    ConsolePrompter prompter;
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    if (OpenFileArgument(s, "series-edit", args[0], stderr) != 0)
        return 1;
    MeasStore& st = s.Store;
    // Edits are applied in the order given, so a later edit of the same field wins. A series
    // beyond RefCount, or a bad value, returns before saving and leaves the file as it was.
    for (const Edit& e : edits) {
        if (e.Series > st.RefCount)
            return Wrong("the file has " + std::to_string(st.RefCount) + " series, not " +
                         std::to_string(e.Series));
        if (const std::string why = Apply(st.Ref(e.Series), e); !why.empty())
            return Wrong(why);
    }
    if (FileResult saved = SaveSeriesLines(s); !saved) {
        std::fprintf(stderr, "vx800 series-edit: %s\n", saved.error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace vx::cli
