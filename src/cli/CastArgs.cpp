/*
 * Parses the options shared by the cast commands and opens the file and series they work on.
 * TakeCastArg is called once per argument by a command's option loop: it consumes a cast option
 * and its value into CastArgs, or returns 0 so the caller can try its own options. OpenCastSet
 * then opens the file and starts from the detection options kept in FILE.CST, with any given
 * thresholds laid over them. It also picks the series to process. BoundariesFor gives, for one
 * series, the stored (or empty) boundaries with the ones from the command line laid on top.
 */
#include "cli/CastArgs.h"

#include <charconv>
#include <cmath>

#include "cli/OpenFileArgument.h"
#include "cli/ToolSeries.h"
#include "data/FileNames.h"

namespace vx::cli {

const char* const kCastOptionsHelp =
    "  --series N          series N (a file without series lines is series 0)\n"
    "  --min-descent R     down-cast samples descending slower than R dbar/s (smoothed\n"
    "                      over 3 s) are loops (default 0.25, or as kept in FILE.CST)\n"
    "  --air-salinity S    samples with a salinity below S are in air (default 1)\n"
    "  --rate-window T     the descent rate is smoothed over T seconds (default 3)\n"
    "  --surface-band D    the soak lies within D dbar of the shallowest pressure in\n"
    "                      the water before the deepest sample (default 1)\n"
    "  --soak A:B          the soak is measurements A to B: the cast enters the water at A\n"
    "                      and the down-cast starts after B\n"
    "  --down A:B          the down-cast is measurements A to B (the up-cast starts after B)\n"
    "  --up A:B            the up-cast is measurements A to B (the air starts after B)\n"
    "  --water A:B         the instrument is in the water from A to B\n"
    "  --proposed          the parts as detection proposes them, without the boundaries\n"
    "                      kept in FILE.CST\n"
    "Boundaries not given stay where FILE.CST or detection puts them, moved only as far\n"
    "as the given ones push them.\n";

namespace {

// Measurement and series numbers are whole numbers from 0 to 999999999.
std::optional<int> Number(const std::string& text) {
    return WholeNumberIn(text, 0, 999999999);
}

// "A:B" with A <= B.
bool ParseRange(const std::string& text, int& first, int& last) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const auto a = Number(text.substr(0, colon)), b = Number(text.substr(colon + 1));
    // B may not be the top of the range, so B+1, which is stored as the first measurement of the
    // part that follows, still lies within it.
    if (!a || !b || *a > *b || *b == 999999999)
        return false;
    first = *a;
    last = *b;
    return true;
}

// Two options may set the same boundary only to the same value: --soak 10:50 and --down 51:200
// both set the start of the down-cast to 51 and agree, while --down 60:200 instead fails with "(51
// and 60)".
bool Place(std::optional<int>& slot, int value, const char* what, std::string& why) {
    if (slot && *slot != value) {
        why = std::string("the options put ") + what + " at two places (" + std::to_string(*slot) +
              " and " + std::to_string(value) + ")";
        return false;
    }
    slot = value;
    return true;
}

}  // namespace

// Returns 1 when args[i] was a cast option (with `i` moved onto its value if it took one), 0 when
// it isn't one, and -1 with `why` set when its value is missing or bad.
int TakeCastArg(const std::vector<std::string>& args, std::size_t& i, CastArgs& a,
                std::string& why) {
    const std::string& o = args[i];
    const bool hasValue = i + 1 < args.size();
    if (o == "--proposed") {
        a.Proposed = true;
        return 1;
    }
    if (o == "--series") {
        const auto n = hasValue ? Number(args[i + 1]) : std::nullopt;
        if (!n) {
            why = "--series needs a series number";
            return -1;
        }
        a.Series = *n;
        ++i;
        return 1;
    }
    struct Threshold {
        const char* option;
        std::optional<double> CastArgs::*slot;
        const char* words;
    };
    static const Threshold kThresholds[] = {
        {"--min-descent", &CastArgs::MinDescent, "a rate in dbar/s, such as 0.25"},
        {"--air-salinity", &CastArgs::AirSalinity, "a salinity, such as 1"},
        {"--rate-window", &CastArgs::RateWindow, "a number of seconds above 0, such as 3"},
        {"--surface-band", &CastArgs::SurfaceBand, "a pressure in dbar, such as 1"},
    };
    for (const Threshold& th : kThresholds) {
        if (o != th.option)
            continue;
        double v = 0;
        const std::string text = hasValue ? args[i + 1] : std::string();
        // from_chars must consume the whole text, so "0.25x" or " 0.25" is rejected, and the value
        // must be finite and not negative.
        const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // A zero smoothing window is rejected; the other thresholds accept 0.
        const bool window = th.slot == &CastArgs::RateWindow;
        if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
            !std::isfinite(v) || v < 0 || (window && v == 0)) {
            why = std::string(th.option) + " needs " + th.words;
            return -1;
        }
        // Writes through the member pointer into whichever CastArgs threshold this row names.
        a.*th.slot = v;
        ++i;
        return 1;
    }
    struct Part {
        const char* option;
        std::optional<int> CastBoundaries::*start;
        const char* startWords;
        std::optional<int> CastBoundaries::*after;
        const char* afterWords;
    };
    static const Part kParts[] = {
        {"--soak", &CastBoundaries::WaterFirst, "the entry into the water",
         &CastBoundaries::DownFirst, "the start of the down-cast"},
        {"--down", &CastBoundaries::DownFirst, "the start of the down-cast",
         &CastBoundaries::UpFirst, "the start of the up-cast"},
        {"--up", &CastBoundaries::UpFirst, "the start of the up-cast",
         &CastBoundaries::AirAfterFirst, "the way out of the water"},
        {"--water", &CastBoundaries::WaterFirst, "the entry into the water",
         &CastBoundaries::AirAfterFirst, "the way out of the water"},
    };
    for (const Part& p : kParts) {
        if (o != p.option)
            continue;
        int first = 0, last = 0;
        if (!hasValue || !ParseRange(args[i + 1], first, last)) {
            why = std::string(p.option) + " needs two measurement numbers A:B with A <= B";
            return -1;
        }
        ++i;
        // Each A:B is inclusive, so the part that follows begins at B+1: --down 100:400 sets
        // DownFirst 100 and UpFirst 401.
        if (!Place(a.Boundaries.*p.start, first, p.startWords, why) ||
            !Place(a.Boundaries.*p.after, last + 1, p.afterWords, why))
            return -1;
        return 1;
    }
    // Not a cast option; the caller decides what to do with it.
    return 0;
}

