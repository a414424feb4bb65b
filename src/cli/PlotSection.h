// vx800 plot --kind section: casts of one or several file sets along a
// transect, one channel gridded in distance and depth and drawn as
// colour-filled level bands.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "graphs/SectionCasts.h"
#include "graphs/SectionPlan.h"

namespace vx::cli {

struct SectionPlotArgs {
    std::vector<std::string> Series;  // FILE:SERIES, in track order
    std::string Channel = "temp";
    std::string Out;
    std::string Levels;   // L,L,... or a spacing; empty: about ten over the range
    std::string Colours;  // a colour map's name; empty: viridis
    double BinSize = 1.0;
    bool UpCast = false;
    int Width = 1000, Height = 700;
};

// The help lines of the section's options.
extern const char* const kSectionPlotHelp;

// FILE:SERIES (the number taken from the end, so the file name may hold
// colons); false when it is not of that form.
bool ParseSectionSeries(const std::string& text, SectionSeries& out);

// Reads, grids and writes the section. Exit status: 0 written, 1 a series
// or the picture failed, 2 usage error.
int RunSectionPlot(const SectionPlotArgs& a, bool verbose, std::FILE* out, std::FILE* err);

}  // namespace vx::cli
