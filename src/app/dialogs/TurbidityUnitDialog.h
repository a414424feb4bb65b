// "Turbidity unit": FTU or NTU in the headings of the turbidity channel.
#pragma once

#include "app/dialogs/RadioChoiceDialog.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"

namespace vx {

class TurbidityUnitDialog : public RadioChoiceDialog {
    Q_OBJECT
  public:
    explicit TurbidityUnitDialog(QWidget* parent = nullptr);
};

// As RunOxUnitDialog, for the turbidity unit. No value is converted.
bool RunTurbUnitDialog(QWidget* parent, Session& s, ChannelCatalogue& cat, AppSettings& values);

}  // namespace vx
