/*
 * Keeps the colour dialog's thirteen swatches as plain 0x00BBGGRR values. The constructor and
 * Defaults resolve stored system colours to the button face given at construction. Pick replaces
 * one swatch. Ok turns a legend swatch equal to the button face back into the system colour, then
 * writes and flushes all of them.
 */
#include "graphs/ColourDialog.h"

namespace vx {

std::string ColourLabel(ColourId id, std::string_view oxygenUnit) {
    switch (id) {
        case ColourId::LegendBackground:
            return "Legend background color:";
        case ColourId::GraphBackground:
            return "Graphics background color:";
        case ColourId::Line:
            return "Graph line color:";
        case ColourId::MultigraphPress:
            return "Multigraph press color:";
        case ColourId::MultigraphSal:
            return "Multigraph salinity color:";
        case ColourId::MultigraphCond:
            return "Multigraph conductivity color:";
        case ColourId::MultigraphTemp:
            return "Multigraph temperature color:";
        case ColourId::MultigraphOxygen:
            return "Multigraph oxygen color:";
        case ColourId::MultigraphSvel:
            return "Multigraph sound velocity color:";
        case ColourId::MultigraphOpt1:
            return "Multigraph optional 1 color:";
        case ColourId::MultigraphOpt2:
            return "Multigraph optional 2 color:";
        case ColourId::MultigraphOxMg:
            // Example: oxygen unit "mg/l" gives "Multigraph oxygen mg/l color:".
            return "Multigraph oxygen " + std::string(oxygenUnit) + " color:";
        case ColourId::MultigraphSigT:
            return "Multigraph sigmaT/density color:";
    }
    return {};
}

ColourDialog::ColourDialog(const ColourSettings& current, std::int32_t buttonFaceBgr)
    : buttonFace_(buttonFaceBgr & 0xFFFFFF) {
    for (std::size_t k = 0; k < kColourCount; ++k)
        swatches_.Values[k] = ResolveColour(current.Values[k], buttonFace_);
}

void ColourDialog::Pick(ColourId id, std::int32_t bgr) {
    // The mask keeps a picked value with the high byte set from being stored as a system colour.
    swatches_[id] = bgr & 0xFFFFFF;
}

void ColourDialog::Defaults() {
    const ColourSettings d = DefaultColours();
    for (std::size_t k = 0; k < kColourCount; ++k)
        swatches_.Values[k] = ResolveColour(d.Values[k], buttonFace_);
}

ColourSettings ColourDialog::Ok(SettingsStore& store) const {
    ColourSettings chosen = swatches_;
    // Only the legend background reverts to the system colour. The graph background is saved as
    // the plain colour it shows, even when that colour equals the button face.
    if (chosen[ColourId::LegendBackground] == buttonFace_)
        chosen[ColourId::LegendBackground] = kSystemButtonFace;
    WriteColours(chosen, store);
    // Flushed right after writing, so the values reach the store before the caller applies them.
    store.Flush();
    return chosen;
}

}  // namespace vx
