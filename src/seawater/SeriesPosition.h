// The current series' start position, as the exports that carry one write it.
#pragma once

#include <optional>

#include "data/SeriesLine.h"
#include "data/Session.h"
#include "seawater/SeriesEquations.h"
#include "text/SonarSentences.h"

namespace vx {

// The current series' start position, when its line has one.
inline std::optional<GeoPosition> SeriesStartPosition(const Session& s) {
    if (const RefLine* line = CurrentSeriesLine(s); line && HasStartPosition(*line))
        return GeoPosition{line->StartLat, line->StartLon};
    return std::nullopt;
}

}  // namespace vx
