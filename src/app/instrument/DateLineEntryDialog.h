// "Error in date line": a date line the download could not read, and the
// date, time and interval the user gives for it instead.
#pragma once

#include <QDialog>

#include "link/DownloadUi.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace vx {

class DateLineEntryDialog : public QDialog {
    Q_OBJECT
  public:
    explicit DateLineEntryDialog(QWidget* parent = nullptr);

    // Shows the form modally; OK writes the fields back into it, Cancel
    // leaves it as it came (prefilled with the current time).
    bool Edit(DateLineForm& form);

    void Load(const DateLineForm& form);
    void Store(DateLineForm& form) const;

  private:
    QLabel* lblReceivedAt_;
    QLabel* lblLine_;
    QLineEdit *edtYear_, *edtMonth_, *edtDay_, *edtHour_, *edtMinute_, *edtSecond_, *edtInterval_;
    QRadioButton *rbSeconds_, *rbMinutes_;
};

}  // namespace vx
