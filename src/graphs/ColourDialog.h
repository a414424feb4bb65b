// The colour dialog ("Set graphics parameters") without its widgets: a
// swatch per colour, the system colour picker's choices, "&Default", OK.
#pragma once

#include <string>

#include "data/SettingsStore.h"
#include "graphs/ColourSettings.h"

namespace vx {

inline constexpr const char* kColourDialogCaption = "Set graphics parameters";

// The dialog label of a colour; the oxygen concentration curve names the
// chosen oxygen unit ("mg/l", ...).
std::string ColourLabel(ColourId id, std::string_view oxygenUnit);

class ColourDialog {
  public:
    // `buttonFaceBgr`: the desktop's button face, 0x00BBGGRR.
    ColourDialog(const ColourSettings& current, std::int32_t buttonFaceBgr);

    // The colour a swatch shows (0x00BBGGRR); the picker opens preset to it.
    std::int32_t Swatch(ColourId id) const { return swatches_[id]; }
    // The picker's choice becomes the swatch's colour.
    void Pick(ColourId id, std::int32_t bgr);
    // Every swatch to its default; nothing is written yet.
    void Defaults();

    // The swatches become the program's colours; a legend colour equal to
    // the button face is kept as the system colour, so that it follows the
    // desktop's scheme. All thirteen are written to "Colors"
    // and flushed. The caller
    // applies the result to the charts, the legend and the multigraph.
    // Cancel is leaving the dialog without calling Ok.
    ColourSettings Ok(SettingsStore& store) const;

  private:
    std::int32_t buttonFace_;
    ColourSettings swatches_;
};

}  // namespace vx
