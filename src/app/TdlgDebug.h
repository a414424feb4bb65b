// The "Debug" window: trace lines as they come, for service work.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace vx {

class TdlgDebug final : public QDialog {
    Q_OBJECT
  public:
    explicit TdlgDebug(QWidget* parent = nullptr);
    void Append(const QString& line);

  private:
    QPlainTextEdit* memo_;
};

}  // namespace vx
