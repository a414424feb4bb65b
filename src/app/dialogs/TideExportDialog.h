// "Enter header info": the position and the density text of a tide file.
#pragma once

#include <QDialog>

#include "export/TideExport.h"

class QLineEdit;

namespace vx {

class TideExportDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Enter header info";

    TideExportDialog(const TideHeader& preset, Prompter& prompter, QWidget* parent = nullptr);
    TideHeader Header() const;
    // Checks the fields; a field in error is named in a box and keeps the focus.
    void accept() override;

  private:
    QLineEdit* Field(TideField f) const;
    Prompter& prompter_;
    QLineEdit *lat_, *latMin_, *latSek_, *lon_, *lonMin_, *lonSek_, *dens_;
};

// File > Export > Tide data.
CommandResult RunTideExport(QWidget* parent, Session& s);

}  // namespace vx
