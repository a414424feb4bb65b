// The main window's calibration tools and series editors.
#include "app/MainWindow.h"
#include "app/dialogs/PosDlg.h"
#include "app/dialogs/ReCalcDlg.h"
#include "app/instrument/InstrumentLinks.h"
#include "app/instrument/RinkoCalDlg.h"
#include "data/RinkoConvert.h"

namespace vx {

void MainWindow::CmdRinkoCalibration() {
    TdlgRinkoCal dlg(LinksOf(app_), this);
    dlg.ShowInstrument = [this] { ShowPage(Page::Instrument); };
    dlg.exec();
}

void MainWindow::CmdUpdatePositions() {
    if (!RequireFile())
        return;
    RunPosDialog(this, app_.S);
    RefreshViews();
}

void MainWindow::CmdRecalculateCal() {
    if (!RequireFile())
        return;
    TReCalcDlg dlg(this);
    dlg.exec();
}

void MainWindow::CmdConvertToRinko() {
    if (!RequireFile())
        return;
    if (FileResult r = ConvertToRinko(app_.S); !r)
        app_.S.Ui().Error(r.error);
    UpdateEnabling();
    RefreshViews();
}

}  // namespace vx
