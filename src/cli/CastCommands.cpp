/*
 * Runs the casts and layers commands. Parse reads the shared cast options through TakeCastArg plus
 * --json and --save, OpenCastSet opens the set and picks the series, and for each series
 * CastOfSeries splits the samples into parts using the boundaries from BoundariesFor. casts shows
 * each part as a range of measurement numbers, while layers passes the cast to LayersOfCast and
 * shows depths. Both commands build the text and a JSON list side by side, and with --json the
 * JSON dump replaces the text at the end, so only one is written. A failing series returns 1
 * before anything goes to `out` and before FILE.CST is written.
 */
#include "cli/CastCommands.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/CastArgs.h"
#include "data/FileNames.h"
#include "processing/Layers.h"

namespace vx::cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kCastsUsage =
    "usage: vx800 casts FILE [--series N] [--json] [--min-descent R] [--soak A:B]\n"
    "                   [--down A:B] [--up A:B] [--water A:B] [--proposed] [--save]\n"
    "Shows the parts of every cast of the file set FILE (FILE.VX8 or its base name), as\n"
    "measurement numbers: the samples in air before and after the cast (no conductivity,\n"
    "or salinity below 1), the soak at the surface before the descent, the down-cast to\n"
    "the deepest measurement, the up-cast, and the loops of the down-cast (measurements\n"
    "shallower than the deepest already reached, or descending too slowly), with the\n"
    "pressure offset read in air (the mean pressure before the cast; tare with it as\n"
    "you see fit). Boundaries the user set (in the desktop program or with --save) are\n"
    "kept beside the set in FILE.CST and used by vx800 bin and vx800 layers too.\n"
    "  --json              {\"series\": [{\"series\": 1, \"pressure_offset\": 0.12,\n"
    "                      \"air\": [[1, 10], [181, 185]], \"soak\": [11, 70], \"down\":\n"
    "                      [71, 130], \"up\": [131, 180], \"loops\": [[85, 92]]}]}: first and\n"
    "                      last measurement of each part; an absent part is null\n"
    "  --save              keep the boundaries given (and --min-descent) in FILE.CST;\n"
    "                      with --proposed, forget the series' kept boundaries\n";

// LayersHelp writes these same words inline instead of using this constant, so a change here has
// to be made there too to keep the two helps alike.
constexpr const char* kCastsExit =
    "Exit status: 0 shown, 1 the file, the series or a boundary could not be used, 2 usage\n"
    "error.\n";

constexpr const char* kLayersUsage =
    "usage: vx800 layers FILE [--series N] [--json] [--min-descent R] [--soak A:B]\n"
    "                    [--down A:B] [--up A:B] [--water A:B] [--proposed]\n"
    "Shows the layers of every cast of the file set FILE (FILE.VX8 or its base name),\n"
    "read from its down-cast without loops, in metres (the depth choice of the settings,\n"
    "UNESCO depths when it is pressure): the mixed-layer depth (where the potential\n"
    "density, EOS-80, first exceeds its value at 10 m by 0.03 kg/m3, between\n"
    "measurements), the thermocline (the largest temperature gradient below the mixed\n"
    "layer, over 1 dbar bins smoothed over 3), the sonic layer depth (the shallowest\n"
    "sound-velocity maximum) and the sound channel axis (the sound-velocity minimum). A\n"
    "layer the cast does not show is \"none\" (null in JSON).\n"
    "  --json              {\"series\": [{\"series\": 1, \"mixed_layer_depth\": 19.8,\n"
    "                      \"thermocline_depth\": 24.0, \"sonic_layer_depth\": 12.5,\n"
    "                      \"sound_channel_axis\": null}]}\n";

// A present range becomes a two-element array, e.g. [71, 130]; an absent one becomes JSON null.
Json RangeJson(const std::optional<MeasRange>& r) {
    return r ? Json::array({r->First, r->Last}) : Json(nullptr);
}

// A present range becomes "First-Last", e.g. "71-130"; an absent one becomes "none".
std::string RangeText(const std::optional<MeasRange>& r) {
    return r ? std::to_string(r->First) + "-" + std::to_string(r->Last) : "none";
}

// Joins the ranges with ", ", e.g. "85-92, 100-104"; an empty list gives "none" instead of an
// empty string.
std::string RangesText(const std::vector<MeasRange>& r) {
    std::string out;
    for (const MeasRange& x : r)
        out += (out.empty() ? "" : ", ") + RangeText(x);
    return out.empty() ? "none" : out;
}

// To `decimals` decimals: the double nearest the decimal, which JSON
// writes as that decimal.
Json NumberJson(const std::optional<double>& v, int decimals) {
    // Example with decimals 3 and v 0.12345: scale is 1000, round(123.45) is 123, and the result
    // is 0.123.
    const double scale = std::pow(10.0, decimals);
    return v ? Json(std::round(*v * scale) / scale) : Json(nullptr);
}

