// What the graph page shows: time or depth graphs, which kind, and the
// texts tied to the cast. The cast itself is the selection's up-cast choice.
#pragma once

namespace vx {

enum class GraphMode { Time = 0, Depth = 1 };

// The menu tags of the graph kinds. Kind 3 is the depth time graph in time
// mode and the T-S diagram in depth mode.
enum class GraphKind {
    SalinityTemperature = 0,
    SoundVelDensity = 1,
    Oxygen = 2,
    DepthOrTs = 3,
    Optional1 = 4,
    Optional2 = 5,
    ConductivityTemperature = 6,
    // TEOS-10 (only while the TEOS-10 option is on): Conservative
    // Temperature over Absolute Salinity, sigma0 over N2.
    Teos10Salinity = 7,
    Teos10Density = 8,
};

inline constexpr bool IsTeos10Kind(GraphKind k) {
    return k == GraphKind::Teos10Salinity || k == GraphKind::Teos10Density;
}

struct GraphState {
    GraphMode Mode = GraphMode::Time;
    GraphKind Kind = GraphKind::SalinityTemperature;
    // The TEOS-10 choice: the T-S diagram in Absolute Salinity and
    // Conservative Temperature, with sigma0 isopycnals.
    bool Teos10 = false;
    bool operator==(const GraphState&) const = default;
};

// How the chart draws its axes: the time-unit axis, the depth axis with its
// cast label, or the T-S diagram.
enum class ChartMode { Time = 0, Depth = 1, Ts = 2 };

inline constexpr const char* kDownCastSelected = "Down-cast selected";
inline constexpr const char* kUpCastSelected = "Up-cast selected";
inline constexpr const char* CastLabel(bool upCast) {
    return upCast ? kUpCastSelected : kDownCastSelected;
}

inline constexpr const char* kOneMeasurementSelected =
    "Only 1 measurement selected. Graphic display not possible.";

}  // namespace vx
