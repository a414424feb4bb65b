// "File export": what the list export writes (all measurements, one file
// per series, or the selection), with which delimiter and layout, and
// whether GPS positions and the down/up-cast column go in.
#pragma once

#include <QDialog>

#include "export/ExportCommands.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace vx {

class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "File export";
    // The caption the list export shows it with.
    static constexpr const char* kExportCaption = "Export data";

    ExportDialog(const Session& s, const ExportChoices& initial, QWidget* parent = nullptr);
    ExportChoices Choices() const;

    // OK needs a delimiter when "Other" is chosen.
    void accept() override;

  private:
    void Follow();

    const Session& s_;
    QButtonGroup* contents_;
    QButtonGroup* delimiter_;
    QButtonGroup* fileType_;
    QLineEdit* other_;
    QCheckBox* gps_;
    QCheckBox* ud_;
    bool gpsWanted_;  // the GPS box as the user left it, while MSDOS clears it
};

// The list export command: asks with the dialog (starting from `last`,
// which keeps the choices for the next time; the GPS box always starts at
// the GPS display setting) and runs the export. Without a file it says
// "No file opened".
// `hideBy` as for ExportListCommand.
CommandResult RunListExport(QWidget* parent, Session& s, const ChannelCatalogue& cat,
                            const ExportFormat& format, ExportChoices& last,
                            const std::vector<SeriesQc>* hideBy = nullptr);

}  // namespace vx
