// The main window's menu, toolbar and the display switches.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "app/MainWindow.h"
#include "app/SonarLink.h"
#include "data/SessionSettingsIo.h"
#include "seawater/DerivedChannels.h"
#include "views/ListView.h"

namespace vx {

// Intentionally empty: CreateMenus makes every action through Add.
void MainWindow::CreateActions() {
    // Built with the menus; the toolbar reuses the same actions.
}

// Every action gets a unique object name, which Action() and the toolbar later use to find it. The
// names must stay unchanged and unique, and CreateToolBar must run after this.
void MainWindow::CreateMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    Add(
        file, QStringLiteral("mnuOpen"), QStringLiteral("&Open..."), [this] { CmdOpen(); },
        QKeySequence::Open)
        ->setToolTip(QStringLiteral("Open"));
    exportMenu_ = file->addMenu(QStringLiteral("&Export"));
    Add(
        exportMenu_, QStringLiteral("mnuExportList"), QStringLiteral("&List"),
        [this] { CmdExportList(); }, QKeySequence(Qt::CTRL | Qt::Key_E));
    // The table export numbers here (1 depths, 3 sectioned, 2 temperatures) are TableExportKind
    // values. They differ from the ShowTable numbers in the View menu.
    Add(exportMenu_, QStringLiteral("mnuExportStdDepth"), QStringLiteral("Standard &depths"),
        [this] { CmdExportTable(1); });
    Add(exportMenu_, QStringLiteral("mnuExportStdDepthSect"),
        QStringLiteral("Standard Depth &Sectioned"), [this] { CmdExportTable(3); });
    Add(exportMenu_, QStringLiteral("mnuExportStdTemp"), QStringLiteral("Standard &temperatures"),
        [this] { CmdExportTable(2); });
    Add(exportMenu_, QStringLiteral("mnuSonarFile"), QStringLiteral("S&onar file"),
        [this] { CmdExportProfile(); });
    Add(exportMenu_, QStringLiteral("mnuLybin"), QStringLiteral("L&ybin file (Bathy data.xml)"),
        [this] { CmdExportLybin(); });
    Add(exportMenu_, QStringLiteral("mnuExportTide"), QStringLiteral("Tide data"),
        [this] { CmdExportTide(); });
    // Import ASCII goes into the File menu. The separator and the NetCDF and ODV items that follow
    // go into the Export submenu.
    Add(file, QStringLiteral("mnuImportAscii"), QStringLiteral("&Import ASCII..."),
        [this] { CmdImportAscii(); });
    exportMenu_->addSeparator();
    Add(exportMenu_, QStringLiteral("mnuExportNetcdf"), QStringLiteral("&NetCDF (CF)..."),
        [this] { CmdExportNetcdf(); });
    Add(exportMenu_, QStringLiteral("mnuExportOdv"), QStringLiteral("OD&V spreadsheet..."),
        [this] { CmdExportOdv(); });
    Add(
        file, QStringLiteral("mnuSetRange"), QStringLiteral("Set &range..."),
        [this] { CmdSetRange(); }, QKeySequence(Qt::CTRL | Qt::Key_R));
    Add(file, QStringLiteral("mnuScaling"), QStringLiteral("Set s&caling..."),
        [this] { CmdScaling(); });
    Add(file, QStringLiteral("mnuPageSetup"), QStringLiteral("P&age setup.."),
        [this] { CmdPageSetup(); });
    Add(
        file, QStringLiteral("mnuPrint"), QStringLiteral("&Print..."), [this] { CmdPrint(); },
        QKeySequence::Print);
    Add(
        file, QStringLiteral("mnuCloseFile"), QStringLiteral("&Close file"),
        [this] { CmdCloseFile(); }, QKeySequence::Close);
    file->addSeparator();
    // Exit closes the main window the same way the title-bar close does.
    Add(
        file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), [this] { close(); },
        QKeySequence::Quit);

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    Add(
        view, QStringLiteral("mnuList"), QStringLiteral("&List"), [this] { ShowPage(Page::List); },
        QKeySequence(Qt::Key_F5));
    QMenu* tables = view->addMenu(QStringLiteral("T&ables"));
    tables->setObjectName(QStringLiteral("mnuTables"));
    // ShowTable takes 1 for standard depth, 2 for sectioned and 0 for standard temperature.
    Add(
        tables, QStringLiteral("mnuStdDepth"), QStringLiteral("Standard &Depth"),
        [this] { ShowTable(1); }, QKeySequence(Qt::Key_F7));
    Add(tables, QStringLiteral("mnuStdDepthSect"), QStringLiteral("Standard Depth &Sectioned"),
        [this] { ShowTable(2); });
    Add(tables, QStringLiteral("mnuStdTemp"), QStringLiteral("Standard &Temp"),
        [this] { ShowTable(0); });
    // The Graph submenu is placed here, between Tables and Instrument in the View menu.
    CreateGraphMenus(view);
    // The toolbar's button shows the table chosen last.
    Add(nullptr, QStringLiteral("mnuShowTables"), QStringLiteral("Tables"),
        [this] { ShowTable(viewState_.TableKind); });
    Add(
        view, QStringLiteral("mnuInstrument"), QStringLiteral("&Instrument"),
        [this] { ShowPage(Page::Instrument); }, QKeySequence(Qt::Key_F6));

    // The initial check states come from the settings read at start.
    const AppSettings& v = app_.Values;
    QMenu* display = bar->addMenu(QStringLiteral("&Display"));
    Toggle(display, QStringLiteral("mnuToolbar"), QStringLiteral("&Toolbar"), true,
           [this](bool on) { toolBar_->setVisible(on); });
    Toggle(display, QStringLiteral("mnuStatusbar"), QStringLiteral("&Statusbar"), true,
           [this](bool on) { statusBar()->setVisible(on); });
    // The legend switch changes only the view state; it is not written to the settings here.
    Toggle(display, QStringLiteral("mnuLegend"), QStringLiteral("&Legend"), true, [this](bool on) {
        viewState_.Legend = on;
        RefreshViews();
    });
    // GPS display updates the session setting and the app value, shows or hides the sonar panel if
    // one exists, and rederives the flags. It is not written to the settings file here.
    Toggle(display, QStringLiteral("mnuGPSPos"), QStringLiteral("&GPS position"), v.Gps,
           [this](bool on) {
               app_.S.Settings.GpsDisplay = on;
               app_.Values.Gps = on;
               if (sonar_)
                   sonar_->SetPanelShown(on);
               app_.S.DeriveFlags();
               RefreshViews();
           });
    Toggle(display, QStringLiteral("mnuOnlySelected"), QStringLiteral("&Only selected series"),
           v.OnlySelected, [this](bool on) {
               viewState_.OnlySelectedSeries = on;
               // Turning off "only selected series" also unchecks Average.
               if (!on)
                   Action(QStringLiteral("mnuAverage"))->setChecked(false);
               RefreshViews();
           });
    Toggle(display, QStringLiteral("mnuAverage"), QStringLiteral("&Average"), v.Average,
           [this](bool on) {
               viewState_.AverageLine = on;
               RefreshViews();
           });
    Toggle(display, QStringLiteral("mnuHideFlagged"), QStringLiteral("&Hide flagged samples"),
           v.HideFlagged, [this](bool on) {
               // Hide-flagged is written under Settings/HideFlagged and flushed at once.
               viewState_.HideFlagged = on;
               app_.Values.HideFlagged = on;
               app_.Settings->WriteBool("Settings", "HideFlagged", on);
               app_.Settings->Flush();
               RefreshViews();
           });
    Toggle(display, QStringLiteral("mnuTeos10"), QStringLiteral("&TEOS-10 columns"),
           v.Teos10Columns, [this](bool on) {
               // The TEOS-10 columns setting is saved the same way, under Settings/Teos10Columns.
               viewState_.Teos10Columns = on;
               app_.Values.Teos10Columns = on;
               app_.Settings->WriteBool("Settings", "Teos10Columns", on);
               app_.Settings->Flush();
               RefreshViews();
           });
    Toggle(display, QStringLiteral("mnuDensity"), QStringLiteral("&Density"), v.Density,
           [this](bool on) {
               // In-situ density is kept only in the session settings.
               app_.S.Settings.DensityInSitu = on;
               app_.Catalogue.SelectEntries(app_.S);  // the density heading
               RefreshViews();
           });
    Toggle(display, QStringLiteral("mnuCalcDensity"),
           QStringLiteral("Calculated density for RM instruments"), v.ShowCalcdensity,
           [this](bool on) {
               // The calculated-density setting is saved and flushed. The flags are rederived
               // before the catalogue is reselected, so the headings follow the new flags.
               app_.S.Settings.ShowCalcdensity = on;
               app_.Values.ShowCalcdensity = on;
               app_.Settings->WriteBool("Settings", "ShowCalcdensity", on);
               app_.Settings->Flush();
               app_.S.DeriveFlags();
               app_.Catalogue.SelectEntries(app_.S);
               RefreshViews();
           });
    // The action is checkable, and its check mark is set by CmdDepthType after the dialog.
    Add(display, QStringLiteral("mnuDepthType"), QStringLiteral("Depth calculation..."), [this] {
        CmdDepthType();
    })->setCheckable(true);
    Add(display, QStringLiteral("mnuOxUnit"), QStringLiteral("Select oxygen unit"),
        [this] { CmdOxUnit(); });
    Add(display, QStringLiteral("mnuTurbUnit"), QStringLiteral("Select turbidity unit"),
        [this] { CmdTurbUnit(); });
    Toggle(display, QStringLiteral("mnuAvgInStdDepthSect"),
           QStringLiteral("Avg columns in Std Depth Sectioned"), v.AvgInStdDepthSect,
           [this](bool on) {
               // This setting is kept only in the app values here.
               app_.Values.AvgInStdDepthSect = on;
               RefreshViews();
           });
    Add(display, QStringLiteral("mnuShowDypSectSnitt"),
        QStringLiteral("Avg all passes in Std Depth Sectioned..."), [this] { CmdMultiPass(); })
        ->setCheckable(true);
    // The check mark starts from the saved MultiPassShown value.
    Action(QStringLiteral("mnuShowDypSectSnitt"))->setChecked(v.MultiPassShown);
    Add(display, QStringLiteral("mnuGraphColors"), QStringLiteral("&Graph color settings..."),
        [this] { CmdGraphColours(); });
    Add(display, QStringLiteral("mnuIsopycnals"), QStringLiteral("&Isopycnals..."), [this] {
        CmdIsopycnals();
    })->setStatusTip(QStringLiteral("Spacing of the lines of equal density in the T-S diagram"));
    Add(display, QStringLiteral("mnuExportDateTime"),
        QStringLiteral("Select export file date/time format"), [this] { CmdExportDateTime(); });

    QMenu* util = bar->addMenu(QStringLiteral("&Util"));
    Add(util, QStringLiteral("mnuEraseMeasurements"), QStringLiteral("R&emove spikes..."),
        [this] { CmdRemoveSpikes(); })
        ->setStatusTip(QStringLiteral(
            "Replace abnormal measurements by linear interpolation from adjacent values"));
    Add(util, QStringLiteral("mnuSplitFile"), QStringLiteral("&Split data file..."), [this] {
        CmdSplitFile();
    })->setStatusTip(QStringLiteral("Split data file into to separate files"));
    Add(util, QStringLiteral("mnuComputeSoundV"), QStringLiteral("Compute Sound &velocity..."),
        [this] { CmdComputeSoundVelocity(); });
    Add(util, QStringLiteral("mnuConvertconductivitytosalinity"),
        QStringLiteral("Conv&ert conductivity to salinity..."), [this] { CmdConvertSalCond(); });
    Add(util, QStringLiteral("mnuUpdatebar"),
        QStringLiteral("&Update barometric pressure for Ox measurements..."),
        [this] { CmdUpdateBarPressure(); });
    Add(util, QStringLiteral("mnuUpdatemeasurementposition"),
        QStringLiteral("Update measurement &position..."), [this] { CmdUpdatePositions(); });
    Add(util, QStringLiteral("mnuChangeStdDepths"), QStringLiteral("Change standard &depths..."),
        [this] { CmdStdDepths(); });
    Add(util, QStringLiteral("mnuChangestandarddepthsections"),
        QStringLiteral("Change standard depth sectio&ns..."), [this] { CmdSections(); });
    Add(util, QStringLiteral("mnuChangestandardtemperatures"),
        QStringLiteral("Change standard &temperatures..."), [this] { CmdStdTemps(); });
    Add(util, QStringLiteral("mnuRecalculateCal"),
        QStringLiteral("&Recalculate calibration coefficients..."),
        [this] { CmdRecalculateCal(); });
    Add(util, QStringLiteral("mnuSurfer"), QStringLiteral("&Iso-line data for SURFER..."), [this] {
        CmdSurfer();
    })->setStatusTip(QStringLiteral("Export iso-line data for SURFER"));
    Add(util, QStringLiteral("mnuQcRun"), QStringLiteral("Run &quality tests"), [this] {
        CmdRunQc();
    })->setStatusTip(QStringLiteral("Flag suspect and failed samples of every series"));
    Add(util, QStringLiteral("mnuQcSummary"), QStringLiteral("Quality &control..."),
        [this] { CmdQcSummary(); });
    Add(util, QStringLiteral("mnuCalRAW"), QStringLiteral("&Calibration from RAW data..."),
        [this] { CmdCalibrationFromRaw(); });
    Add(util, QStringLiteral("Rinkooxygencalibration1"), QStringLiteral("Rinko oxygen calibration"),
        [this] { CmdRinkoCalibration(); });
    Add(util, QStringLiteral("mnuOptionalChannel"),
        QStringLiteral("Set heading and unit for &optional channel..."),
        [this] { CmdOptionalChannel(); });
    Add(util, QStringLiteral("mnuEditStart"), QStringLiteral("Edit starting time"),
        [this] { CmdEditStartTime(); });
    Add(util, QStringLiteral("mnuAutoReadout"), QStringLiteral("Automatic readouts"),
        [this] { CmdAutoReadout(); });
    Add(util, QStringLiteral("mnuAdjust"), QStringLiteral("Adjust measurement values"),
        [this] { CmdAdjust(); });
    // Only builds marked as special builds repair files of old program versions.
    Add(util, QStringLiteral("mnuCorrectSalCond"),
        QStringLiteral("CORRECT WRONG SALINITY/CONDUCTIVITY DATA"), [this] { CmdCorrectSalCond(); })
        ->setVisible(app_.Options.SpecialBuild);
    Add(util, QStringLiteral("mnuMinDepthMask"), QStringLiteral("Set minimum depth mask"),
        [this] { CmdMinDepthMask(); });
    Add(util, QStringLiteral("mnuCastParts"), QStringLiteral("C&ast parts..."),
        [this] { CmdCastParts(); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    Add(help, QStringLiteral("mnuGettingStarted"), QStringLiteral("&Getting started"),
        [this] { CmdGettingStarted(); });
    Add(
        help, QStringLiteral("mnuAbout"), QStringLiteral("&About..."), [this] { CmdAbout(); },
        QKeySequence::HelpContents);

    // The debug window entry exists only when the DebugButtons switch is on.
    if (app_.Switches.DebugButtons)
        Add(help, QStringLiteral("sbtnDB"), QStringLiteral("&Debug window"),
            [this] { CmdDebugWindow(); });
}

void MainWindow::CreateToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    QStyle* st = style();
    // Each button is its own QAction whose trigger fires the menu action of the given name, so
    // every command lives in one place. The button is stored in actions_ under its own name, which
    // is how UpdateGraphMenus finds tbDepthGraph and tbMgraph.
    const auto button = [&](const char* action, const char* name, const char* hint,
                            QStyle::StandardPixmap icon) {
        // The menu action must already exist; a missing name would leave the button connected to
        // nothing.
        QAction* a = Action(QString::fromLatin1(action));
        auto* b = new QAction(st->standardIcon(icon), QString::fromLatin1(hint), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        connect(b, &QAction::triggered, a, &QAction::trigger);
        toolBar_->addAction(b);
        actions_[b->objectName()] = b;
    };
    button("mnuOpen", "tbOpen", "Open", QStyle::SP_DialogOpenButton);
    button("mnuSetRange", "tbSelect", "Select", QStyle::SP_FileDialogDetailedView);
    button("mnuPrint", "tbPrint", "Print", QStyle::SP_FileDialogStart);
    button("mnuPageSetup", "tbMargins", "Margins", QStyle::SP_FileIcon);
    toolBar_->addSeparator();
    button("mnuList", "tbList", "List", QStyle::SP_FileDialogListView);
    button("mnuShowTables", "tbTables", "Tables", QStyle::SP_FileDialogContentsView);
    button("mnuDepthGraph", "tbDepthGraph", "Depth graph", QStyle::SP_ArrowDown);
    button("mnuTimeGraph", "tbTimeGraph", "Time graph", QStyle::SP_ArrowRight);
    button("mnuMultigraph", "tbMgraph", "Multigraph", QStyle::SP_FileDialogInfoView);
    button("mnuInstrument", "tbInstrument", "Instrument", QStyle::SP_ComputerIcon);
    // The TCP action is added with no menu here, just before its button looks it up.
    Add(nullptr, QStringLiteral("mnuTcpRead"), QStringLiteral("TCP readout"),
        [this] { ShowPage(Page::Stations); });
    button("mnuTcpRead", "sbtnTCP", "TCP readout", QStyle::SP_DriveNetIcon);
    toolBar_->addSeparator();
    button("mnuExit", "tbExit", "Exit program", QStyle::SP_DialogCloseButton);
    // A service button: it changes how the open file is read.
    auto* rinko = new QAction(QStringLiteral("Convert to RINKO"), this);
    rinko->setObjectName(QStringLiteral("sbtnWrite"));
    connect(rinko, &QAction::triggered, this, [this] { CmdConvertToRinko(); });
    // Shown only in special builds or when the DebugButtons switch is on.
    rinko->setVisible(app_.Options.SpecialBuild || app_.Switches.DebugButtons);
    toolBar_->addAction(rinko);
    // Registered under its name so that Action() can find it like the other buttons.
    actions_[rinko->objectName()] = rinko;
}

}  // namespace vx
