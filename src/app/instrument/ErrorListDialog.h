// "Error list": what the error recovery repaired after a download, one line
// per repair.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace vx {

class ErrorListDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ErrorListDialog(QWidget* parent = nullptr);

    void Load(const std::vector<std::string>& lines);
    // Load, then shown modally until OK.
    void ShowList(const std::vector<std::string>& lines);
    QListWidget* List() const { return lbErrors_; }

  private:
    QListWidget* lbErrors_;
};

}  // namespace vx
