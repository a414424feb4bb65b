/*
 * Builds and runs the program's main window. The constructor works in a fixed order because later
 * steps read what earlier ones set: it opens the settings store, reads the start switches, creates
 * the actions, menus, toolbar, pages and status bar, applies the stored settings and starts the
 * receive pump. The pages sit in one stacked widget: the list at index 0, then the legend above
 * the table or the charts, then the instrument page and the station page. RefreshViews is the
 * central redraw that brings flags, depths, statistics and every view in line with the loaded
 * store. WriteEndOfRun saves check states and window size on close, on quit, at a session commit
 * and in the destructor.
 */
#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/CommSetup.h"
#include "app/SonarLink.h"
#include "app/StartSwitches.h"
#include "app/dialogs/AirPressureDialog.h"
#include "app/dialogs/Computing.h"
#include "app/dialogs/OverlayDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "app/instrument/LampWidget.h"
#include "app/stations/StationPage.h"
#include "charts/GraphPage.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "data/SessionSettingsIo.h"
#include "data/StoreOps.h"
#include "graphs/GraphMenus.h"
#include "link/Download.h"
#include "link/LinkApply.h"
#include "multigraph/MultigraphDialog.h"
#include "print/EchoPrint.h"
#include "seawater/DerivedChannels.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "stations/StationTable.h"
#include "views/LegendPanel.h"
#include "views/LegendText.h"
#include "views/ListView.h"
#include "views/TableView.h"

namespace vx {

namespace {

// Converts a standard string for Qt; fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The window's settings of our own: what is shown of it.
constexpr const char* kWindowSection = "Window";

}  // namespace

MainWindow::MainWindow(AppContext& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QApplication::applicationDisplayName());
    app_.Prompter.SetParent(this);

    // 1. The links: the instrument link may use IP; the auxiliary one is serial or UDP.
    app_.InstComm.SetEnableIP(true);
    app_.AuxComm.SetUseTCP(false);
    app_.AuxComm.SetEnableIP(false);
    // The receive pump shows the auxiliary port's lamp and reopens it.
    app_.Dialogue.SetAuxComm(&app_.AuxComm);
    app_.TcpLogComm.SetProperties(TcpLogCommDefaults());
    // 2. The start time.
    startTime_ = app_.Clock.Now();
    // 6. and 3. The settings store, then the switches (they read it).
    OpenSettings();
    // Only the first command-line argument goes to the switch reader, or an empty string when
    // there is none; a machine settings path given in the options replaces the default one.
    const std::string first =
        app_.Options.Arguments.isEmpty() ? std::string() : app_.Options.Arguments[0].toStdString();
    app_.Switches = ReadStartSwitches(first, *app_.Settings,
                                      app_.Options.MachineSettingsPath.empty()
                                          ? MachineSettingsPath()
                                          : app_.Options.MachineSettingsPath);
    // Must follow ReadStartSwitches, since FastPC comes from the switches just read.
    app_.Dialogue.SetFastPC(app_.Switches.FastPC);
    // 4. and 5. No file yet.
    CloseFile(app_.S);
    // The catalogue selects its entries against the session just emptied by CloseFile.
    app_.Catalogue.SelectEntries(app_.S);

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreatePages();
    CreateStatusBar();

    // 7. The settings applied.
    ApplyAppSettings(app_.Values, app_.S);
    viewState_.OnlySelectedSeries = app_.Values.OnlySelected;
    viewState_.Teos10Columns = app_.Values.Teos10Columns;
    viewState_.HideFlagged = app_.Values.HideFlagged;
    // The average line exists only in only-selected-series mode.
    viewState_.AverageLine = app_.Values.Average && app_.Values.OnlySelected;
    {
        // The blocker stops the toggled handler from running while the stored state is only being
        // shown.
        const QSignalBlocker quiet(Action(QStringLiteral("mnuAverage")));
        Action(QStringLiteral("mnuAverage"))->setChecked(viewState_.AverageLine);
    }
    // Any depth type other than 0 shows the item as checked.
    Action(QStringLiteral("mnuDepthType"))->setChecked(app_.S.Settings.DepthType != 0);
    ConnectSelectionSettings(app_.S, *app_.Settings);
    ApplyLinkSettings();
    InstallCalculatedValues(app_);
    sonar_->ApplySettings();
    // The working directory changes only when a directory is set and still exists; otherwise it
    // stays as the program was started.
    if (!app_.Values.Vx800Directory.empty() && QDir(Q(app_.Values.Vx800Directory)).exists())
        QDir::setCurrent(Q(app_.Values.Vx800Directory));
    // 8. The status labels.
    UpdateStatusLabels();
    // Long loops over the file show the "Wait" window.
    computing_ = new ProgressDialog(this);
    // The session reports long loops to this dialog until the destructor gives it a replacement.
    app_.S.SetProgress(*computing_);
    // 9.
    app_.Dialogue.StartPump();
    notice_ = std::make_unique<InstanceNotice>();
    connect(notice_.get(), &InstanceNotice::noticed, stations_, &StationPage::Noticed);
    // Notices raised by the station page go out through the instance notice, and notices received
    // come back into the page through the connection above.
    connect(stations_, &StationPage::notice, this, [this](int code) { notice_->Broadcast(code); });
    RefreshViews();

