// The casts of a section read from their file sets: each chosen series
// opened in a session of its own (the file open in the program stays as it
// is), its place, and the chosen channel of its binned down-cast (or
// up-cast) in depth bins.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/Session.h"
#include "graphs/SectionGrid.h"
#include "processing/SeriesCast.h"

namespace vx {

enum class SectionChannel {
    Salinity,
    Temperature,
    Conductivity,
    Density,
    SoundVelocity,
    Oxygen,
    Optional1,
    Optional2,
};

// "sal", "temp", "cond", "density", "svel", "ox", "opt1", "opt2" (ignoring
// case).
std::optional<SectionChannel> SectionChannelNamed(const std::string& name);
const char* SectionChannelName(SectionChannel c);
const std::vector<SectionChannel>& SectionChannels();

// Series `Series` of the file set `File` (its base name).
struct SectionSeries {
    std::string File;
    int Series = 1;
    bool operator==(const SectionSeries&) const = default;
};

// "NAME.VX8 series N"
std::string SectionSeriesText(const SectionSeries& s);

struct SectionOptions {
    SectionChannel Channel = SectionChannel::Temperature;
    double BinSize = 1.0;  // m
    CastPick Cast = CastPick::Down;
};

struct SectionCast {
    SectionSeries Source;
    TrackPoint Place;
    std::string Start;  // "yyyy-mm-dd hh:nn", or empty
    SectionProfile Profile;
};

struct SectionData {
    bool Ok = false;
    std::string Error;
    std::vector<SectionCast> Casts;  // in the order given, distances along the track set
    std::string ChannelTitle;        // heading and unit, for the colour bar
    std::string DepthTitle;          // "Depth (m)"
};

// The place of a series: its start position, else its end position, else
// the first own position of its measurements.
std::optional<TrackPoint> SectionPlace(const Session& s, int series);

// A series of a set as a section's chooser lists it.
struct SectionChoice {
    SectionSeries Series;
    std::string Start;  // "yyyy-mm-dd hh:nn", or empty
    bool Placed = false;
};
// "NAME.VX8 series N  2026-05-14 08:30", with "  (no position)" after one
// without a place.
std::string SectionChoiceText(const SectionChoice& c);

// Every series of the set `file`, opened with the settings of `like`;
// empty with `error` when it cannot be opened.
std::vector<SectionChoice> SectionChoicesOf(const Session& like, const std::string& file,
                                            std::string& error);

// Reads the series in the order given, with the settings of `like` (the
// depth method, the density choice, the units). Refused, naming them all,
// when any series has no place; when a file or series cannot be opened,
// has no such cast part or no value of the channel, with the reason.
SectionData LoadSection(const Session& like, const std::vector<SectionSeries>& series,
                        const SectionOptions& o);

}  // namespace vx
