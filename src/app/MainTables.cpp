// The main window's table page and the commands that edit the lists the
// tables are made from.
#include <QAction>

#include "app/MainWindow.h"
#include "app/dialogs/MultiPassDialog.h"
#include "app/dialogs/SectionsDialog.h"
#include "app/dialogs/StandardDepthsDialog.h"
#include "app/dialogs/StandardTemperaturesDialog.h"
#include "views/TableView.h"

namespace vx {

void MainWindow::ShowTable(int kind) {
    viewState_.TableKind = kind;
    ShowPage(Page::Tables);
    table_->SetKind(kind);
}

void MainWindow::RebuildTables() {
    // The refresh computes the statistics, and the tables with them.
    RefreshViews();
}

void MainWindow::CmdStdDepths() {
    if (RunStdDepthDialog(this, app_.Values, *app_.Settings, app_.S.Settings.DepthType)) {
        app_.Settings->Flush();
        RebuildTables();
    }
}

void MainWindow::CmdStdTemps() {
    if (RunStdTempDialog(this, app_.Values, *app_.Settings)) {
        app_.Settings->Flush();
        app_.Tables.InvalidateCrossings();
        RefreshViews();
    }
}

void MainWindow::CmdSections() {
    if (RunSectionsDialog(this, app_.Values, *app_.Settings, app_.S.Ui())) {
        app_.Settings->Flush();
        RebuildTables();
    }
}

void MainWindow::CmdMultiPass() {
    RunMultiPassDialog(this, app_.Values, *app_.Settings);
    app_.Settings->Flush();
    Action(QStringLiteral("mnuShowDypSectSnitt"))->setChecked(app_.Values.MultiPassShown);
    RebuildTables();
}

}  // namespace vx
