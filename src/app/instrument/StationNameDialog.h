// A new station of the register: its name and its code. Entering the code
// field while it is empty proposes the first four letters of the name; OK
// refuses an empty code and a code the register already has.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "data/Interfaces.h"

class QLineEdit;

namespace vx {

class StationNameDialog : public QDialog {
    Q_OBJECT
  public:
    // `codes`: the codes the register holds (as stored).
    StationNameDialog(std::vector<std::string> codes, Prompter& ui, QWidget* parent = nullptr);

    std::string Name() const;
    // The code as stored (upper case, "_" padded to 4).
    std::string Code() const;

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* CodeEdit() const { return code_; }

    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<std::string> codes_;
    Prompter& ui_;
    QLineEdit* name_;
    QLineEdit* code_;
};

}  // namespace vx