// Two decimals and the unit, e.g. 19.8 gives "19.80 m"; an absent depth gives "none".
std::string DepthText(const std::optional<double>& v) {
    if (!v)
        return "none";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f m", *v);
    return text;
}

std::string SeriesName(int k) {
    // Series number 0 is named "The file"; any other k is named "Series k".
    return k == 0 ? "The file" : "Series " + std::to_string(k);
}

// Lists only the boundaries that are set, always in the order water, down, up, air after, e.g.
// "down-cast from 71, up-cast from 131". Gives an empty string when none of the four is set.
std::string UserBoundariesText(const CastBoundaries& b) {
    std::string out;
    const auto add = [&out](const char* what, const std::optional<int>& v) {
        if (v)
            out += (out.empty() ? "" : ", ") + std::string(what) + " " + std::to_string(*v);
    };
    add("in water from", b.WaterFirst);
    add("down-cast from", b.DownFirst);
    add("up-cast from", b.UpFirst);
    add("in air from", b.AirAfterFirst);
    return out;
}

// Parses the options of casts (with `json`, `save`) or layers.
int Parse(const std::vector<std::string>& args, const std::string& help, bool withSave, CastArgs& a,
          bool& json, bool& save, const char* command, std::FILE* err) {
    // Prints the reason and then the whole help on `err`, and returns 2, the usage-error status.
    const auto usage = [&](const std::string& why) {
        std::fprintf(err, "vx800 %s: %s\n%s", command, why.c_str(), help.c_str());
        return 2;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string why;
        // The shared options go first. TakeCastArg may move i past a value, so `continue` must not
        // look at args[i] again.
        const int taken = TakeCastArg(args, i, a, why);
        if (taken < 0)
            return usage(why);
        if (taken > 0)
            continue;
        const std::string& o = args[i];
        // --save is taken only when withSave is true; for layers it falls through to "unexpected
        // argument". The first word without a dash is FILE, and any second such word is rejected.
        if (o == "--json")
            json = true;
        else if (o == "--save" && withSave)
            save = true;
        else if (!o.empty() && o[0] != '-' && a.File.empty())
            a.File = o;
        else
            return usage("unexpected argument " + o);
    }
    // Options alone are not enough; with no FILE the command stops here with status 2.
    if (a.File.empty())
        return usage("FILE is needed");
    return 0;
}

}  // namespace

std::string CastsHelp() {
    return std::string(kCastsUsage) + kCastOptionsHelp + kCastsExit;
}

std::string LayersHelp() {
    return std::string(kLayersUsage) + kCastOptionsHelp +
           "Exit status: 0 shown, 1 the file, the series or a boundary could not be used, 2 "
           "usage\nerror.\n";
}

