// The options vx800 casts, bin and layers share: the series, the minimum
// descent rate and the boundaries of the cast parts the user moves, and
// opening the set with the boundaries kept beside it (NAME.CST).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "processing/CastFile.h"
#include "processing/SeriesCast.h"

namespace vx::cli {

// The help lines of the shared options.
extern const char* const kCastOptionsHelp;

struct CastArgs {
    std::string File;
    std::optional<int> Series;
    std::optional<double> MinDescent;
    // The detection's other thresholds; unset keeps the defaults.
    std::optional<double> AirSalinity, RateWindow, SurfaceBand;
    CastBoundaries Boundaries;  // from --soak, --down, --up and --water
    bool Proposed = false;      // detection alone, without the boundaries in NAME.CST
};

// Takes the option at args[i] (and its value, moving i on) when it is one
// of the shared ones. 1 taken, 0 not one of them, -1 a bad value (`why`).
int TakeCastArg(const std::vector<std::string>& args, std::size_t& i, CastArgs& a,
                std::string& why);

// The open set with what the cast commands need.
struct CastSet {
    Session s;
    ChannelCatalogue cat;
    CastFile stored;  // NAME.CST
    CastOptions options;
    std::vector<int> series;  // the series the command works on
};

// Opens the set, reads NAME.CST and picks the series: the one --series
// names, else every series (`all`) or the first. Boundaries on the command
// line need one series. 0 when ready; else the exit status after a message
// on `err` prefixed with "vx800 COMMAND: ".
int OpenCastSet(const CastArgs& a, const char* command, bool all, CastSet& set, std::FILE* err);

// The boundaries of series k: those kept in NAME.CST (unless --proposed)
// with the command line's over them.
CastBoundaries BoundariesFor(const CastArgs& a, const CastSet& set, int k);

}  // namespace vx::cli
