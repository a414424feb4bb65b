// The contour levels and colour scale of a section: "nice" levels over the
// data's range (or the user's), and colour maps that stay readable in
// grey and for colour-blind eyes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vx {

// About `count` levels at a round step (1, 2, 2.5 or 5 times a power of
// ten) from a multiple of the step at or below `low` to one at or above
// `high`; two levels around a single value when low equals high.
std::vector<double> NiceLevels(double low, double high, int count = 10);

// Levels every `step` covering low..high the same way.
std::vector<double> LevelsEvery(double low, double high, double step);

enum class ColourMap { Viridis, Grey, BlueRed };

struct Rgb {
    int R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
};

// "viridis", "grey", "bluered" (ignoring case).
std::optional<ColourMap> ColourMapNamed(const std::string& name);
const char* ColourMapName(ColourMap m);

// The map's colour at f from 0 (low) to 1 (high), clamped.
Rgb MapColour(ColourMap m, double f);

// The band of `value` among ascending `levels`: 0 below levels[1], ...,
// levels.size() - 2 from the last level but one up; -1 for NaN.
int LevelBand(const std::vector<double>& levels, double value);

// The colour of band k of `bands` (the middle of its share of the map).
Rgb BandColour(ColourMap m, int band, int bands);

}  // namespace vx
