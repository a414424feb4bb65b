// The "Debug" window: trace lines as they come, for service work.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace vx {

class DebugDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit DebugDialog(QWidget* parent = nullptr);
    void Append(const QString& line);

  private:
    QPlainTextEdit* memo_;
};

}  // namespace vx
