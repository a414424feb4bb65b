// "Depth calculation": pressure, or depth by one of three methods.
#pragma once

#include "app/dialogs/RadioChoiceDialog.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"

namespace vx {

class DepthTypeDialog : public RadioChoiceDialog {
    Q_OBJECT
  public:
    explicit DepthTypeDialog(QWidget* parent = nullptr);
};

// The session takes the depth type: the depth column is renamed and the
// profile depths and, with a file loaded, the selection statistics are
// computed again.
void ApplyDepthType(Session& s, ChannelCatalogue& cat, int depthType);

// Shows the dialog at the session's depth type (a value outside the items
// shows the first); OK applies the choice and keeps it for the end of the run.
bool RunDepthTypeDialog(QWidget* parent, Session& s, ChannelCatalogue& cat, AppSettings& values);

}  // namespace vx
