// Overlays: series from the open file set and from other file sets drawn
// together on one depth graph or T-S diagram, each in a colour of its own
// with a legend line. The list lives while the program runs; the widgets
// only draw the graph BuildOverlayGraph makes of it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "graphs/GraphBuilder.h"

namespace vx {

// A file set the overlay draws series of: opened once, shared by all of
// its series in the list.
struct OverlaySet {
    Session S;
    ChannelCatalogue Cat;
};

// Opens the file set `path` (FILE.VX8 or its base name) with the settings
// of `like` (depth type, units, shallow masking). Nothing and the reason,
// naming the file, in `error` when it cannot be read or holds no series.
std::shared_ptr<OverlaySet> OpenOverlaySet(const std::string& path, const Session& like,
                                           std::string& error);

struct OverlayColour {
    std::uint8_t R = 0, G = 0, B = 0;
    bool operator==(const OverlayColour&) const = default;
};
// Colours that stay apart from each other on white and grey backgrounds and
// from the grey of the isopycnals, in the order they are handed out.
inline constexpr std::array<OverlayColour, 10> kOverlayPalette{{
    {0, 92, 230},    // blue
    {220, 40, 30},   // red
    {0, 150, 70},    // green
    {150, 40, 180},  // violet
    {240, 130, 0},   // orange
    {0, 200, 200},   // cyan
    {0, 0, 0},       // black
    {110, 60, 0},    // brown
    {230, 0, 140},   // magenta
    {150, 170, 0},   // olive
}};

// The palette's colours in words, for legends printed without colour.
inline constexpr std::array<const char*, kOverlayPalette.size()> kOverlayColourNames{
    "blue", "red", "green", "violet", "orange", "cyan", "black", "brown", "magenta", "olive"};

struct OverlayEntry {
    std::shared_ptr<OverlaySet> Set;
    int Series = 1;
    bool UpCast = false;
    std::size_t Colour = 0;  // index into kOverlayPalette
    bool Hidden = false;
    // "FILE.VX8, series N, yyyy-mm-dd hh:nn:ss"
    std::string Legend;
};

// The legend line of series k of the set: file, series, start time.
std::string OverlayLegendText(const Session& s, int series);

class OverlayList {
  public:
    // Adds series `series` (1 = the first) of the set with the first
    // palette colour no entry uses (when all are used, they repeat in
    // order). False, and nothing added, when the set has no such series.
    bool Add(std::shared_ptr<OverlaySet> set, int series, bool upCast = false);
    void SetHidden(std::size_t i, bool hidden);
    void Remove(std::size_t i);
    void Clear() { entries_.clear(); }

    const std::vector<OverlayEntry>& Entries() const { return entries_; }
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

  private:
    std::size_t FreeColour() const;
    std::vector<OverlayEntry> entries_;
    std::size_t added_ = 0;
};

struct OverlayCurve {
    std::size_t Entry = 0;  // its index in the list
    OverlayColour Colour;
    const char* ColourName = "";
    std::string Legend;
    PointSeries Upper, Lower;
};

struct OverlayGraph {
    GraphOutcome Outcome = GraphOutcome::NoFile;
    // The plan of the first shown series, its axes spanning every shown
    // series' range.
    GraphPlan Plan;
    // The shown entries in list order; a series with fewer than two
    // measurements, or without a chart's channel, has no points there.
    std::vector<OverlayCurve> Curves;
};

// The legend as printed: "file, series N, start (colour)" per curve.
std::vector<std::string> OverlayLegendLines(const OverlayGraph& g);

// Depth graphs (mode Depth) or the T-S diagram of the shown entries, each
// series scaled automatically as it would be alone; the axes take the
// union of their ranges. Time graphs are no overlay: they draw as depth
// graphs of the same kind. Works without a window, so a batch of casts can
// be drawn or timed the same way.
OverlayGraph BuildOverlayGraph(const OverlayList& list, GraphState state,
                               const std::array<int, kStdDepthCount>& stdDepths);

}  // namespace vx
