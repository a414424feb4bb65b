// What the multigraph window remembers between runs: the active curves,
// wide graphs, the graph base, "Show all points" and where the window was.
#pragma once

#include <array>
#include <string_view>

#include "data/SettingsStore.h"
#include "multigraph/CurvePoints.h"

namespace vx {

inline constexpr std::string_view kMultigraphSection = "Multigraph";

struct WindowGeometry {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Valid() const { return Width > 0 && Height > 0; }
    bool operator==(const WindowGeometry&) const = default;
};

struct MultigraphSettings {
    // The TEOS-10 curves start unticked.
    std::array<bool, kCurveCount> Active = {true, true, true, true,  true,  true,  true,
                                            true, true, true, false, false, false, false};
    bool WideGraphs = true;
    GraphBase Base = GraphBase::Depth;
    bool ShowAllPoints = false;
    WindowGeometry Geometry;  // not valid: the window's own size
    bool operator==(const MultigraphSettings&) const = default;
};

// Missing values give the defaults; the depth curve is always active.
MultigraphSettings ReadMultigraphSettings(const SettingsStore& store);
void WriteMultigraphSettings(const MultigraphSettings& settings, SettingsStore& store);

}  // namespace vx
