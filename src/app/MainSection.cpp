// View > Graph > Section along a transect: the dialog picks the casts, a
// window of its own shows the section, prints it and saves it as a picture.
#include <QPrintDialog>
#include <QPrinter>

#include "app/MainWindow.h"
#include "app/dialogs/TransectDialog.h"
#include "charts/SectionChart.h"
#include "print/PrinterPage.h"
#include "print/Printouts.h"

namespace vx {

void MainWindow::CmdSection() {
    TransectDialog dlg(app_.S, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    auto* window = new TransectWindow(app_.S, dlg.Plan(), this);
    connect(window, &TransectWindow::printRequested, this,
            [this, window] { PrintSection(window->Chart()->Plan()); });
    window->show();
}

void MainWindow::PrintSection(const SectionPlan& plan) {
    if (printing_) {
        app_.S.Ui().Message(BoxKind::Warning, "Printer busy.", "Wait for print job to complete.");
        return;
    }
    QPrinter& printer = Printer();
    // A section is wider than deep: landscape unless the user turns it.
    PreparePage(printer, true);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PreparePage(printer, printer.pageLayout().orientation() == QPageLayout::Landscape);
    SetDocumentTitle(printer, QStringLiteral("Section"));
    printing_ = true;
    const PageMargins margins =
        MarginsFromCentimetres(app_.Values.MarginLeft, app_.Values.MarginRight,
                               app_.Values.MarginTop, app_.Values.MarginBottom);
    if (vx::PrintSection(printer, plan, margins) == 0)
        app_.S.Ui().Message(BoxKind::Error, "Print error.", "The printer could not be started.");
    printing_ = false;
}

}  // namespace vx
