// "Enter header info" of the ASVP exports: position, radius and the time
// the profile is valid in.
#pragma once

#include <QDialog>
#include <optional>

#include "export/AsvpDialog.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace vx {

class Prompter;

class AsvpExportDialog : public QDialog {
    Q_OBJECT
  public:
    AsvpExportDialog(const AsvpForm& form, Prompter& prompter, QWidget* parent = nullptr);
    AsvpForm Form() const;
    // The header OK accepted.
    const std::optional<AsvpHeader>& Header() const { return header_; }

    // OK: an invalid field is named in an error box and gets the focus; the
    // dialog stays. So it does when latitude and longitude are both empty.
    void accept() override;

  private:
    void Follow();

    Prompter& prompter_;
    QLineEdit *lat_, *latNS_, *lon_, *lonEW_, *radius_;
    QCheckBox* valid_;
    QDateEdit *fromDate_, *toDate_;
    QTimeEdit *fromTime_, *toTime_;
    std::optional<AsvpHeader> header_;
};

}  // namespace vx