    const SettingsStore& st = *app_.Settings;
    // The menu items show and hide the bars (the window is not shown yet,
    // so the bars' own visibility says nothing now).
    const bool toolbar = st.ReadBool(kWindowSection, "Toolbar", true);
    const bool statusbar = st.ReadBool(kWindowSection, "Statusbar", true);
    Action("mnuToolbar")->setChecked(toolbar);
    Action("mnuStatusbar")->setChecked(statusbar);
    toolBar_->setVisible(toolbar);
    statusBar()->setVisible(statusbar);
    // The remembered settings are written on every way out, not only when
    // the window is closed: a quit, and the session manager at a logout.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { WriteEndOfRun(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { WriteEndOfRun(); });
    // Stored sizes are clamped before use, so a damaged entry cannot make the window unusable. For
    // example, 5000×100 becomes 4000×300, and a missing entry gives 1000×700.
    const int w = st.ReadInteger(kWindowSection, "Width", 1000);
    const int h = st.ReadInteger(kWindowSection, "Height", 700);
    resize(std::clamp(w, 400, 4000), std::clamp(h, 300, 3000));
}

MainWindow::~MainWindow() {
    // A running echo job is printed.
    StopPrintEcho();
    // This may run after closeEvent has already written the settings; it writes the same values
    // again from the current state.
    WriteEndOfRun();
    // The session outlives the window and its "Wait" window.
    static NullProgress none;
    app_.S.SetProgress(none);
    app_.Prompter.SetParent(nullptr);
}

void MainWindow::OpenSettings() {
    const std::string path =
        app_.Options.SettingsPath.empty() ? DefaultUserSettingsPath() : app_.Options.SettingsPath;
    OpenedUserSettings opened =
        OpenUserSettings(path, app_.Options.SettingsPath.empty() ? DefaultIniImportCandidates()
                                                                 : std::vector<std::string>{});
    app_.Settings = std::move(opened.Store);
    app_.Values = LoadAppSettings(*app_.Settings);
    // The port bindings stored in the settings replace those of the port list, with an empty list
    // passed as the second argument.
    ReplaceBindings(app_.Ports.Ports(), {}, ReadPortBindings(*app_.Settings));
    app_.Settings->Flush();
}

void MainWindow::ApplyLinkSettings() {
    // Copies the loaded values into the instrument link and the auxiliary link.
    ApplyInstSettings(app_.Values, app_.InstComm);
    ApplyAuxSettings(app_.Values, app_.AuxComm);
}

void MainWindow::CmdCommParams() {
    // The callback passes each change to the sonar link while the dialog runs. The labels are
    // redrawn only when the dialog returns true.
    if (RunCommSetup(this, app_, [this](const CommChanges& c, bool auxSet) {
            sonar_->AfterCommSetup(c, auxSet);
        }))
        UpdateStatusLabels();
}

void MainWindow::UpdateStatusLabels() {
    // The instrument label also takes demoPort_, so a demo port shows its device name.
    lblInstComm_->setText(InstCommLabel(app_.InstComm, demoPort_));
    lblAuxComm_->setText(AuxCommLabel(app_.AuxComm));
    lblInstComm_->setToolTip(QStringLiteral("Inst"));
    lblAuxComm_->setToolTip(QStringLiteral("Aux"));
}

void MainWindow::SetDemoPort(const DemoPort& demo) {
    // Stored before UpdateStatusLabels, which reads demoPort_.
    demoPort_ = demo;
    instrument_->SetDemoPort(demo);
    UpdateStatusLabels();
}

