// The main window's exports for analysis tools and data centres: File >
// Export > "NetCDF (CF)..." and "ODV spreadsheet...", every series of the
// open file, after the open-data dialog (the clock's offset from UTC, which
// is remembered, and a position for series without one).
#include <QApplication>
#include <QCursor>
#include <chrono>

#include "app/MainWindow.h"
#include "app/UtcOffsetMemory.h"
#include "app/dialogs/OpenDataExportDialog.h"
#include "data/FileNames.h"
#include "opendata/NetcdfExport.h"
#include "opendata/OdvExport.h"

namespace vx {

namespace {

// The chosen name with `ext` when the user typed none.
std::string WithExtension(std::string file, const char* ext) {
    const std::string name = FileNameOnly(file);
    if (name.find('.') == std::string::npos)
        file += ext;
    return file;
}

// Asks before an existing file is replaced; true to go on.
bool MayReplace(Session& s, const std::string& file) {
    return !FileExists(file) ||
           s.Ui().AskYesNo(file + "\rThis file already exists.\rDo you want to replace it?",
                           BoxKind::Warning, true);
}

// The open-data dialog, preset with the offset given last time; what OK
// accepted (the offset is remembered), or nothing.
std::optional<ProfileChoices> AskChoices(QWidget* parent, AppContext& app) {
    OpenDataForm form;
    form.UtcOffset = RememberedUtcOffset(app);
    form.QcFlags = app.Values.OpenDataQcFlags;
    OpenDataExportDialog dlg(form, SeriesFactsOf(app.S), app.S.Ui(), parent);
    if (dlg.exec() != QDialog::Accepted || !dlg.Choices())
        return std::nullopt;
    RememberUtcOffset(app, dlg.Choices()->UtcOffsetMinutes);
    app.Values.OpenDataQcFlags = dlg.Choices()->QcFlags;
    app.Settings->WriteBool("Settings", "OpenDataQcFlags", app.Values.OpenDataQcFlags);
    app.Settings->Flush();
    return dlg.Choices();
}

}  // namespace

void MainWindow::CmdExportNetcdf() {
    Session& s = app_.S;
    if (!RequireFile())
        return;
    const std::optional<ProfileChoices> choices = AskChoices(this, app_);
    if (!choices)
        return;
    const std::optional<std::string> chosen = s.Ui().AskSaveFileName(
        "Export to NetCDF (CF)", "NetCDF Files (*.nc)|*.nc", s.Store.FileBase + ".nc");
    if (!chosen || chosen->empty())
        return;
    const std::string file = WithExtension(*chosen, ".nc");
    if (!MayReplace(s, file))
        return;
    NetcdfOptions o;
    static_cast<ProfileChoices&>(o) = *choices;
    o.CreatedUnix = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
    o.Program = "vx800w";
    o.Qc = ShownQc();
    o.HideFlagged = HideFlaggedBy() != nullptr;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const FileResult r = WriteNetcdf(s, app_.Catalogue, file, o);
    QApplication::restoreOverrideCursor();
    if (!r)
        s.Ui().Error(r.error);
}

void MainWindow::CmdExportOdv() {
    Session& s = app_.S;
    if (!RequireFile())
        return;
    const std::optional<ProfileChoices> choices = AskChoices(this, app_);
    if (!choices)
        return;
    // Not NAME.txt: that is the name the list export proposes.
    const std::optional<std::string> chosen =
        s.Ui().AskSaveFileName("Export to ODV spreadsheet", "ODV Spreadsheets (*.txt)|*.txt",
                               s.Store.FileBase + "_odv.txt");
    if (!chosen || chosen->empty())
        return;
    const std::string file = WithExtension(*chosen, ".txt");
    if (!MayReplace(s, file))
        return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    OdvOptions o;
    static_cast<ProfileChoices&>(o) = *choices;
    o.Qc = ShownQc();
    o.HideFlagged = HideFlaggedBy() != nullptr;
    const FileResult r = WriteOdv(s, app_.Catalogue, file, o);
    QApplication::restoreOverrideCursor();
    if (!r)
        s.Ui().Error(r.error);
}

}  // namespace vx
