/*
 * Runs a table export behind the list export's options dialog. With no file loaded it tells the
 * user and cancels. Otherwise it shows the dialog with the per-row position and down/up-cast boxes
 * hidden, keeps the accepted choices in `last` and passes them, with the sources, kind and format,
 * to ExportTableCommand.
 */
#include "app/dialogs/TableExportDialog.h"

#include <QCheckBox>

#include "app/dialogs/ExportDialog.h"

namespace vx {

CommandResult RunTableExport(QWidget* parent, Session& s, const TableSources& src,
                             TableExportKind kind, const ExportFormat& format,
                             ExportChoices& last) {
    if (!s.Store.Loaded) {
        s.Ui().Information(kNoFileOpened);
        return CommandResult::Cancelled;
    }
    ExportDialog dlg(s, last, parent);
    dlg.setWindowTitle(QString::fromLatin1(ExportDialog::kExportCaption));
    // Tables have no positions per row and no down/up-cast column.
    for (const char* name : {"CheckBoxPos", "cbUD"})
        if (auto* box = dlg.findChild<QCheckBox*>(QString::fromLatin1(name)))
            box->hide();
    if (dlg.exec() != QDialog::Accepted)
        return CommandResult::Cancelled;
    // The choices are stored before the export runs, so they are kept for the next time even when
    // the export fails.
    last = dlg.Choices();
    return ExportTableCommand(s, src, kind, last, format);
}

}  // namespace vx