// Shows every chosen series and, with --save, stores their boundaries. OpenCastSet is called with
// all set, so without --series every series is worked on.
int RunCasts(const std::vector<std::string>& args, bool, std::FILE* out, std::FILE* err) {
    CastArgs a;
    bool json = false, save = false;
    if (const int status = Parse(args, CastsHelp(), true, a, json, save, "casts", err))
        return status;
    CastSet set;
    if (const int status = OpenCastSet(a, "casts", true, set, err))
        return status;
    Json list = Json::array();
    std::string text;
    // SetBoundaries changes this copy while BoundariesFor keeps reading set.stored, so a later
    // series never sees boundaries saved for an earlier one in the same run.
    CastFile kept = set.stored;
    for (const int k : set.series) {
        const CastBoundaries user = BoundariesFor(a, set, k);
        std::string error;
        const std::optional<SeriesCast> cast = CastOfSeries(set.s, k, set.options, user, error);
        // Returns 1 at the first series that cannot be split. Nothing has been printed to `out`
        // and FILE.CST is left as it was.
        if (!cast) {
            std::fprintf(err, "vx800 casts: %s: %s\n", a.File.c_str(), error.c_str());
            return 1;
        }
        const CastParts& p = cast->Parts;
        // Holds only the air parts that Numbered gives. When neither exists, the "air" key becomes
        // null rather than an empty array.
        Json air = Json::array();
        for (const auto& part : {p.AirBefore, p.AirAfter})
            if (const auto r = cast->Numbered(part))
                air.push_back(RangeJson(r));
        Json loops = Json::array();
        for (const MeasRange& r : cast->Numbered(p.Loops))
            loops.push_back(RangeJson(r));
        list.push_back({{"series", k},
                        {"pressure_offset", NumberJson(p.PressureOffset, 3)},
                        {"air", air.empty() ? Json(nullptr) : air},
                        {"soak", RangeJson(cast->Numbered(p.Soak))},
                        {"down", RangeJson(cast->Numbered(p.Down))},
                        {"up", RangeJson(cast->Numbered(p.Up))},
                        {"loops", loops}});
        // The same selection as the JSON air list, kept as ranges for RangesText.
        std::vector<MeasRange> airRanges;
        for (const auto& part : {p.AirBefore, p.AirAfter})
            if (const auto r = cast->Numbered(part))
                airRanges.push_back(*r);
        // Keeps "none" when no offset was read in air; otherwise it holds the offset to three
        // decimals followed by its explanation.
        char offset[64] = "none";
        if (p.PressureOffset)
            std::snprintf(offset, sizeof offset,
                          "%.3f dbar (the mean pressure in air before "
                          "the cast)",
                          *p.PressureOffset);
        text += SeriesName(k) + ": " + CastShapeText(p.Shape) + "\n";
        text += std::string("  Pressure offset: ") + offset + "\n";
        text += "  In air:          " + RangesText(airRanges) + "\n";
        text += "  Soak:            " + RangeText(cast->Numbered(p.Soak)) + "\n";
        text += "  Down-cast:       " + RangeText(cast->Numbered(p.Down)) + "\n";
        text += "  Up-cast:         " + RangeText(cast->Numbered(p.Up)) + "\n";
        text += "  Loops:           " + RangesText(cast->Numbered(p.Loops)) + "\n";
        // This line appears only when the user gave boundaries, either kept in FILE.CST or on the
        // command line.
        if (user.Any())
            text += "  Set by the user: " + UserBoundariesText(user) + "\n";
        // Stores the combined boundaries BoundariesFor gave. With --proposed these are the command
        // line's alone, which drops the series' kept ones.
        if (save)
            SetBoundaries(kept, k, user);
    }
    // The JSON replaces every text line, including the "Set by the user" lines and the "Kept in"
    // line added below.
    if (json)
        text = Json{{"series", list}}.dump() + "\n";
    if (save) {
        // The minimum descent rate is stored only when given; otherwise the value read from
        // FILE.CST is kept.
        if (a.MinDescent)
            kept.MinDescentRate = a.MinDescent;
        // The file is written once, after every series has been split.
        const FileResult r = WriteCastFile(set.s.Store.FileBase, kept);
        if (!r) {
            std::fprintf(err, "vx800 casts: %s\n", r.error.c_str());
            return 1;
        }
        if (!json)
            text += "Kept in " + SetFilePath(set.s.Store.FileBase, kCastFileExt) + ".\n";
    }
    std::fputs(text.c_str(), out);
    return 0;
}

// Works like RunCasts without --save: every chosen series is split, its layers are computed and
// all series are shown at the end.
int RunLayers(const std::vector<std::string>& args, bool, std::FILE* out, std::FILE* err) {
    CastArgs a;
    bool json = false, save = false;
    if (const int status = Parse(args, LayersHelp(), false, a, json, save, "layers", err))
        return status;
    CastSet set;
    if (const int status = OpenCastSet(a, "layers", true, set, err))
        return status;
    Json list = Json::array();
    std::string text;
    for (const int k : set.series) {
        std::string error;
        const std::optional<SeriesCast> cast =
            CastOfSeries(set.s, k, set.options, BoundariesFor(a, set, k), error);
        if (!cast) {
            std::fprintf(err, "vx800 layers: %s: %s\n", a.File.c_str(), error.c_str());
            return 1;
        }
        // Uses the default layer options; only the cast options from the command line vary.
        const CastLayers l = LayersOfCast(set.s, *cast, set.options, LayerOptions{});
        list.push_back({{"series", k},
                        {"mixed_layer_depth", NumberJson(l.MixedLayerDepth, 2)},
                        {"thermocline_depth", NumberJson(l.ThermoclineDepth, 2)},
                        {"sonic_layer_depth", NumberJson(l.SonicLayerDepth, 2)},
                        {"sound_channel_axis", NumberJson(l.SoundChannelAxis, 2)}});
        text += SeriesName(k) + ": ";
        // Without a down-cast every layer shows "none", so the cast's shape text comes first to
        // say why.
        if (!cast->Parts.Down)
            text += std::string(CastShapeText(cast->Parts.Shape)) + "; ";
        text += "mixed layer " + DepthText(l.MixedLayerDepth) + ", thermocline " +
                DepthText(l.ThermoclineDepth) + ", sonic layer " + DepthText(l.SonicLayerDepth) +
                ", sound channel axis " + DepthText(l.SoundChannelAxis) + "\n";
    }
    if (json)
        text = Json{{"series", list}}.dump() + "\n";
    std::fputs(text.c_str(), out);
    return 0;
}

}  // namespace vx::cli
