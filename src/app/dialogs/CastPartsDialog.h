// "Cast parts": the boundaries of the soak, down-cast, up-cast and the air
// of each series as detection proposes them, fields to type measurement
// numbers in their place, the minimum descent rate, and what the parts
// then are. OK keeps them beside the set in NAME.CST.
#pragma once

#include <QDialog>
#include <array>

#include "processing/CastPartsForm.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace vx {

class CastPartsDialog : public QDialog {
    Q_OBJECT
  public:
    CastPartsDialog(CastPartsForm& form, QWidget* parent = nullptr);

  private:
    void ShowSeries();
    void ShowSummary();

    CastPartsForm& form_;
    QComboBox* series_;
    std::array<QLabel*, 4> proposed_{};
    std::array<QLineEdit*, 4> fields_{};
    QLineEdit* minDescent_;
    QLabel* summary_;
    QDialogButtonBox* buttons_;
};

// Shows the dialog for the open set; OK writes NAME.CST (a failure is said
// through the session's prompter). True when the file was written.
bool RunCastPartsDialog(QWidget* parent, Session& s);

}  // namespace vx
