// Util > "Automatic readouts": the station register and its runs. A run
// shows the instrument page and carries the calls out in the call list; an
// interactive run leaves its connection up behind the page's "&End".
#include <QCoreApplication>

#include "app/MainWindow.h"
#include "app/instrument/AutoReadoutDialog.h"
#include "app/instrument/CallListDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "app/instrument/ModemPanel.h"

namespace vx {

namespace {

constexpr const char* kSection = "AutoReadout";

}  // namespace

void MainWindow::CmdAutoReadout() {
    ReadoutFolders folders;
    folders.Database = app_.Settings->ReadString(
        kSection, "Database", QCoreApplication::applicationDirPath().toStdString());
    folders.FilesPath =
        app_.Settings->ReadString(kSection, "FilesPath", app_.Values.Vx800Directory);
    AutoReadoutDialog dlg(folders, app_.S.Ui(), app_.Clock, this);
    dlg.FoldersChanged = [this](const ReadoutFolders& f) {
        app_.Settings->WriteString(kSection, "Database", f.Database);
        app_.Settings->WriteString(kSection, "FilesPath", f.FilesPath);
        if (!app_.Settings->Flush())
            app_.S.Ui().Error("The settings could not be saved: " + app_.Settings->LastError());
    };
    dlg.StartRun = [this, &dlg](const ReadoutPlan& plan, StationRegister& reg) {
        ShowPage(Page::Instrument);
        ModemPanel& modem = instrument_->Modem();
        CallListDialog calls(LinksOf(app_), modem.Modem(), reg, plan, &dlg);
        calls.IridiumHandshake = [&modem] { return modem.Iridium().HandshakeOverIridium(); };
        calls.exec();
        modem.RefreshCallButton();
        instrument_->RefreshPortLabel();
    };
    dlg.exec();
}

}  // namespace vx
