// View > Graph > Section along a transect: the dialog picks the casts, a
// window of its own shows the section, prints it (see MainPrint) and saves
// it as a picture.
#include "app/MainWindow.h"
#include "app/TransectWindow.h"
#include "app/dialogs/TransectDialog.h"
#include "charts/SectionChart.h"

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

}  // namespace vx
