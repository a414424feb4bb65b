// The main window's calibration tools and series editors.
#include "app/MainWindow.h"
#include "app/dialogs/AirPressureDialog.h"
#include "app/dialogs/PositionDialog.h"
#include "app/dialogs/RecalculateDialog.h"
#include "app/instrument/RawCalibrationDialog.h"
#include "app/instrument/InstrumentLinks.h"
#include "app/instrument/RinkoCalibrationDialog.h"
#include "data/ChannelCatalogue.h"
#include "data/RinkoConvert.h"

namespace vx {

// The dialog is built afresh on each call and lives only while exec() runs. Its ShowInstrument
// callback lets it bring up the main window's instrument page.
void MainWindow::CmdRinkoCalibration() {
    RinkoCalibrationDialog dlg(LinksOf(app_), this);
    dlg.ShowInstrument = [this] { ShowPage(Page::Instrument); };
    dlg.exec();
}

void MainWindow::CmdUpdateBarPressure() {
    if (!RequireFile())
        return;
    const int salinityDecimals = app_.Catalogue.Entry(ChannelEntry::Salinity).Decimals;
    // The salinity decimals come from the catalogue's salinity entry. The dialog also gets the
    // series and the flag saying whether pressure is in mbar. Only a true result, not a cancel,
    // touches the corrected values below.
    if (RunBarPressDialog(this, app_.S, app_.Link.PressureInMbar, salinityDecimals)) {
        // The RINKO values are corrected with the series' air pressure.
        app_.S.Optional.CorrectedValid = false;
        // With no optional file in the store there is nothing to recompute, so the corrected
        // values stay marked invalid.
        if (app_.S.Store.Flags().HasOptionalFile)
            app_.S.Optional.ComputeCorrected();
    }
    // The views are refreshed whether or not the dialog changed anything.
    RefreshViews();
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
    RecalculateDialog dlg(this);
    dlg.exec();
}

void MainWindow::CmdCalibrationFromRaw() {
    // The raw-calibration dialog is created only once and then reused. Its callbacks are installed
    // only at that time, and the window owns the dialog, so the captured this stays valid for as
    // long as the dialog does.
    if (!calRaw_) {
        calRaw_ = new RawCalibrationDialog(LinksOf(app_), this);  // owned by the window
        calRaw_->ShowInstrument = [this] { ShowPage(Page::Instrument); };
        // A readout leaves what it read in the store, its last series selected.
        calRaw_->FileRead = [this] {
            UpdateEnabling();
            RefreshViews();
        };
        calRaw_->ShowFile = [this](const std::string& path) {
            OpenFile(QString::fromStdString(path), false);
        };
        // The auxiliary port is closed only when it is open, serial rather than IP, and on the
        // same port number the dialog asks for. True tells the caller the port was closed here, so
        // ReopenAux can open it again later. In every other case the port is left alone and false
        // is returned.
        calRaw_->CloseAuxOn = [this](int port) {
            InstrumentPort& aux = app_.AuxComm;
            if (!aux.IsOpen() || aux.UseIP() || aux.Port() != port)
                return false;
            aux.Close();
            return true;
        };
        calRaw_->ReopenAux = [this] { app_.AuxComm.Open(); };
    }
    calRaw_->exec();
}

void MainWindow::CmdConvertToRinko() {
    if (!RequireFile())
        return;
    // A failed conversion is only reported. Enabling and views are refreshed either way, because
    // the store may have changed.
    if (FileResult r = ConvertToRinko(app_.S); !r)
        app_.S.Ui().Error(r.error);
    UpdateEnabling();
    RefreshViews();
}

}  // namespace vx
