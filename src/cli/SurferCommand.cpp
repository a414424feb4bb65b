/*
 * Parses the surfer command's arguments into a list of stations, optional left and right borders
 * and an output base, then loads each station through a Session set up from the user's settings.
 * Loading stops at the first station that cannot be used. Without --right, the right border is
 * taken from the last loaded station. The three SURFER texts are built from the stations and
 * borders, then written under the base name. A parse problem exits 2, and a failed load, build or
 * write exits 1.
 */
#include "cli/SurferCommand.h"

#include "cli/ConsoleUi.h"
#include "cli/ToolSeries.h"
#include "data/FileNames.h"
#include "export/SurferExport.h"

namespace vx::cli {
namespace {

constexpr const char* kHelp =
    "usage: vx800 surfer --out BASE --station FILE:SERIES:X[:BOTTOM] [--station ...]\n"
    "                    [--left X:DEPTH] [--right X:DEPTH]\n"
    "Writes iso-line data for SURFER: BASE.DAT (one row per measurement of each station's\n"
    "cast, deeper than the row before), BASE.BLN (two blanking polygons below the sea floor)\n"
    "and BASE.DRF (a summary). Existing files are replaced, the three together: when one\n"
    "cannot be written, the old three stay as they were.\n"
    "  --station FILE:SERIES:X[:BOTTOM]\n"
    "                  a station, in section order: series SERIES of the file set FILE\n"
    "                  (FILE.VX8 or its base name), selected whole, placed at x position X;\n"
    "                  BOTTOM is its bottom depth for the blanking file (default: the\n"
    "                  deepest measurement of the series, rounded)\n"
    "  --left X:DEPTH  the left border (default 0:0)\n"
    "  --right X:DEPTH the right border (default: the last station's x and bottom)\n"
    "Only the channels every station's file has are written. Depth type, units and the\n"
    "selection's shallow mask come from the user's settings file when there is one.\n"
    "Exit status: 0 written, 1 a station could not be used or a file written, 2 usage error.\n";

// One --station value as parsed; haveBottom tells whether bottom came from the argument or is left
// to LoadSurferStation.
struct StationArg {
    std::string file;
    int series = 0, x = 0, bottom = 0;
    bool haveBottom = false;
};

// Splits on every colon and keeps empty parts, so "a::b" gives three parts and a text without
// colons gives one.
std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t c; (c = text.find(':', from)) != std::string::npos; from = c + 1)
        parts.push_back(text.substr(from, c - from));
    parts.push_back(text.substr(from));
    return parts;
}

// FILE:SERIES:X[:BOTTOM]; the numbers are taken from the end, so a file
// name may hold colons of its own.
bool ParseStation(const std::string& text, StationArg& st) {
    // Example "a:b:2:100:250" gives five parts, and the last three are all integers, so it is
    // series 2, x 100 and bottom 250. The file is the first 13 - 3 - 3 - 1 - 3 = 3 characters,
    // "a:b".
    const std::vector<std::string> p = SplitColons(text);
    int a = 0, b = 0, c = 0;
    const std::size_t n = p.size();
    if (n >= 4 && ParseInteger(p[n - 3], a) && ParseInteger(p[n - 2], b) &&
        ParseInteger(p[n - 1], c)) {
        st.series = a;
        st.x = b;
        st.bottom = c;
        st.haveBottom = true;
        // With exactly four parts the file is p[0]; with more, the file keeps its inner colons by
        // cutting the three numbers and their three colons off the end of the text.
        n == 4 ? st.file = p[0]
               : st.file = text.substr(
                     0, text.size() - p[n - 3].size() - p[n - 2].size() - p[n - 1].size() - 3);
    } else if (n >= 3 && ParseInteger(p[n - 2], a) && ParseInteger(p[n - 1], b)) {
        st.series = a;
        st.x = b;
        st.file = text.substr(0, text.size() - p[n - 2].size() - p[n - 1].size() - 2);
    } else {
        return false;
    }
    // A value like ":2:5" parses its numbers but leaves an empty file name, and is refused.
    return !st.file.empty();
}

// Checks that both parts are integers but stores the texts as given, because SurferBorders holds
// strings. On failure, x and depth are left as they were.
bool ParseBorder(const std::string& text, std::string& x, std::string& depth) {
    const std::vector<std::string> p = SplitColons(text);
    int a = 0, b = 0;
    if (p.size() != 2 || !ParseInteger(p[0], a) || !ParseInteger(p[1], b))
        return false;
    x = p[0];
    depth = p[1];
    return true;
}

}  // namespace

const char* SurferHelp() {
    return kHelp;
}

int RunSurfer(const std::vector<std::string>& args, bool verbose, std::FILE* out, std::FILE* err) {
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, out);
            return 0;
        }
    }
    const auto usage = [err](const std::string& why) {
        std::fprintf(err, "vx800 surfer: %s\n%s", why.c_str(), kHelp);
        return 2;
    };
    std::string base;
    std::vector<StationArg> stations;
    SurferBorders borders;
    bool haveRight = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Checking for a value before any branch reads args[++i] keeps every valued option from
        // reading past the end.
        const bool valued = a == "--out" || a == "--station" || a == "--left" || a == "--right";
        if (valued && i + 1 >= args.size())
            return usage(a + " needs a value");
        if (a == "--out") {
            base = BaseOfFileName(args[++i]);
        } else if (a == "--station") {
            StationArg st;
            if (!ParseStation(args[++i], st))
                return usage("--station is FILE:SERIES:X[:BOTTOM]: " + args[i]);
            stations.push_back(st);
        } else if (a == "--left") {
            if (!ParseBorder(args[++i], borders.LeftX, borders.LeftDepth))
                return usage("--left is X:DEPTH");
        } else if (a == "--right") {
            if (!ParseBorder(args[++i], borders.RightX, borders.RightDepth))
                return usage("--right is X:DEPTH");
            // Recorded so that an explicit --right is not overwritten by the default at the end.
            haveRight = true;
        } else {
            return usage("unexpected argument " + a);
        }
    }
    // Both checks come after the loop, so the options may come in any order.
    if (base.empty() || stations.empty())
        return usage("--out and at least one --station are needed");

    SystemClock clock;
    ConsolePrompter prompter(false, err);
    ConsoleTrace trace(verbose, clock);
    Session s(prompter, trace, clock);
    // Applied before any station is loaded, because depth type, units and the shallow mask come
    // from the settings.
    ApplyUserSettings(s);
    std::vector<SurferStation> list;
    for (const StationArg& a : stations) {
        const SurferStationLoad load = LoadSurferStation(s, BaseOfFileName(a.file), a.series, a.x,
                                                         a.haveBottom ? &a.bottom : nullptr);
        if (!load.Ok) {
            std::fprintf(err, "vx800 surfer: %s\n", load.Error.c_str());
            return 1;
        }
        // The list is in --station order, which is the section order the texts are built in.
        list.push_back(load.Station);
    }
    // list cannot be empty here: stations is not empty, and each station either adds an entry or
    // ends the run.
    if (!haveRight) {
        // As the dialog sets it: the last station added.
        borders.RightX = std::to_string(list.back().X);
        borders.RightDepth = std::to_string(list.back().Depth);
    }
    // Building reports its own errors, so nothing is written when the texts cannot be made.
    const SurferTexts texts = MakeSurferTexts(s, list, borders, base);
    if (!texts.Error.empty()) {
        std::fprintf(err, "vx800 surfer: %s\n", texts.Error.c_str());
        return 1;
    }
    if (std::string error; !WriteSurferTexts(texts, base, error)) {
        std::fprintf(err, "vx800 surfer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace vx::cli
