// "Enter header info" of the Lybin bathy export: the position as text and
// the observer.
#pragma once

#include <QDialog>

#include "export/LybinExport.h"

class QLineEdit;

namespace vx {

class ObserverDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Enter header info";
    explicit ObserverDialog(const LybinHeader& header, QWidget* parent = nullptr);
    LybinHeader Header() const;

  private:
    QLineEdit *lat_, *latNS_, *lon_, *lonEW_, *observer_;
};

}  // namespace vx
