// "Open data export": before a NetCDF or ODV export, the offset from UTC of
// an instrument clock that kept local time, and a position for the series
// recorded without one.
#pragma once

#include <QDialog>
#include <optional>

#include "opendata/ExportChoices.h"

class QCheckBox;
class QLineEdit;

namespace vx {

class Prompter;

class OpenDataExportDialog : public QDialog {
    Q_OBJECT
  public:
    OpenDataExportDialog(const OpenDataForm& form, const SeriesFacts& facts, Prompter& prompter,
                         QWidget* parent = nullptr);
    OpenDataForm Form() const;
    // What OK accepted.
    const std::optional<ProfileChoices>& Choices() const { return choices_; }

    // OK: a field that does not read is named in an error box and gets the
    // focus; the dialog stays.
    void accept() override;

  private:
    Prompter& prompter_;
    QLineEdit *offset_, *lat_, *lon_;
    QCheckBox* qcFlags_;
    std::optional<ProfileChoices> choices_;
};

}  // namespace vx
