// What a section picture shows, decided without Qt: the grid, the contour
// levels and colours, the axes' ranges and ticks, the casts' marks and
// bottoms, and the texts. The chart widget, the picture files and the
// printout all draw from it.
#pragma once

#include <string>
#include <vector>

#include "graphs/SectionCasts.h"
#include "graphs/SectionGrid.h"
#include "graphs/SectionScale.h"

namespace vx {

// The user's choice of levels: a list, a spacing, or about ten over the
// data's range; and the colour map.
struct SectionLook {
    std::vector<double> Levels;  // ascending; used when two or more
    double Step = 0;             // > 0: levels every Step over the range
    ColourMap Map = ColourMap::Viridis;
    int Columns = 200;  // grid columns between the first and the last cast
};

struct SectionMark {
    double Distance = 0;  // km
    double Bottom = 0;    // m, the cast's deepest bin with a value
    std::string Label;    // "1", "2", ... in the order given
};

struct SectionPlan {
    GriddedSection Grid;
    std::vector<double> Levels;
    ColourMap Map = ColourMap::Viridis;
    std::vector<SectionMark> Casts;
    double XMin = 0, XMax = 1;       // km
    double DepthMax = 1;             // m, the axis' bottom (its top is 0)
    std::vector<double> XTicks;      // km
    std::vector<double> DepthTicks;  // m
    std::string Title;               // the channel
    std::string XTitle = "Distance (km)";
    std::string DepthTitle = "Depth (m)";
    // One line per cast: "1  NAME.VX8 series 2  2026-05-14 08:30  60.1000 N 5.0000 E  0.0 km".
    std::vector<std::string> Legend;
};

// False with `error` when the levels given are not ascending.
bool PlanSection(const SectionData& data, double binSize, const SectionLook& look,
                 SectionPlan& plan, std::string& error);

// The user's levels as typed: "L,L,..." rising (two or more) or a single
// spacing above 0; empty text leaves the look as it is. False with `error`.
bool ParseSectionLevels(const std::string& text, SectionLook& look, std::string& error);

// The text of a level or tick: as few decimals as the step needs.
std::string LevelText(double value, double step);

}  // namespace vx
