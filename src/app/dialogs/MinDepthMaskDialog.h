// "Set minimum depth mask ": the depth above which the series selection
// leaves measurements out when masking is on.
#pragma once

#include <QDialog>

#include "data/Session.h"
#include "data/SettingsStore.h"

class QLineEdit;

namespace vx {

class MinDepthMaskDialog : public QDialog {
    Q_OBJECT
  public:
    // The caption ends in a blank, as it always has.
    static constexpr const char* kCaption = "Set minimum depth mask ";

    MinDepthMaskDialog(const QString& shown, QWidget* parent = nullptr);
    QString Text() const;

  private:
    QLineEdit* edit_;
};

// Shows the dialog; OK stores a number in the session and in
// Options/MinDybdeForslag. True when a new value was stored; text that is
// no number changes nothing.
bool RunMinDepthMaskDialog(QWidget* parent, Session& s, SettingsStore& store);

}  // namespace vx