// --- pages and bars ---------------------------------------------------------------

void MainWindow::CreatePages() {
    pages_ = new QStackedWidget(this);
    // The list page is added first, so it gets index 0, which ShowPage(Page::List) selects by
    // number.
    auto* listPage = new QWidget(pages_);
    auto* layout = new QVBoxLayout(listPage);
    layout->setContentsMargins(2, 2, 2, 2);
    shortInfo_ = new QLabel(listPage);
    shortInfo_->setObjectName(QStringLiteral("lblShortInstrInfo"));
    list_ = new ListView(app_.S, app_.Catalogue, viewState_, &app_.Qc, listPage);
    CreateQcPopup();
    layout->addWidget(shortInfo_);
    layout->addWidget(list_, 1);
    pages_->addWidget(listPage);

    // The table and graph page: the legend naming the file, the series and
    // the range, above the table or the charts.
    tablePage_ = new QWidget(pages_);
    auto* tableLayout = new QVBoxLayout(tablePage_);
    tableLayout->setContentsMargins(2, 2, 2, 2);
    legend_ = new LegendPanel(app_.S, viewState_, tablePage_);
    legend_->setObjectName(QStringLiteral("Panel1"));
    tableOrChart_ = new QStackedWidget(tablePage_);
    tableOrChart_->setObjectName(QStringLiteral("Notebook2"));
    table_ = new TableView(app_.S, app_.Catalogue, app_.Tables, tableSettings_, viewState_,
                           tableOrChart_);
    table_->setObjectName(QStringLiteral("PaintBoxDyp"));
    graphs_ = new GraphPage(tableOrChart_);
    // A graph of a single measurement cannot be drawn; the list page is shown with an error
    // instead.
    connect(graphs_, &GraphPage::oneMeasurement, this, [this] {
        ShowPage(Page::List);
        app_.S.Ui().Error(kOneMeasurementSelected);
    });
    connect(graphs_, &GraphPage::showMeasurement, this,
            [this](int index) { ShowMeasurementInList(index); });
    connect(graphs_, &GraphPage::urlsDropped, this, [this](const QList<QUrl>& urls) {
        // Drops that hold no measurement files are ignored. Otherwise CmdOverlay runs first so
        // that overlayDialog_ exists before the files are added to it.
        const QStringList files = MeasurementFilesIn(urls);
        if (files.isEmpty())
            return;
        CmdOverlay();
        overlayDialog_->AddFileSets(files);
    });
    tableOrChart_->addWidget(table_);
    tableOrChart_->addWidget(graphs_);
    tableLayout->addWidget(legend_);
    tableLayout->addWidget(tableOrChart_, 1);
    pages_->addWidget(tablePage_);
    CreateGraphPopup();
    ApplyLegendColour();

    instrument_ = new InstrumentPage(LinksOf(app_), app_.Switches.FastPC, pages_);
    connect(instrument_, &InstrumentPage::saved, this, &MainWindow::DownloadSaved);
    connect(instrument_, &InstrumentPage::setupRequested, this, &MainWindow::CmdCommParams);
    connect(instrument_, &InstrumentPage::printEchoToggled, this, &MainWindow::CmdPrintEcho);
    // A download takes the store; when it saved nothing the file that was
    // shown comes back.
    connect(instrument_->DownloadDialog(), &QDialog::finished, this, [this] {
        // A file is reopened only when the download left nothing loaded, a file was shown before
        // and its .VX8 still exists. This must come before RefreshViews, which clears shownBase_
        // when no store is loaded.
        if (!app_.S.Store.Loaded && !shownBase_.empty() &&
            FileExists(SetFilePath(shownBase_, ".VX8")))
            ReopenShown();
        RefreshViews();
    });
    connect(instrument_->DownloadDialog(), &InstrumentDownloadDialog::optionalChannelParameters,
            this, [this] { CmdOptionalChannel(); });
    // An open multigraph follows a live download point by point; one opened
    // from the download dialog while it records takes the records so far.
    connect(instrument_->DownloadDialog(), &InstrumentDownloadDialog::liveRecord, this,
            [this](int index) {
                // The first record fixes liveFirst_ and liveLast_ keeps the highest index. For
                // example, records 5, 6 and 7 give the range 5 to 7. Points reach the multigraph
                // only while it is visible.
                if (liveFirst_ < 0)
                    liveFirst_ = index;
                liveLast_ = std::max(liveLast_, index);
                if (mgraph_ && mgraph_->isVisible())
                    mgraph_->AddLivePoint(index,
                                          instrument_->DownloadDialog()->Engine().TypeFlags());
            });
    connect(instrument_->DownloadDialog(), &InstrumentDownloadDialog::multigraphRequested, this,
            &MainWindow::OpenLiveMultigraph);
    // Connected after the reopen handler above, so Qt runs it second when the dialog finishes. The
    // live range goes back to -1 and a multigraph still following the log leaves live mode.
    connect(instrument_->DownloadDialog(), &QDialog::finished, this, [this] {
        liveFirst_ = liveLast_ = -1;
        if (mgraph_ && mgraph_->Live())
            mgraph_->EndLive();
    });
    pages_->addWidget(instrument_);
    // The alert settings live in the settings file the program uses, or,
    // for root, in the machine-wide alert file.
    const AlertPlace alerts{app_.Settings->Path(),
                            app_.Options.MachineSettingsPath.empty()
                                ? MachineAlertSettingsPath()
                                : app_.Options.MachineSettingsPath,
                            DefaultAlertPlace().Admin};
    stations_ =
        new StationPage(app_.Clock,
                        app_.Options.StationTablePath.empty() ? DefaultStationFilePath()
                                                              : app_.Options.StationTablePath,
                        &app_.TraceSink, alerts, &app_.Ports.Ports(), pages_);
    stations_->SetTurbUnit(app_.S.Settings.TurbUnit);
    // The cast to 64 bits comes before the shift by 20 (megabytes to bytes), so large values do
    // not overflow an int. For example, 5 MB gives 5242880 bytes.
    stations_->Reader().SetFtpMaxFileBytes(static_cast<std::uint64_t>(app_.Values.FtpMaxFileMB)
                                           << 20);
    connect(stations_, &StationPage::openProfile, this,
            [this](const QString& path) { OpenStationProfile(path); });
    pages_->addWidget(stations_);
    setCentralWidget(pages_);
    // Created after the instrument page because it takes a reference to it.
    sonar_ = new SonarLink(app_, *instrument_, this);
    sonar_->PositionChanged = [this](double lat, double lon) {
        // Positions are dropped until the multigraph has been opened once.
        if (mgraph_)
            mgraph_->SetPosition(lat, lon);
    };
}

