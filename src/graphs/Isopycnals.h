// The isopycnals of the T-S diagram: lines of equal density across the
// plot's window, at the multiples of a density step. In the ordinary
// diagram (x practical salinity, y in-situ temperature) they are lines of
// sigma-t (EOS-80 at the surface); in the TEOS-10 diagram (x Absolute
// Salinity, y Conservative Temperature) lines of sigma0.
//
// Density grows with salinity at every temperature (it does not always
// fall with temperature: fresh and brackish water are densest above their
// freezing point), so each line is traced by solving the salinity of its
// level at a fine ladder of temperatures. Every vertex lies on the level to
// the solver's tolerance.
#pragma once

#include <string>
#include <vector>

namespace vx {

enum class DensityScale { SigmaT, Sigma0 };

// The spacing the programs start with, kg/m3.
inline constexpr double kDefaultIsopycnalStep = 0.5;
// More levels than this in a window take every second, fifth, ... multiple.
inline constexpr std::size_t kMaxIsopycnals = 60;
// Temperatures per line, evenly spaced across the window.
inline constexpr int kIsopycnalSamples = 400;

// sigma-t (kg/m3 - 1000) of (SP, t) or sigma0 of (SA, CT); NaN where the
// equations give none (a negative salinity).
double DensityOnScale(DensityScale scale, double x, double y) noexcept;

// The part of the (x, y) plane the plot shows.
struct TsWindow {
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    bool Usable() const;
};

struct DensitySpan {
    double Min = 0, Max = 0;
};
// The least and the greatest density inside the window.
DensitySpan DensitySpanIn(DensityScale scale, const TsWindow& w);

// The multiples of `step` from `min` to `max`; when there would be more
// than kMaxIsopycnals, the multiples of the smallest multiple of `step`
// that brings them down to it. Nothing for a step that is not positive.
std::vector<double> IsopycnalLevels(double min, double max, double step);

// The text of a level: as many decimals as the step needs (at most 3).
std::string IsopycnalText(double level, double step);

struct Isopycnal {
    double Level = 0;
    std::string Text;
    // Vertices in increasing y; they may lie a little outside the window so
    // that the drawn line reaches its edge. A NaN pair breaks the line.
    std::vector<double> X, Y;
    // Where the label goes: the line's highest vertex inside the window.
    bool Labelled = false;
    double LabelX = 0, LabelY = 0;
};

// The lines of the levels of `step` inside the window (levels whose line
// stays outside it are left out).
std::vector<Isopycnal> TraceIsopycnals(DensityScale scale, const TsWindow& w, double step);

}  // namespace vx
