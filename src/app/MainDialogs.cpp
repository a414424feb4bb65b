// The main window's commands that run a dialog.
#include <QDir>

#include "app/MainWindow.h"
#include "app/dialogs/AboutBoxNav.h"
#include "app/dialogs/CastPartsDialog.h"
#include "app/dialogs/DeleteDialog.h"
#include "app/dialogs/DepthTypeDialog.h"
#include "app/dialogs/ExportDateTimeDialog.h"
#include "app/dialogs/ExportDialog.h"
#include "app/dialogs/GettingStartedDialog.h"
#include "app/dialogs/MeasurementSelectDialog.h"
#include "app/dialogs/MinDepthMaskDialog.h"
#include "app/dialogs/OffsetDialog.h"
#include "app/dialogs/OptionalSensorDialog.h"
#include "app/dialogs/OxygenUnitDialog.h"
#include "app/dialogs/ReferenceEditDialog.h"
#include "app/dialogs/TurbidityUnitDialog.h"
#include "app/stations/StationPage.h"
#include "data/FileSet.h"
#include "seawater/SelectionOps.h"

namespace vx {

// The statistics are recomputed after the selection dialog even when it was cancelled, so they
// always match the current selection.
void MainWindow::RunSelection(bool withCancel) {
    RunSelectDialog(this, app_.S, withCancel);
    ComputeSelectionStats(app_.S);
}

void MainWindow::CmdExportList() {
    ExportFormat f = SystemExportFormat();
    f.DateTimeStyle = app_.Values.ExportLocale;
    // exportChoices_ is a window member, so the user's choices carry over from one export to the
    // next.
    RunListExport(this, app_.S, app_.Catalogue, f, exportChoices_, HideFlaggedBy());
    RefreshViews();
}

void MainWindow::CmdExportDateTime() {
    RunExportDateTimeDialog(this, app_.Values);
}

void MainWindow::CmdRemoveSpikes() {
    RunRemoveSpikes(this, app_.S, app_.Catalogue);
    // The list page is shown after the spike removal so the edited values are in view.
    ShowPage(Page::List);
    RefreshViews();
}

void MainWindow::CmdAdjust() {
    RunAdjustDialog(this, app_.S, app_.Catalogue);
    RefreshViews();
}

void MainWindow::CmdOptionalChannel() {
    RunOptionalChannelDialog(this, app_.S, app_.Catalogue);
    RefreshViews();
}

void MainWindow::CmdCastParts() {
    if (!RequireFile())
        return;
    // The views are refreshed only when the dialog reports a change.
    if (RunCastPartsDialog(this, app_.S))
        RefreshViews();
}

void MainWindow::CmdEditStartTime() {
    if (!RequireFile())
        return;
    RunEditStartTimeDialog(this, app_.S);
    RefreshViews();
}

void MainWindow::CmdMinDepthMask() {
    RunMinDepthMaskDialog(this, app_.S, *app_.Settings);
    RefreshViews();
}

void MainWindow::CmdDepthType() {
    RunDepthTypeDialog(this, app_.S, app_.Catalogue, app_.Values);
    // The menu item's check mark shows whether a non-zero depth type is now chosen. It is updated
    // after every run of the dialog.
    Action(QStringLiteral("mnuDepthType"))->setChecked(app_.S.Settings.DepthType != 0);
    RefreshViews();
}

void MainWindow::CmdOxUnit() {
    // The statistics are recomputed only when the dialog returns true and a file is loaded.
    if (RunOxUnitDialog(this, app_.S, app_.Catalogue, app_.Values) && app_.S.Store.Loaded)
        ComputeSelectionStats(app_.S);
    RefreshViews();
}

void MainWindow::CmdTurbUnit() {
    if (RunTurbUnitDialog(this, app_.S, app_.Catalogue, app_.Values) && app_.S.Store.Loaded)
        ComputeSelectionStats(app_.S);
    // The station page is given the turbidity unit even when the dialog was cancelled, so it
    // always matches the settings.
    stations_->SetTurbUnit(app_.S.Settings.TurbUnit);
    RefreshViews();
}

void MainWindow::CmdAbout() {
    RunAboutBox(this);
}

void MainWindow::CmdGettingStarted() {
    // Not modal: the page stays open beside the window while the user tries things.
    if (!gettingStarted_)
        gettingStarted_ = new GettingStartedDialog(this);
    GettingStartedPlaces places;
    // The settings file shown is the one named in the options, or the default user settings path
    // when none was given.
    places.SettingsFile = QString::fromStdString(
        app_.Options.SettingsPath.empty() ? DefaultUserSettingsPath() : app_.Options.SettingsPath);
    // The folder falls back to the current directory when no measurement directory is remembered.
    places.MeasurementFolder = app_.Values.Vx800Directory.empty()
                                   ? QDir::currentPath()
                                   : QString::fromStdString(app_.Values.Vx800Directory);
    places.DemoDevice = demoPort_.Device;
    gettingStarted_->SetPlaces(places);
    // show, raise and activateWindow together bring an existing page back to the front.
    gettingStarted_->show();
    gettingStarted_->raise();
    gettingStarted_->activateWindow();
}

}  // namespace vx
