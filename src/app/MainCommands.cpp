// The main window's commands: each maps to the code that does the work and
// ends by refreshing the views.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

#include "app/DebugDialog.h"
#include "app/MainWindow.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/StoreOps.h"
#include "export/ExportCommands.h"
#include "seawater/DerivedChannels.h"
#include "seawater/SelectionOps.h"
#include "views/ListView.h"

namespace vx {

namespace {

// Shorthand for QString::toStdString, used wherever the data layer takes std::string.
std::string S(const QString& s) {
    return s.toStdString();
}

}  // namespace

// The .VX8 file of the name's base is checked before anything is closed, so a wrong name leaves
// the current set open. Returns false when the file is missing or the load fails. On success it
// logs the open, optionally asks for a selection, and shows the list.
bool MainWindow::OpenFile(const QString& name, bool askSelection) {
    const std::string candidate = BaseOfFileName(S(name));
    if (!FileExists(SetFilePath(candidate, ".VX8"))) {
        app_.S.Ui().Warning(candidate + ".VX8" + "\rThis file cannot be found." +
                                "\rMake sure that you have specified the correct path and filename",
                            true);
        return false;
    }
    // The folder is remembered as the measurement directory before loading, so it is kept even
    // when the load below fails.
    app_.Values.Vx800Directory = S(QFileInfo(QString::fromStdString(candidate)).absolutePath());
    const FileResult r = LoadFileSet(candidate);
    if (!r) {
        // shown means the loader has already displayed its error, so it is not shown a second
        // time.
        if (!r.shown)
            app_.S.Ui().Error(r.error);
        RefreshViews();
        return false;
    }
    app_.S.Log().Line("Opened " + SetFilePath(candidate, ".VX8"));
    // The selection dialog is offered only when askSelection is set and the set actually holds
    // data.
    if (app_.S.Store.Loaded && askSelection)
        RunSelection(false);
    ShowPage(Page::List);
    RefreshViews();
    return true;
}

// The current set is always closed first. On success the optional headings are loaded, the whole
// of series 1 is selected with its statistics (only when data is loaded), and QC is loaded. On
// failure the set is closed again so no partial state remains, the catalogue is reselected for the
// empty store, and QC is cleared.
FileResult MainWindow::LoadFileSet(const std::string& base) {
    CloseFile(app_.S);
    app_.S.Store.FileBase = base;
    FileResult r = OpenFileSet(app_.S);
    if (r) {
        LoadOptionalHeadings(app_.Catalogue, app_.S, base);
        if (app_.S.Store.Loaded) {
            SelectWholeSeries(app_.S, 1);
            ComputeSelectionStats(app_.S);
        }
        app_.Qc.Load(app_.S);
    } else {
        CloseFile(app_.S);
        app_.Catalogue.SelectEntries(app_.S);
        app_.Qc.Clear();
    }
    return r;
}

void MainWindow::ReopenShown() {
    const std::string base = shownBase_;  // LoadFileSet closes the file first
    LoadFileSet(base);
}

void MainWindow::CmdOpen() {
    // The dialog starts in the remembered measurement directory, or in the current directory when
    // none is stored yet.
    const std::optional<std::string> chosen = app_.S.Ui().AskOpenFileName(
        "Open", kMeasurementFilter,
        app_.Values.Vx800Directory.empty() ? S(QDir::currentPath()) : app_.Values.Vx800Directory);
    if (chosen)
        OpenFile(QString::fromStdString(*chosen));
}

void MainWindow::CmdCloseFile() {
    CloseFile(app_.S);
    // The catalogue entries are reselected so that headings match the now empty store.
    app_.Catalogue.SelectEntries(app_.S);
    ShowPage(Page::List);
    RefreshViews();
}

void MainWindow::CmdSetRange() {
    // Without loaded data only the views are refreshed; no selection dialog is shown.
    if (app_.S.Store.Loaded)
        RunSelection(true);
    RefreshViews();
}

void MainWindow::CmdComputeSoundVelocity() {
    if (!RequireFile())
        return;
    ComputeSoundVelocity(app_.S);
    RefreshViews();
}

void MainWindow::CmdConvertSalCond() {
    if (!RequireFile())
        return;
    ConvertSalCond(app_.S);
    // The optional headings are reloaded from the current file base after the conversion, so they
    // follow what it changed.
    LoadOptionalHeadings(app_.Catalogue, app_.S, app_.S.Store.FileBase);
    RefreshViews();
}

void MainWindow::CmdCorrectSalCond() {
    if (!RequireFile())
        return;
    CorrectWrongSalCond(app_.S);
    RefreshViews();
}

void MainWindow::DownloadSaved(const QString& base) {
    // Opens the downloaded set through its .VX8 file, the same path a user open takes.
    OpenFile(base + QStringLiteral(".VX8"));
}

void MainWindow::RunCommandLine() {
    // The export question must not come back at the next activation.
    if (commandLineDone_)
        return;
    // The flag is set before the arguments are checked. The command line is therefore handled at
    // most once per window, even when it holds no export request.
    commandLineDone_ = true;
    const QStringList& args = app_.Options.Arguments;
    // Only a first argument equal to "export", in any case, starts an export. The remaining
    // arguments pass through unchanged; for example, "Export a.VX8 out.txt" gives rest = {"a.VX8",
    // "out.txt"}.
    if (args.isEmpty() || args[0].toLower() != QStringLiteral("export"))
        return;
    std::vector<std::string> rest;
    for (qsizetype i = 1; i < args.size(); ++i)
        rest.push_back(S(args[i]));
    // This is the same format setup as the list export: system defaults plus the export date/time
    // style from the settings.
    ExportFormat f = SystemExportFormat();
    f.DateTimeStyle = app_.Values.ExportLocale;
    RunCommandLineExport(app_.S, app_.Catalogue, rest, f);
    statusBar()->clearMessage();
    RefreshViews();
}

void MainWindow::CmdDebugWindow() {
    // The debug window is created on first use and kept. From then on the trace sink forwards each
    // line to it.
    if (!debug_) {
        debug_ = new DebugDialog(this);
        app_.TraceSink.Window = [d = debug_](const QString& line) {
            if (d)
                d->Append(line);
        };
    }
    debug_->show();
    debug_->raise();
}

}  // namespace vx