int OpenCastSet(const CastArgs& a, const char* command, bool all, CastSet& set, std::FILE* err) {
    ApplyUserSettings(set.s);
    // A nonzero status from opening the file is passed back unchanged.
    if (const int status = OpenFileArgument(set.s, command, a.File, err))
        return status;
    Session& s = set.s;
    const std::string name = SetFilePath(s.Store.FileBase, ".VX8");
    const std::vector<SeriesSpan> spans = CastSpans(s);
    if (spans.empty()) {
        std::fprintf(err, "vx800 %s: %s: the file holds no measurements.\n", command, name.c_str());
        return 1;
    }
    LoadOptionalHeadings(set.cat, s, s.Store.FileBase);
    set.stored = ReadCastFile(s.Store.FileBase);
    // Starts from the options kept in FILE.CST; each threshold given on the command line replaces
    // its own value.
    set.options = KeptCastOptions(set.stored);
    set.options.MinDescentRate = a.MinDescent.value_or(set.options.MinDescentRate);
    set.options.AirSalinityBelow = a.AirSalinity.value_or(set.options.AirSalinityBelow);
    set.options.RateWindowSeconds = a.RateWindow.value_or(set.options.RateWindowSeconds);
    set.options.SurfaceBand = a.SurfaceBand.value_or(set.options.SurfaceBand);
    if (a.Series) {
        if (!CastSpan(s, *a.Series)) {
            // A file without series lines has a single span numbered 0, which calls for a
            // different message.
            if (spans.front().Series == 0)
                std::fprintf(err, "vx800 %s: %s has no series lines: the whole file is series 0\n",
                             command, name.c_str());
            else
                std::fprintf(err, "vx800 %s: %s has no series %d (it has %d)\n", command,
                             name.c_str(), *a.Series, s.Store.RefCount);
            return 1;
        }
        set.series = {*a.Series};
    } else if (a.Boundaries.Any() && spans.size() > 1) {
        std::fprintf(err,
                     "vx800 %s: %s has %zu series: say with --series which one the "
                     "boundaries are for\n",
                     command, name.c_str(), spans.size());
        return 2;
    } else {
        // With `all`, every series is taken; otherwise only the first span's series.
        for (const SeriesSpan& span : spans)
            if (all || set.series.empty())
                set.series.push_back(span.Series);
    }
    return 0;
}

CastBoundaries BoundariesFor(const CastArgs& a, const CastSet& set, int k) {
    // With --proposed, the start is empty boundaries, leaving detection free; otherwise it is
    // series k's boundaries kept in FILE.CST.
    CastBoundaries b = a.Proposed ? CastBoundaries{} : BoundariesOf(set.stored, k);
    const CastBoundaries& given = a.Boundaries;
    // Only the boundaries given on the command line replace the starting ones; the rest stay as
    // they were.
    for (auto field : {&CastBoundaries::WaterFirst, &CastBoundaries::DownFirst,
                       &CastBoundaries::UpFirst, &CastBoundaries::AirAfterFirst})
        if (given.*field)
            b.*field = given.*field;
    return b;
}

}  // namespace vx::cli
