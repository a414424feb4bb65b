// The scaling dialog ("Scaling parameters") without its widgets: automatic
// or manual range values for the graphs, and the fields of the manual ones.
#pragma once

#include <array>
#include <string>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "graphs/RangeValues.h"

namespace vx {

inline constexpr const char* kScaleDialogCaption = "Scaling parameters";
inline constexpr const char* kOutsideGraphWarning = "Lines might be drawn\r\noutside graph area.";

// The fields in the order OK reads them.
inline constexpr std::array<Quantity, kScaledQuantityCount> kScaleFieldOrder = {
    Quantity::Depth,     Quantity::Salinity,      Quantity::Conductivity, Quantity::Temperature,
    Quantity::OxygenSat, Quantity::OxygenConc,    Quantity::Optional1,    Quantity::Optional1Conc,
    Quantity::Optional2, Quantity::Optional2Conc, Quantity::Density,      Quantity::SoundVel,
};

struct ScaleRow {
    Quantity Of = Quantity::Depth;
    std::string Label;
    bool LabelEnabled = true;
    bool Enabled = true;  // the two fields can be edited
    std::string MinText, MaxText;
};

class ScaleDialog {
  public:
    // `scaling` is the program's scaling, changed as the dialog's choices
    // are made; Cancel puts back what it was when the dialog was shown.
    ScaleDialog(Session& s, const ChannelCatalogue& cat, Scaling& scaling,
                char decimalSeparator = '.');

    void Show();
    void ChooseAuto();
    void ChooseManual();
    bool ManualChosen() const { return scaling_.Manual; }
    // While no file is displayed the defaults are shown, every field enabled.
    bool ShowingDefaults() const { return showingDefaults_; }

    const std::array<ScaleRow, kScaledQuantityCount>& Rows() const { return rows_; }
    ScaleRow& Row(Quantity q);
    void SetTexts(Quantity q, std::string minText, std::string maxText);

    // Manual mode: every bound starts at the data's own value (the selection's
    // statistics, which the caller keeps current); each field that reads as a
    // number replaces its bound. Typed bounds that do not enclose the data
    // (within the field's tolerance) give kOutsideGraphWarning once, unless
    // the defaults were shown; the typed values are kept. Returns whether
    // the warning was given.
    bool Ok();
    void Cancel();

  private:
    void Fill(bool editable);

    Session& s_;
    const ChannelCatalogue& cat_;
    Scaling& scaling_;
    char separator_;
    Scaling atShow_;
    bool showingDefaults_ = false;
    std::array<ScaleRow, kScaledQuantityCount> rows_;
};

}  // namespace vx
