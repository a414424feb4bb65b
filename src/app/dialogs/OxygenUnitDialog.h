// "Oxygen unit": the unit in which oxygen concentrations are shown.
#pragma once

#include "app/dialogs/RadioChoiceDialog.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"

namespace vx {

class OxygenUnitDialog : public RadioChoiceDialog {
    Q_OBJECT
  public:
    explicit OxygenUnitDialog(QWidget* parent = nullptr);
};

// Shows the dialog checked at the session's unit; OK sets the unit in the
// session and in the settings kept for the end of the run, relabels the
// catalogue and, with a file loaded, recomputes the selection statistics.
bool RunOxUnitDialog(QWidget* parent, Session& s, ChannelCatalogue& cat, AppSettings& values);

}  // namespace vx