void MainWindow::CreateStatusBar() {
    lblInstComm_ = new QLabel(this);
    lblInstComm_->setObjectName(QStringLiteral("lblInstComm"));
    lblAuxComm_ = new QLabel(this);
    lblAuxComm_->setObjectName(QStringLiteral("lblAuxComm"));
    // Each lamp polls the dialogue for its state through the function it is given. The permanent
    // widgets appear left to right in the order they are added below.
    auto* instLamp = new LampWidget([this] { return app_.Dialogue.InstLamp(); }, this);
    instLamp->setObjectName(QStringLiteral("shpInstComm"));
    auxLamp_ = new LampWidget([this] { return app_.Dialogue.AuxLamp(); }, this);
    auxLamp_->setObjectName(QStringLiteral("shpAuxComm"));
    statusBar()->addPermanentWidget(lblInstComm_);
    statusBar()->addPermanentWidget(instLamp);
    statusBar()->addPermanentWidget(lblAuxComm_);
    statusBar()->addPermanentWidget(auxLamp_);
    // Needs stations_, so CreatePages must already have run.
    statusBar()->addPermanentWidget(stations_->Label());
    statusBar()->addPermanentWidget(stations_->Lamp());
}

MainWindow::Page MainWindow::CurrentPage() const {
    QWidget* shown = pages_->currentWidget();
    if (shown == instrument_)
        return Page::Instrument;
    if (shown == stations_)
        return Page::Stations;
    if (shown == tablePage_)
        return tableOrChart_->currentWidget() == graphs_ ? Page::Graphs : Page::Tables;
    return Page::List;
}

void MainWindow::ShowPage(Page page) {
    switch (page) {
        case Page::List:
            pages_->setCurrentIndex(0);
            list_->setFocus();
            break;
        case Page::Tables:
        case Page::Graphs:
            // The inner stack is switched before the outer page becomes current, so the page
            // appears already showing the right child.
            ShowChartOrTable(page == Page::Graphs);
            pages_->setCurrentWidget(tablePage_);
            break;
        case Page::Instrument:
            pages_->setCurrentWidget(instrument_);
            instrument_->setFocus();
            break;
        case Page::Stations:
            pages_->setCurrentWidget(stations_);
            break;
    }
}

