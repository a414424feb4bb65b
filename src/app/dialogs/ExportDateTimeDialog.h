// "Export file date / time format": how the list export writes dates and
// times (the computer's formats or one of two fixed ones).
#pragma once

#include "app/dialogs/RadioChoiceDialog.h"
#include "data/AppSettings.h"

namespace vx {

class ExportDateTimeDialog : public RadioChoiceDialog {
    Q_OBJECT
  public:
    explicit ExportDateTimeDialog(QWidget* parent = nullptr);
};

// Shows the dialog at values.ExportLocale (a stored index outside the items
// shows the first); OK keeps the choice there, to be stored at the end of
// the run. True on OK.
bool RunExportDateTimeDialog(QWidget* parent, AppSettings& values);

}  // namespace vx
