// The colours of the legend panel, the chart backgrounds, the single-graph
// line and the ten multigraph curves, as the settings section "Colors" keeps
// them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/AppSettings.h"
#include "data/SettingsStore.h"

namespace vx {

// In the order of the settings and of the colour dialog.
enum class ColourId : int {
    LegendBackground,
    GraphBackground,
    Line,
    MultigraphPress,
    MultigraphSal,
    MultigraphCond,
    MultigraphTemp,
    MultigraphOxygen,
    MultigraphSvel,
    MultigraphOpt1,
    MultigraphOpt2,
    MultigraphOxMg,
    MultigraphSigT,
};
inline constexpr std::size_t kColourCount = 13;

// A stored colour is 0x00BBGGRR, or a system colour: the high byte set and
// the system colour's number in the low byte. The legend and graph
// backgrounds default to the system's button face, so that they follow the
// desktop's colour scheme.
inline constexpr std::int32_t kSystemColourFlag = static_cast<std::int32_t>(0xFF000000u);
inline constexpr std::int32_t kSystemButtonFace = kSystemColourFlag | 15;

inline constexpr bool IsSystemColour(std::int32_t c) {
    return (c & kSystemColourFlag) == kSystemColourFlag;
}
// The colour to draw with (0x00BBGGRR). Only the button face is used as a
// system colour here; any system colour draws as the given button face.
std::int32_t ResolveColour(std::int32_t stored, std::int32_t buttonFaceBgr);

struct ColourSettings {
    std::array<std::int32_t, kColourCount> Values{};
    std::int32_t& operator[](ColourId id) { return Values[static_cast<std::size_t>(id)]; }
    std::int32_t operator[](ColourId id) const { return Values[static_cast<std::size_t>(id)]; }
    bool operator==(const ColourSettings&) const = default;
};

// The value name in "Colors" and the default of each colour.
std::string_view ColourName(ColourId id);
ColourSettings DefaultColours();

// The colours are read at start-up with the other settings.
ColourSettings ColoursFrom(const AppSettings& a);
void ColoursInto(const ColourSettings& c, AppSettings& a);
// Writes all thirteen values to "Colors".
void WriteColours(const ColourSettings& c, SettingsStore& store);

inline constexpr std::string_view kColourSection = "Colors";

}  // namespace vx
