// The main window's exports for analysis tools and data centres: File >
// Export > "NetCDF (CF)..." and "ODV spreadsheet...", every series of the
// open file.
#include <QApplication>
#include <QCursor>
#include <chrono>

#include "app/MainWindow.h"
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

}  // namespace

void MainWindow::CmdExportNetcdf() {
    Session& s = app_.S;
    if (!RequireFile())
        return;
    const std::optional<std::string> chosen = s.Ui().AskSaveFileName(
        "Export to NetCDF (CF)", "NetCDF Files (*.nc)|*.nc", s.Store.FileBase + ".nc");
    if (!chosen || chosen->empty())
        return;
    const std::string file = WithExtension(*chosen, ".nc");
    if (!MayReplace(s, file))
        return;
    NetcdfOptions o;
    o.CreatedUnix = static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count());
    o.Program = "vx800w";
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
    const std::optional<std::string> chosen = s.Ui().AskSaveFileName(
        "Export to ODV spreadsheet", "ODV Spreadsheets (*.txt)|*.txt", s.Store.FileBase + ".txt");
    if (!chosen || chosen->empty())
        return;
    const std::string file = WithExtension(*chosen, ".txt");
    if (!MayReplace(s, file))
        return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const FileResult r = WriteOdv(s, app_.Catalogue, file, {});
    QApplication::restoreOverrideCursor();
    if (!r)
        s.Ui().Error(r.error);
}

}  // namespace vx