QAction* MainWindow::Action(const QString& name) const {
    // Returns nullptr for a name never registered through Add or Toggle.
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QAction* MainWindow::Add(QMenu* menu, const QString& name, const QString& text,
                         std::function<void()> run, const QKeySequence& key) {
    // The action is stored under its object name; registering the same name again replaces the map
    // entry. A shortcut is set only when the key is not empty.
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    if (menu)
        menu->addAction(a);
    actions_[name] = a;
    return a;
}

QAction* MainWindow::Toggle(QMenu* menu, const QString& name, const QString& text, bool checked,
                            std::function<void(bool)> changed) {
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setCheckable(true);
    // The state is set before the toggled signal is connected, so the initial value never calls
    // `changed`.
    a->setChecked(checked);
    connect(a, &QAction::toggled, this, [changed = std::move(changed)](bool on) { changed(on); });
    if (menu)
        menu->addAction(a);
    actions_[name] = a;
    return a;
}

void MainWindow::RefreshViews() {
    const bool loaded = app_.S.Store.Loaded;
    // shownBase_ is empty while no file is loaded; the download-finished handler relies on this.
    shownBase_ = loaded ? app_.S.Store.FileBase : std::string();
    // The flags belong to the set they were read with.
    if (!loaded)
        app_.Qc.Clear();
    else if (app_.Qc.Base() != shownBase_)
        app_.Qc.Load(app_.S);
    // Profiling depths follow the file, the selection and the depth method.
    if (loaded)
        RecomputeProfileDepths(app_.S);
    setWindowTitle(Q(WindowCaption(QApplication::applicationDisplayName().toStdString(), app_.S)));
    tableSettings_ = TableSettingsOf(app_.Values);
    viewState_.AvgInStdDepthSect = app_.Values.AvgInStdDepthSect;
    viewState_.MultiPass = app_.Values.MultiPassShown;
    // Depths, density and units may have changed with the display options:
    // the statistics (the automatic graph ranges) and, through them, the
    // tables follow, after the profiling depths above.
    ComputeSelectionStats(app_.S);
    RefreshScaling(scaling_, app_.S);
    list_->Refresh();
    table_->Refresh();
    legend_->Refresh();
    UpdateGraphMenus();
    // Graphs are rebuilt only while their page is shown.
    if (CurrentPage() == Page::Graphs)
        BuildGraphs();
    // A hidden multigraph is skipped and picks up the new state when it is redrawn.
    if (mgraph_ && mgraph_->isVisible()) {
        mgraph_->SetTeos10(viewState_.Teos10Columns);
        mgraph_->SetQc(ShownGraphQc());
        mgraph_->Redraw();
    }
    shortInfo_->setText(
        QString::fromStdString(ShortInstrumentLine(app_.S, app_.Catalogue, viewState_)));
    UpdateEnabling();
}

void MainWindow::UpdateEnabling() {
    const bool loaded = app_.S.Store.Loaded;
    for (const char* name : {"mnuSetRange", "tbSelect", "mnuEditStart", "mnuOptionalChannel",
                             "mnuExportList", "mnuAdjust", "mnuCloseFile", "mnuCastParts"})
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(loaded);
    if (exportMenu_)
        exportMenu_->setEnabled(loaded);
    // Files of air pressure or of pressure alone have no sound-velocity profile.
    if (QAction* a = Action(QStringLiteral("mnuSonarFile")))
        a->setEnabled(loaded && !app_.S.Store.Flags().IsAirPressure &&
                      !app_.S.Store.Flags().PressureOnly);
    if (QAction* a = Action(QStringLiteral("mnuUpdatebar")))
        a->setText(QString::fromLatin1(BarPressMenuText(app_.S)));
    if (QAction* a = Action(QStringLiteral("sbtnWrite")))
        a->setEnabled(loaded && app_.S.Store.Flags().Opt2IsOptOx);
    // Average is usable only with only-selected series on, the same rule the constructor applies
    // to its checked state.
    if (QAction* a = Action(QStringLiteral("mnuAverage")))
        a->setEnabled(Action(QStringLiteral("mnuOnlySelected"))->isChecked());
    if (QAction* a = Action(QStringLiteral("mnuConvertconductivitytosalinity"))) {
        a->setText(Q(ConversionCaption(app_.S)));
        a->setEnabled(ConversionAvailable(app_.S));
    }
    // Instruments that record air pressure have no depth to make tables of.
    const bool tables = !(loaded && app_.S.Store.Flags().IsAirPressure);
    for (const char* name :
         {"mnuStdDepth", "mnuStdDepthSect", "mnuStdTemp", "mnuShowTables", "tbTables",
          "mnuExportStdDepth", "mnuExportStdDepthSect", "mnuExportStdTemp"})
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(tables);
    // Leaves the table page once its commands are disabled.
    if (!tables && CurrentPage() == Page::Tables)
        ShowPage(Page::List);
}

bool MainWindow::RequireFile() {
    if (app_.S.Store.Loaded)
        return true;
    // Tells the user no file is open; callers stop on false.
    app_.S.Ui().Information(kNoFileOpened);
    return false;
}

// --- activation, closing ---------------------------------------------------------------

void MainWindow::showEvent(QShowEvent* e) {
    // FirstActivation runs on the first show only, guarded by activated_. RunCommandLine is called
    // on every show.
    QMainWindow::showEvent(e);
    if (!activated_) {
        activated_ = true;
        FirstActivation();
    }
    RunCommandLine();
}

void MainWindow::FirstActivation() {
    // Broadcasts code 10 through the instance notice, then draws every view with the loaded
    // settings.
    notice_->Broadcast(10);
    RefreshViews();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Every waiting loop ends; closing is always allowed (files are written
    // by the commands that change them).
    app_.Closing = true;
    stations_->Stop();
    app_.Dialogue.Abort();
    app_.Waiter.RequestQuit();
    // The wait cursor covers stopping the echo print and writing the settings, and is restored
    // before the close is accepted.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StopPrintEcho();
    WriteEndOfRun();
    QApplication::restoreOverrideCursor();
    e->accept();
}

bool MainWindow::OpenStationProfile(const QString& path) {
    // The profile's dump read as from an instrument into a file set beside it.
    const std::string base = BaseOfFileName(path.toStdString());
    // The silent UI and the Fed and Silent flags make the download take bytes fed from here
    // instead of the link, saving into a file set beside the profile.
    DownloadUi quiet;
    Download download(app_.S, app_.Dialogue, app_.InstComm, app_.Waiter, quiet);
    DownloadRequest request;
    request.Fed = true;
    request.Silent = true;
    request.TargetBase = base;
    download.Start(request);
    const auto bytes = ReadFileBytes(path.toStdString());
    // When the file cannot be read nothing is fed, the outcome is not saved, and the error below
    // is shown.
    if (bytes)
        download.Chars(*bytes);
    const DownloadOutcome outcome = download.Outcome();
    download.Close();
    if (!outcome.Saved) {
        app_.S.Ui().Error("The profile file " + path.toStdString() +
                          " holds no measurements to show.");
        RefreshViews();
        return false;
    }
    // askSelection false opens the set with series 1 and no selection dialog.
    return OpenFile(Q(base + ".VX8"), false);
}

void MainWindow::WriteEndOfRun() {
    // Does nothing when no settings store was opened.
    if (!app_.Settings)
        return;
    SettingsStore& st = *app_.Settings;
    // The check states and session settings are copied into the values first, so
    // WriteEndOfRunSettings stores what is current, not what was loaded.
    app_.Values.OnlySelected = Action(QStringLiteral("mnuOnlySelected"))->isChecked();
    app_.Values.Average = Action(QStringLiteral("mnuAverage"))->isChecked();
    app_.Values.Gps = app_.S.Settings.GpsDisplay;
    app_.Values.Density = app_.S.Settings.DensityInSitu;
    app_.Values.DepthType = app_.S.Settings.DepthType;
    app_.Values.OxUnit = app_.S.Settings.OxUnit;
    app_.Values.TurbUnit = app_.S.Settings.TurbUnit;
    WriteEndOfRunSettings(app_.Values, st);
    st.WriteBool(kWindowSection, "Toolbar", Action("mnuToolbar")->isChecked());
    st.WriteBool(kWindowSection, "Statusbar", Action("mnuStatusbar")->isChecked());
    st.WriteInteger(kWindowSection, "Width", width());
    st.WriteInteger(kWindowSection, "Height", height());
    // Flushed at once, because this can run from the session manager at a logout, where no later
    // write happens.
    st.Flush();
}

}  // namespace vx
