/*
 * Decides the caption, hint, visibility and enabled state of each graph menu item from the file's
 * derived flags and the settings. It also supplies the related texts: the popup's salinity item,
 * the kind the depth button falls back to, the note for a graph without channels, and the window
 * caption. GraphMenuItemFor fills the item by kind first, then disables every depth-mode item on
 * air-pressure instruments.
 */
#include "graphs/GraphMenus.h"

#include "data/ChannelCatalogue.h"
#include "data/FileNames.h"

namespace vx {
namespace {

bool HasSalinity(const Session& s) {
    return s.Store.Flags().HasSalOrCond;
}

bool TsPossible(const Session& s) {
    return HasSalinity(s) && s.Store.Flags().HasTemperature;
}

bool AirPressure(const Session& s) {
    return s.Store.Flags().IsAirPressure;
}

// Kind 0 shows temperature against air pressure on those instruments; on
// the others it needs salinity or, for temperature-depth loggers,
// temperature.
GraphMenuItem SalinityItem(const Session& s, const char* airHint, const char* hint) {
    const DerivedFlags& f = s.Store.Flags();
    GraphMenuItem item;
    if (AirPressure(s)) {
        item.Caption = "&Temperature / Air pressure";
        item.Hint = airHint;
    } else {
        item.Caption = "&Salinity / Temperature";
        item.Hint = hint;
    }
    // Visibility is the same for both captions: salinity, conductivity or temperature is enough.
    item.Visible = f.HasSalOrCond || f.HasTemperature;
    return item;
}

}  // namespace

GraphMenuItem GraphMenuItemFor(GraphMode mode, GraphKind kind, const Session& s, bool teos10) {
    GraphMenuItem item;
    switch (kind) {
        case GraphKind::SalinityTemperature:
            // Time and depth modes differ only in the hint.
            item = mode == GraphMode::Time
                       ? SalinityItem(s, "Temperature and Air pressure/ time graph",
                                      "Salinity and temperature/ time graph")
                       : SalinityItem(s, "Temperature and Air pressure/ depth graph",
                                      "Salinity and temperature/ depth graph");
            break;
        case GraphKind::ConductivityTemperature:
            item.Caption = "&Conductivity / Temperature";
            item.Visible = HasSalinity(s);
            break;
        case GraphKind::SoundVelDensity:
            // Here, and for oxygen and the optional sensors, Visible is not set, so the item keeps
            // GraphMenuItem's own value.
            item.Caption = s.Settings.DensityInSitu ? "Sound &velocity / Density"
                                                    : "Sound &velocity / Sigma T";
            break;
        case GraphKind::Oxygen:
            item.Caption = "&Oxygen";
            break;
        case GraphKind::DepthOrTs:
            // One kind serves both modes: "&Depth" in time mode, and the T-S diagram in depth
            // mode, shown only with salinity and temperature.
            if (mode == GraphMode::Time) {
                item.Caption = "&Depth";
            } else {
                item.Caption = "&T-S diagram";
                item.Visible = TsPossible(s);
            }
            break;
        case GraphKind::Optional1:
            item.Caption = "Optional &sensor";
            break;
        case GraphKind::Optional2:
            item.Caption = "Optional sensor &2";
            break;
        case GraphKind::Teos10Salinity:
        case GraphKind::Teos10Density: {
            const bool salinity = kind == GraphKind::Teos10Salinity;
            item.Caption = salinity ? "S&A / CT (TEOS-10)" : "σ0 / &N² (TEOS-10)";
            item.Hint = salinity ? "Absolute Salinity and Conservative Temperature"
                                 : "Potential density anomaly sigma0 and buoyancy frequency N²";
            const DerivedFlags& f = s.Store.Flags();
            // The TEOS-10 items need the teos10 switch as well as a computable density and a
            // temperature channel.
            item.Visible = teos10 && f.DensityComputable && f.HasTemperature;
            break;
        }
    }
    // This runs after the switch, so it covers every kind: depth-mode graphs are unavailable on
    // air-pressure instruments.
    if (mode == GraphMode::Depth && AirPressure(s))
        item.Enabled = false;
    return item;
}

GraphMenuItem PopupSalinityItem(const Session& s) {
    return SalinityItem(s, "Temperature and Air pressure graph", "Salinity and temperature graph");
}

GraphKind KindForDepthButton(GraphKind kind, const Session& s) {
    // Example: the depth button on a file without salinity turns DepthOrTs into
    // SalinityTemperature; every other kind passes through.
    if (kind == GraphKind::DepthOrTs && !TsPossible(s))
        return GraphKind::SalinityTemperature;
    return kind;
}

std::string NoChannelNote(GraphKind kind) {
    switch (kind) {
        case GraphKind::Optional2:
            return "This file has no optional sensor 2 channel.";
        case GraphKind::Optional1:
            return "This file has no optional sensor channel.";
        case GraphKind::Oxygen:
            return "This file has no oxygen channel.";
        case GraphKind::SoundVelDensity:
            return "This file has no channels for sound velocity or density.";
        case GraphKind::ConductivityTemperature:
            return "This file has no conductivity or temperature channel.";
        case GraphKind::Teos10Salinity:
        case GraphKind::Teos10Density:
            return "This file has no salinity, temperature or pressure for TEOS-10 values.";
        case GraphKind::SalinityTemperature:
        case GraphKind::DepthOrTs:
            // Both fall through to the general note below.
            break;
    }
    return "This file has no channel for this graph.";
}

std::string WindowCaption(std::string_view program, const Session& s) {
    std::string caption(program);
    // Without a loaded file the caption is the program name alone.
    if (!s.Store.Loaded)
        return caption;
    const FileHeader& h = s.Store.Header;
    caption += " - ";
    caption += ConfigText(h.ChannelFlags, h.ModelIndex, true);
    caption += " - ";
    // Only the file name is shown: the store's base path with the ".VX8" extension, without its
    // folders.
    caption += FileNameOnly(SetFilePath(s.Store.FileBase, ".VX8"));
    return caption;
}

}  // namespace vx
