/*
 * Builds a section's contour levels and colours. NiceStep picks a round spacing and LevelsEvery
 * lays levels on its multiples around a range; LevelBand then puts a value in a band, and
 * BandColour takes that band's colour from MapColour, which blends between fixed stops.
 */
#include "graphs/SectionScale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "data/FileNames.h"

namespace vx {
namespace {

// Viridis at nine even steps from 0 to 1; between them linear.
constexpr std::array<Rgb, 9> kViridis = {{
    {0x44, 0x01, 0x54},
    {0x47, 0x2c, 0x7a},
    {0x3b, 0x51, 0x8b},
    {0x2c, 0x71, 0x8e},
    {0x21, 0x90, 0x8d},
    {0x27, 0xad, 0x81},
    {0x5c, 0xc8, 0x63},
    {0xaa, 0xdc, 0x32},
    {0xfd, 0xe7, 0x25},
}};
// Blue through white to red, for anomalies around a middle value.
constexpr std::array<Rgb, 5> kBlueRed = {{
    {0x21, 0x66, 0xac},
    {0x92, 0xc5, 0xde},
    {0xf7, 0xf7, 0xf7},
    {0xf4, 0xa5, 0x82},
    {0xb2, 0x18, 0x2b},
}};

template <std::size_t N>
Rgb Along(const std::array<Rgb, N>& stops, double f) {
    // The fraction is spread over the N - 1 gaps between stops; i stops at N - 2 so f = 1 takes
    // the last stop with t = 1. With nine stops f = 0.3 gives at = 2.4, so 40 % of the way from
    // stop 2 to stop 3.
    const double at = f * (N - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(at), N - 2);
    const double t = at - static_cast<double>(i);
    const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + t * (b - a))); };
    return {mix(stops[i].R, stops[i + 1].R), mix(stops[i].G, stops[i + 1].G),
            mix(stops[i].B, stops[i + 1].B)};
}

double NiceStep(double span, int count) {
    // A count below 1 is taken as 1. The result is the smallest of 1, 2, 2.5 or 5 times the decade
    // of span / count that is at least that share, else 10 times it: 437 over 8 is 54.6, and 50
    // falls short, so 100.
    const double raw = span / std::max(count, 1);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0})
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

}  // namespace

std::vector<double> LevelsEvery(double low, double high, double step) {
    std::vector<double> out;
    if (!std::isfinite(low) || !std::isfinite(high) || !(step > 0) || high < low)
        return out;
    // The 1e-9 margins keep an exact multiple from being pushed a step outward by rounding, and at
    // least two levels always result: low 3.2, high 17.9 and step 5 give 0, 5, 10, 15, 20.
    const double first = std::floor(low / step + 1e-9);
    const double last = std::max(std::ceil(high / step - 1e-9), first + 1);
    // A step far too small for the range gives no levels rather than
    // millions of them.
    if (last - first > 1000)
        return out;
    for (double k = first; k <= last; ++k)
        out.push_back(k * step);
    return out;
}

std::vector<double> NiceLevels(double low, double high, int count) {
    if (!std::isfinite(low) || !std::isfinite(high) || high < low)
        return {};
    // Low 7 with count 10 takes the step for 7, which is 1, giving {7, 8}; 0 gives {0, 1}.
    if (high == low) {
        const double step = low == 0 ? 1 : NiceStep(std::abs(low), count);
        const double first = std::floor(low / step + 1e-9) * step;
        return {first, first + step};
    }
    return LevelsEvery(low, high, NiceStep(high - low, count));
}

std::optional<ColourMap> ColourMapNamed(const std::string& name) {
    for (const ColourMap m : {ColourMap::Viridis, ColourMap::Grey, ColourMap::BlueRed})
        if (SameNameIgnoringCase(name, ColourMapName(m)))
            return m;
    return std::nullopt;
}

const char* ColourMapName(ColourMap m) {
    switch (m) {
        case ColourMap::Grey:
            return "grey";
        case ColourMap::BlueRed:
            return "bluered";
        case ColourMap::Viridis:
        default:
            return "viridis";
    }
}

Rgb MapColour(ColourMap m, double f) {
    // A non-finite fraction takes the low end.
    f = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
    switch (m) {
        case ColourMap::Grey: {
            // From dark to light grey, leaving black and white to the axes.
            const int v = static_cast<int>(std::lround(40 + f * 190));
            return {v, v, v};
        }
        case ColourMap::BlueRed:
            return Along(kBlueRed, f);
        case ColourMap::Viridis:
        default:
            return Along(kViridis, f);
    }
}

int LevelBand(const std::vector<double>& levels, double value) {
    if (!std::isfinite(value) || levels.size() < 2)
        return -1;
    // Searching only levels[1] to levels[size - 2] puts values below the first level in band 0 and
    // values above the last in the top band: with levels 0, 5, 10, 15, the value 7 is band 1, -3
    // is band 0 and 20 is band 2.
    const auto above = std::upper_bound(levels.begin() + 1, levels.end() - 1, value);
    return static_cast<int>(above - levels.begin()) - 1;
}

Rgb BandColour(ColourMap m, int band, int bands) {
    if (bands <= 1)
        return MapColour(m, 0.5);
    // Band 1 of 3 takes f = 0.5.
    return MapColour(m, (band + 0.5) / bands);
}

}  // namespace vx
