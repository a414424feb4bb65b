// The main window "Pelagon 800": menu, toolbar, status bar and the pages
// (the list of the open file, its tables, and the instrument terminal). It starts the
// program in a fixed order, maps every command to the code that does it,
// and writes the end-of-run settings when it goes.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>

#include "app/AppContext.h"
#include "app/InstanceNotice.h"
#include "app/instrument/LampWidget.h"
#include "export/ExportCommands.h"
#include "graphs/GraphState.h"
#include "graphs/Overlay.h"
#include "graphs/QcPoints.h"
#include "graphs/RangeValues.h"
#include "views/ViewState.h"

class QAction;
class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace vx {

class EchoPrinter;
class LegendPanel;
class ListView;
class InstrumentPage;
class RawCalibrationDialog;
class GraphPage;
class TableView;
class MultigraphDialog;
class OverlayDialog;
class ProgressDialog;
class DebugDialog;
class GettingStartedDialog;
class StationPage;
class SonarLink;
struct SectionPlan;

class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    // Creates the window as the program starts (switches, settings, labels).
    explicit MainWindow(AppContext& app, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The pages of the window.
    // Tables and Graphs share one page (the legend above the table or the
    // charts).
    enum class Page { List, Tables, Graphs, Instrument, Stations };
    Page CurrentPage() const;
    void ShowPage(Page page);

    // Opens a measurement file set by name (".VX8" or the base name), as
    // File > Open does after its dialog (with the series selection, unless
    // `askSelection` is false: then series 1). False when it could not be opened.
    bool OpenFile(const QString& name, bool askSelection = true);
    // Rebuilds headings, scroll ranges, legend and labels after a change.
    void RefreshViews();

    // The action of a menu item or toolbar button, by its object name
    // ("mnuOpen", "mnuSetRange", ...), for tests and the desktop integration.
    QAction* Action(const QString& name) const;
    QLabel* InstLabel() const { return lblInstComm_; }
    QLabel* AuxLabel() const { return lblAuxComm_; }
    ListView* List() const { return list_; }
    TableView* Table() const { return table_; }
    // Shows the table page with table kind 0 (standard temperatures),
    // 1 (standard depths) or 2 (standard depths sectioned).
    void ShowTable(int kind);
    GraphPage* Graphs() const { return graphs_; }
    const GraphState& Graph() const { return graphState_; }
    // Shows the graph page with the graph of `mode` and `kind`.
    void ShowGraph(GraphMode mode, GraphKind kind);
    // The multigraph window, once it was opened (else nullptr).
    MultigraphDialog* Multigraph() const { return mgraph_; }
    // The series drawn together while the overlay window is open (kept
    // for the run of the program), and that window once opened.
    const OverlayList& Overlay() const { return overlay_; }
    OverlayDialog* OverlayWindow() const { return overlayDialog_; }
    const Scaling& GraphScaling() const { return scaling_; }
    InstrumentPage* Instrument() const { return instrument_; }
    // The network station page ("TCP readout").
    StationPage* Stations() const { return stations_; }
    // A buoy profile file read as if it came from an instrument, and shown.
    bool OpenStationProfile(const QString& path);
    InstanceNotice& Notice() { return *notice_; }
    // The command line was looked at (export mode runs at most once per process).
    bool CommandLineDone() const { return commandLineDone_; }
    // Runs the command-line export mode when the arguments ask for it.
    void RunCommandLine();
    // The port labels of the status bar, after the link settings changed.
    void UpdateStatusLabels();
    // The demo instrument's port: the labels name its device.
    void SetDemoPort(const DemoPort& demo);
    // The instrument page's "&Setup": the communication parameters.
    void CmdCommParams();
    // The sonar output and GPS input of the instrument page.
    SonarLink* Sonar() const { return sonar_; }
    // Whether the shown page prints in landscape: graphs unless the page
    // setup says portrait; the list, tables and multigraph never.
    bool PrintsLandscape() const;
    // Prints the shown page (list, table or graphs) on a device the caller
    // has turned; `selection`: the list's selected range only. The pages
    // printed, 0 for a page that does not print.
    int PrintShownPage(QPagedPaintDevice& device, bool selection);
    // The multigraph on one portrait page; 0 without a multigraph.
    int PrintMultigraphPage(QPagedPaintDevice& device);
    // The printer "Print..." and "Page setup.." use.
    QPrinter& Printer();
    // The instrument page's "&Print": what the terminal shows goes to the
    // device as well until the echo is stopped (the job ends then). False
    // when the device cannot be printed on.
    bool StartPrintEcho(QPagedPaintDevice& device);
    // The pages the echo printed.
    int StopPrintEcho();
    bool PrintEchoOn() const { return echo_ != nullptr; }

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void CreatePages();
    void OpenSettings();
    void ApplyLinkSettings();
    void UpdateEnabling();
    void FirstActivation();
    void WriteEndOfRun();

    QAction* Add(QMenu* menu, const QString& name, const QString& text, std::function<void()> run,
                 const QKeySequence& key = {});
    QAction* Toggle(QMenu* menu, const QString& name, const QString& text, bool checked,
                    std::function<void(bool)> changed);
    bool RequireFile();
    // The quality flags the views show (nullptr while the tests have not run
    // on the open set), and the same only while "Hide flagged samples" is on:
    // what the exports made from the menus write and leave out.
    const std::vector<SeriesQc>* ShownQc() const;
    const std::vector<SeriesQc>* HideFlaggedBy() const;
    // The flags the graphs and the multigraph mark, and whether they hide.
    GraphQc ShownGraphQc() const { return GraphQc{&app_.Qc, viewState_.HideFlagged}; }
    void ReopenShown();
    // Opens `base` into the store with its headings and series 1 selected;
    // on failure no file is open.
    FileResult LoadFileSet(const std::string& base);
    // The series selection dialog (without Cancel right after a file is opened).
    void RunSelection(bool withCancel);

    // Commands.
    void CmdOpen();
    void CmdCloseFile();
    void CmdSetRange();
    void CmdExportList();
    void CmdExportDateTime();
    void CmdExportProfile();
    void CmdExportLybin();
    void CmdExportNetcdf();
    void CmdExportOdv();
    void CmdRemoveSpikes();
    void CmdComputeSoundVelocity();
    void CmdConvertSalCond();
    void CmdCorrectSalCond();
    void CmdAdjust();
    void CmdOptionalChannel();
    void CmdEditStartTime();
    void CmdMinDepthMask();
    void CmdCastParts();
    void CmdAutoReadout();
    void CmdDepthType();
    void CmdOxUnit();
    void CmdTurbUnit();
    void CmdAbout();
    void CmdGettingStarted();
    void CmdStdDepths();
    void CmdStdTemps();
    void CmdSections();
    void CmdMultiPass();
    // The quality tests on every series of the open set, the summary and
    // the flags set by hand on the selection from the list's popup
    // (MainQc.cpp).
    bool RunQc(std::string& error);
    void CmdRunQc();
    void CmdQcSummary();
    void CreateQcPopup();
    void CmdHandFlag(bool setting);
    // The tables again from the selection, after their lists changed.
    void RebuildTables();
    void CreateGraphMenus(QMenu* view);
    void CreateGraphPopup();
    void UpdateGraphMenus();
    void BuildGraphs();
    // The legend panel in the colour of the settings.
    void ApplyLegendColour();
    void ShowChartOrTable(bool chart);
    void CmdScaling();
    void CmdGraphColours();
    void CmdIsopycnals();
    void CmdMultigraph();
    // View > Graph > Section along a transect (MainSection.cpp).
    void CmdSection();
    void PrintSection(const SectionPlan& plan);
    // Opens the overlay window and draws the overlay on the depth graph.
    void CmdOverlay();
    bool OverlayDrawn() const;
    // From the download dialog while a live log records: the multigraph
    // shows the records so far and follows the recording.
    void OpenLiveMultigraph();
    void ShowMeasurementInList(int index);
    void CmdDebugWindow();
    // File > Export tables and tide data, File > Import ASCII, Util > Split
    // and SURFER (MainExports.cpp).
    void CmdExportTable(int kind);
    void CmdExportTide();
    void CmdImportAscii();
    void CmdSplitFile();
    void CmdSurfer();
    void CmdRinkoCalibration();
    void CmdConvertToRinko();
    void CmdRecalculateCal();
    void CmdUpdatePositions();
    void CmdUpdateBarPressure();
    void CmdCalibrationFromRaw();
    void DownloadSaved(const QString& base);
    // File > Print... and Page setup.., the multigraph's Print (MainPrint.cpp).
    void CmdPrint();
    void CmdPageSetup();
    void PrintMultigraph();
    // "&Print" of the instrument page pressed: the print dialog, then the echo.
    void CmdPrintEcho(bool on);

    AppContext& app_;
    std::unique_ptr<InstanceNotice> notice_;
    // Keeps its points and coefficients while the program runs.
    RawCalibrationDialog* calRaw_ = nullptr;
    std::map<QString, QAction*> actions_;
    QMenu* exportMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ListView* list_ = nullptr;
    QLabel* shortInfo_ = nullptr;
    LegendPanel* legend_ = nullptr;
    QWidget* tablePage_ = nullptr;
    TableView* table_ = nullptr;
    QStackedWidget* tableOrChart_ = nullptr;
    GraphPage* graphs_ = nullptr;
    MultigraphDialog* mgraph_ = nullptr;
    OverlayList overlay_;
    OverlayDialog* overlayDialog_ = nullptr;
    // The store indices of the records a live log has completed (-1: none).
    int liveFirst_ = -1, liveLast_ = -1;
    QMenu* timeMenu_ = nullptr;
    QMenu* depthMenu_ = nullptr;
    InstrumentPage* instrument_ = nullptr;
    StationPage* stations_ = nullptr;
    SonarLink* sonar_ = nullptr;
    QLabel* lblInstComm_ = nullptr;
    QLabel* lblAuxComm_ = nullptr;
    LampWidget* auxLamp_ = nullptr;
    ProgressDialog* computing_ = nullptr;
    ViewState viewState_;
    TableSettings tableSettings_;
    GraphState graphState_;
    Scaling scaling_;
    ExportChoices exportChoices_;
    QPointer<DebugDialog> debug_;
    QPointer<GettingStartedDialog> gettingStarted_;
    DemoPort demoPort_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<EchoPrinter> echo_;
    bool printing_ = false;
    bool activated_ = false;
    bool commandLineDone_ = false;
    // The file the views show, to come back to after a download that saved nothing.
    std::string shownBase_;
    double startTime_ = 0;
};

}  // namespace vx
