// The main window's table and tide exports, the ASCII import, the file split
// and the SURFER export.
#include <QFileInfo>

#include "app/MainWindow.h"
#include "app/dialogs/SplitFileDialog.h"
#include "app/dialogs/SurferDialog.h"
#include "app/dialogs/TableExportDialog.h"
#include "app/dialogs/TideExportDialog.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "data/FileNames.h"
#include "data/StoreOps.h"
#include "link/AsciiImport.h"
#include "seawater/SelectionOps.h"

namespace vx {

// kind is cast straight to TableExportKind. The Export menu passes 1 for standard depths, 2 for
// standard temperatures and 3 for sectioned.
void MainWindow::CmdExportTable(int kind) {
    ExportFormat f = SystemExportFormat();
    f.DateTimeStyle = app_.Values.ExportLocale;
    const TableSources src{app_.Catalogue, app_.Tables, tableSettings_, viewState_};
    RunTableExport(this, app_.S, src, static_cast<TableExportKind>(kind), f, exportChoices_);
    RefreshViews();
}

void MainWindow::CmdExportTide() {
    RunTideExport(this, app_.S);
    RefreshViews();
}

void MainWindow::CmdSurfer() {
    RunSurferDialog(this, app_.S);
    RefreshViews();
}

// The dialog calls back with each base it wants opened. The callback loads it, reports any error
// not yet shown, refreshes, and returns whether data ended up loaded.
void MainWindow::CmdSplitFile() {
    SplitFileDialog dlg(
        app_.S,
        [this](const std::string& base) {
            const FileResult r = LoadFileSet(base);
            if (!r && !r.shown)
                app_.S.Ui().Error(r.error);
            RefreshViews();
            return app_.S.Store.Loaded;
        },
        this);
    dlg.exec();
    ShowPage(Page::List);
    RefreshViews();
}

void MainWindow::CmdImportAscii() {
    const std::optional<std::string> chosen =
        app_.S.Ui().AskOpenFileName(kImportOpenTitle, kImportFilter, app_.Values.Vx800Directory);
    if (!chosen)
        return;
    std::string file = *chosen;
    // ".txt" is appended only when the name has no suffix and does not exist as given. For
    // example, "cast" becomes "cast.txt", while "cast.dat" is left as it is.
    if (QFileInfo(QString::fromStdString(file)).suffix().isEmpty() && !FileExists(file))
        file += ".txt";
    // A file that still cannot be found ends the command without a message.
    if (!FileExists(file))
        return;
    // The receiver takes the store; nothing else reads the instrument port
    // meanwhile. The open file comes back when nothing was imported.
    const std::string previous = app_.S.Store.Loaded ? app_.S.Store.FileBase : std::string();
    // The selection and current series are saved so that they can be restored if the previous set
    // is reopened.
    const Selection selection = app_.S.Sel;
    const int series = app_.S.Store.CurrentSeries;
    const bool pumping = app_.Dialogue.PumpRunning();
    // The pump is stopped for the import and restarted afterwards only if it was running before.
    if (pumping)
        app_.Dialogue.StopPump();
    CloseFile(app_.S);
    app_.Catalogue.SelectEntries(app_.S);
    RefreshViews();
    InstrumentDownloadDialog* receiver = instrument_->DownloadDialog();
    DownloadRequest r;
    const QFileInfo info(QString::fromStdString(file));
    r.Folder = info.absolutePath().toStdString();
    r.ProposedName = info.completeBaseName().toStdString();
    receiver->show();
    // The receiver is visible only while ImportTextFile runs with the receiver's engine.
    const ImportResult result = ImportTextFile(receiver->Engine(), file, r);
    receiver->hide();
    if (pumping)
        app_.Dialogue.StartPump();
    const DownloadOutcome& o = result.Outcome;
    // An import error string takes priority; only without one does an outcome or date error lead
    // to the refusal warning.
    if (!result.Error.empty())
        app_.S.Ui().Error(result.Error);
    else if (o.Error || o.DateError)
        app_.S.Ui().Warning(ImportRefusal(file, result));
    if (o.Saved) {
        if (result.EndMissing)
            app_.S.Ui().Warning(file + ": " + MissingEndMessage(result.LastMeasNo));
        // The new set is opened as any other, with its series selection.
        OpenFile(QString::fromStdString(o.SavedBase + ".VX8"));
    } else {
        // Whatever the import left is closed. The previous set is reopened, and its selection,
        // series and statistics are restored only if that reload succeeds.
        CloseFile(app_.S);
        if (!previous.empty() && LoadFileSet(previous)) {
            app_.S.Sel = selection;
            app_.S.Store.CurrentSeries = series;
            ComputeSelectionStats(app_.S);
        }
    }
    // The headings are reloaded for whatever file base is now in the store, including the case
    // where nothing was reopened.
    LoadOptionalHeadings(app_.Catalogue, app_.S, app_.S.Store.FileBase);
    RefreshViews();
}

}  // namespace vx
