// "Port bindings": port numbers given to devices the machine's numbering
// leaves out, such as a pseudo-terminal of a simulator or a device link
// under its own name. The ports of the machine are listed beside them.
#pragma once

#include <QDialog>

#include "link/PortBindings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vx {

class PortBindingsDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Port bindings";

    // `ports` lists the machine's own ports (the bindings made here come on top).
    PortBindingsDialog(const PortMap& ports, const PortBindings& bindings, QWidget* parent = nullptr);
    const PortBindings& Bindings() const { return bindings_; }

    // What the buttons do: false (and the reason shown) when the binding is refused.
    bool Bind(int number, const QString& device);
    void Remove(int number);

  private:
    void Refresh();
    int FreeNumber() const;

    PortMap ports_;
    PortBindings bindings_;
    QTableWidget* table_;
    QSpinBox* number_;
    QLineEdit* device_;
    QPushButton* bind_;
    QPushButton* remove_;
    QLabel* error_;
};

}  // namespace vx
