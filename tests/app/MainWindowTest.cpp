// The main window on the offscreen platform: start-up, settings, the file
// commands and the views that follow the open file, the command-line export
// mode, the open-data exports and the notice to the other running copies.
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <netcdf.h>
#include <cmath>

#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>

#include "MainWindowFixture.h"
#include "app/instrument/DemoInstrument.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "charts/ChartPlot.h"
#include "charts/GraphPage.h"
#include "data/FileNames.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/MultigraphDialog.h"
#include "seawater/SelectionOps.h"
#include "support/TempDir.h"
#include "views/ListView.h"
#include "views/TableView.h"

namespace vx::mainwindowtest {
namespace {

// The settings are written before f.Window() builds the window, so start-up has to read them: port
// 3 shows as "Com3", aux port 0 as "Disabled", and the GPS flag reaches both the menu tick and the
// program state.
TEST(MainWindow, StartUpReadsTheSettingsIntoLinksMenusAndLabels) {
    Fixture f;
    f.Settings([](SettingsStore& s) {
        s.WriteInteger("Comm", "Port", 3);
        s.WriteInteger("AuxComm", "Port", 0);
        s.WriteBool("Settings", "GPS", true);
    });
    MainWindow& w = f.Window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pelagon 800"));
    EXPECT_EQ(w.InstLabel()->text(), QStringLiteral("Inst: Com3"));
    EXPECT_EQ(w.AuxLabel()->text(), QStringLiteral("Aux: Disabled"));
    EXPECT_TRUE(w.Action(QStringLiteral("mnuGPSPos"))->isChecked());
    EXPECT_TRUE(f.app->S.Settings.GpsDisplay);
    // No file: the commands that need one are off.
    EXPECT_FALSE(w.Action(QStringLiteral("mnuSetRange"))->isEnabled());
    EXPECT_FALSE(w.Action(QStringLiteral("mnuExportList"))->isEnabled());
}

// The window is closed and then destroyed, and the next f.Window() builds a new one, so the three
// values can only come back through the settings store.
TEST(MainWindow, DisplaySettingsAreRememberedForTheNextStart) {
    Fixture f;
    {
        MainWindow& w = f.Window();
        w.Action(QStringLiteral("mnuGPSPos"))->setChecked(true);
        w.Action(QStringLiteral("mnuDensity"))->setChecked(false);
        w.Action(QStringLiteral("mnuToolbar"))->setChecked(false);
        w.close();
        f.window.reset();
    }
    MainWindow& again = f.Window();
    EXPECT_TRUE(again.Action(QStringLiteral("mnuGPSPos"))->isChecked());
    EXPECT_FALSE(again.Action(QStringLiteral("mnuDensity"))->isChecked());
    EXPECT_FALSE(again.Action(QStringLiteral("mnuToolbar"))->isChecked());
}

// f.Sample without a count writes a file set of 60 measurements, the count checked after the
// failed open.
TEST(MainWindow, OpeningAMissingFileWarnsAndKeepsTheOpenOne) {
    Fixture f;
    const std::string base = f.Sample("CAST");
    MainWindow& w = f.Window();
    // OpenFile takes the name with its .VX8 extension here and the bare base name elsewhere; both
    // load the same set.
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base + ".VX8")));
    ASSERT_TRUE(f.app->S.Store.Loaded);
    // The series selection came up, without Cancel.
    EXPECT_EQ(f.modal.shown, QStringList{QStringLiteral("Select first and last measurement")});
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("CAST.VX8")));
    EXPECT_TRUE(w.Action(QStringLiteral("mnuSetRange"))->isEnabled());
    f.prompter.said.clear();

    const std::string missing = f.dir.Path() + "/NOPE";
    // A failed open leaves the open file as it was: same FileBase, still loaded, still 60
    // measurements. The warning's parts are joined by carriage returns, and it beeps once.
    EXPECT_FALSE(w.OpenFile(QString::fromStdString(missing + ".VX8")));
    EXPECT_EQ(
        f.prompter.said,
        (std::vector<std::string>{"warning:" + missing + ".VX8" + "\rThis file cannot be found." +
                                  "\rMake sure that you have specified the correct path "
                                  "and filename"}));
    EXPECT_EQ(f.prompter.beeps, 1);
    EXPECT_EQ(f.app->S.Store.FileBase, base);
    EXPECT_TRUE(f.app->S.Store.Loaded);
    EXPECT_EQ(f.app->S.Store.Count(), 60);

    // Another extension is dropped: the warning names the measurement file looked for.
    f.prompter.said.clear();
    EXPECT_FALSE(w.OpenFile(QString::fromStdString(missing + ".txt")));
    ASSERT_EQ(f.prompter.said.size(), 1u);
    // rfind with start position 0 can only match at the very beginning, so this is a starts-with
    // test on the warning.
    EXPECT_EQ(f.prompter.said[0].rfind("warning:" + missing + ".VX8\r", 0), 0u);
    EXPECT_EQ(f.app->S.Store.FileBase, base);
}

// The item is off without a file; triggering it anyway must neither prompt nor load anything.
TEST(MainWindow, SetRangeWithoutAFileDoesNothing) {
    Fixture f;
    MainWindow& w = f.Window();
    QAction* a = w.Action(QStringLiteral("mnuSetRange"));
    EXPECT_FALSE(a->isEnabled());
    a->trigger();
    EXPECT_TRUE(f.prompter.said.empty());
    EXPECT_FALSE(f.app->S.Store.Loaded);
}

// Closing clears the loaded flag and the base name, and the title goes back to the bare program
// name seen at start-up.
TEST(MainWindow, CloseFileEmptiesTheStore) {
    Fixture f;
    const std::string base = f.Sample("CAST");
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    w.Action(QStringLiteral("mnuCloseFile"))->trigger();
    EXPECT_FALSE(f.app->S.Store.Loaded);
    EXPECT_TRUE(f.app->S.Store.FileBase.empty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pelagon 800"));
}

TEST(MainWindow, TheTablesFollowTheFileAndTheListsTheyAreMadeFrom) {
    Fixture f;
    const std::string base = f.Sample("CAST");
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    // A reference to the application's tables, so the checks below see the same object's rows
    // change as the menus and the file change.
    const StandardTables& tables = f.app->Tables;
    ASSERT_FALSE(tables.StdDepthRows().empty()) << "built when the file was opened";

    w.Action(QStringLiteral("mnuStdDepthSect"))->trigger();
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::Tables);
    EXPECT_EQ(w.Table()->Kind(), 2);
    EXPECT_FALSE(tables.SectionRows().empty());
    w.Action(QStringLiteral("mnuStdTemp"))->trigger();
    EXPECT_EQ(w.Table()->Kind(), 0);
    // The list page is shown in between, so the toolbar button has to remember that the last table
    // was kind 0, not the kind 2 chosen before it.
    w.Action(QStringLiteral("mnuList"))->trigger();
    w.Action(QStringLiteral("tbTables"))->trigger();
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::Tables);
    EXPECT_EQ(w.Table()->Kind(), 0) << "the toolbar shows the table chosen last";

    // The depth editor's OK sorts and stores the list, and the table follows.
    f.app->Values.StdDepths[0] = 4;
    f.modal.shown.clear();
    w.Action(QStringLiteral("mnuChangeStdDepths"))->trigger();
    EXPECT_EQ(f.modal.shown, QStringList{QStringLiteral("Set standard depths")});
    EXPECT_EQ(f.app->Values.StdDepths[0], 2);
    EXPECT_EQ(LoadStandardDepths(*f.app->Settings)[2], 4);
    ASSERT_FALSE(tables.StdDepthRows().empty());
    EXPECT_EQ(tables.StdDepthRows().front().Level, 2);

    // Multi-pass mode, ticked in its dialog, averages in windows.
    f.app->Values.MultiPassShown = true;
    w.Action(QStringLiteral("mnuShowDypSectSnitt"))->trigger();
    EXPECT_TRUE(w.Action(QStringLiteral("mnuShowDypSectSnitt"))->isChecked());
    EXPECT_FALSE(tables.Windows().empty());

    // The rows built from the file go with it, both the standard-depth rows and the section rows.
    w.Action(QStringLiteral("mnuCloseFile"))->trigger();
    EXPECT_TRUE(tables.StdDepthRows().empty());
    EXPECT_TRUE(tables.SectionRows().empty());
}

// Display › Density names the density column of the list and the tables
// at once.
TEST(MainWindow, TheDensityMenuRenamesTheDensityColumns) {
    Fixture f;
    const std::string base = f.Sample("CAST");
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    // True only when the heading appears both in the list's columns and in the table's columns.
    const auto has = [&w](const char* heading) {
        bool list = false, table = false;
        for (const Column& c : w.List()->Rows().Columns())
            list = list || c.Info.ShortHeading == heading;
        for (const TableColumn& c : w.Table()->Rows().Columns())
            table = table || c.Info.ShortHeading == heading;
        return list && table;
    };
    // A table is put on screen first so that the table has columns to check.
    w.Action(QStringLiteral("mnuStdDepth"))->trigger();
    EXPECT_TRUE(w.Action(QStringLiteral("mnuDensity"))->isChecked());
    EXPECT_TRUE(has("Density"));
    // Each trigger flips the checkable item, so two triggers bring back the "Density" heading.
    w.Action(QStringLiteral("mnuDensity"))->trigger();
    EXPECT_TRUE(has("Sig T"));
    EXPECT_FALSE(has("Density"));
    w.Action(QStringLiteral("mnuDensity"))->trigger();
    EXPECT_TRUE(has("Density"));
}

// Types a number into the input dialog that shows next, before the
// fixture's acceptor presses OK.
class TypeIntoInputDialog : public QObject {
  public:
    // The filter is installed on the whole application for the object's lifetime, so it sees the
    // dialog wherever it is created.
    explicit TypeIntoInputDialog(double value) : value_(value) {
        QApplication::instance()->installEventFilter(this);
    }
    // Removing the filter on destruction keeps later input dialogs from having the value forced on
    // them.
    ~TypeIntoInputDialog() override { QApplication::instance()->removeEventFilter(this); }
    // The value is set on Show, before OK is pressed; returning false lets the event go on, so the
    // dialog and the fixture's acceptor still get it.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* d = qobject_cast<QInputDialog*>(o))
                d->setDoubleValue(value_);
        return false;
    }

  private:
    double value_;
};

// Display > TEOS-10 columns shows the TEOS-10 graph kinds and puts the T-S
// diagram in SA and CT; Display > Isopycnals... sets and remembers the
// spacing of its lines.
TEST(MainWindow, Teos10OptionAndIsopycnalSpacingReachTheGraphs) {
    Fixture f;
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(f.Sample("CAST"))));
    QAction* teos = w.Action(QStringLiteral("mnuTeos10"));
    // The seventh depth kind is hidden until TEOS-10 columns are on.
    EXPECT_FALSE(w.Action(QStringLiteral("mnuDepth7"))->isVisible());

    w.Action(QStringLiteral("mnuDepth3"))->trigger();
    // grab() renders the graphs, and the title and isopycnal checks below are made on what was
    // drawn.
    w.Graphs()->grab();
    ChartPlot& ts = w.Graphs()->Upper();
    EXPECT_EQ(ts.XTitleLines().value(0), QStringLiteral("Salinity"));
    ASSERT_FALSE(ts.Isopycnals().empty()) << "sigma-t lines every 0.5 kg/m3";
    // std::remainder of a multiple of 0.5 is exactly 0, for example 24.5 leaves 0, while 24.3
    // would leave about -0.2.
    EXPECT_EQ(std::remainder(ts.Isopycnals().front().Level, 0.5), 0.0);

    teos->trigger();
    w.Graphs()->grab();
    EXPECT_EQ(ts.XTitleLines().value(0), QStringLiteral("SA (g/kg)"));
    EXPECT_EQ(ts.Title(), QStringLiteral("CT (°C)"));
    EXPECT_FALSE(ts.Isopycnals().empty());
    EXPECT_TRUE(w.Action(QStringLiteral("mnuDepth7"))->isVisible());
    EXPECT_EQ(w.Action(QStringLiteral("mnuTime8"))->text(), QStringLiteral("σ0 / &N² (TEOS-10)"));
    w.Action(QStringLiteral("mnuTime8"))->trigger();
    EXPECT_EQ(w.Graph(), (GraphState{GraphMode::Time, GraphKind::Teos10Density}));
    EXPECT_EQ(w.Graphs()->Upper().Title(), QStringLiteral("σ0 (kg/m³)"));
    EXPECT_EQ(w.Graphs()->Lower().Title(), QStringLiteral("N² (1/s²)"));
    // Turning TEOS-10 off hides the σ0 kind that was on screen, so the graph has to fall back to a
    // kind that still exists.
    teos->trigger();
    EXPECT_FALSE(w.Action(QStringLiteral("mnuTime8"))->isVisible());
    EXPECT_EQ(w.Graph().Kind, GraphKind::SalinityTemperature) << "the TEOS-10 graph gives way";

    // The spacing typed into the dialog is drawn and kept in the settings.
    w.Action(QStringLiteral("mnuDepth3"))->trigger();
    {
        // The typist lives only in this block, so its filter is gone before any later dialog.
        const TypeIntoInputDialog typist(0.2);
        w.Action(QStringLiteral("mnuIsopycnals"))->trigger();
    }
    // The step is compared exactly because it is the typed value; the levels are checked with a
    // tolerance, since multiples of 0.2 are not exact in binary.
    EXPECT_EQ(w.Graphs()->IsopycnalStep(), 0.2);
    w.Graphs()->grab();
    for (const Isopycnal& line : ts.Isopycnals())
        EXPECT_NEAR(std::remainder(line.Level, 0.2), 0.0, 1e-9);
    // The spacing is stored as text, so 0.2 is read back as "0.2".
    EXPECT_EQ(f.app->Settings->ReadString("Chart", "Isopycnals", ""), "0.2");
}

TEST(MainWindow, GraphsFollowTheMenusTheFileAndTheSelection) {
    Fixture f;
    const std::string base = f.Sample("CAST");
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));

    w.Action(QStringLiteral("mnuDepth3"))->trigger();
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::Graphs);
    EXPECT_EQ(w.Graph(), (GraphState{GraphMode::Depth, GraphKind::DepthOrTs}));
    EXPECT_EQ(w.Action(QStringLiteral("mnuDepth3"))->text(), QStringLiteral("&T-S diagram"));
    EXPECT_GT(w.Graphs()->Upper().Series().Count(), 1) << "the T-S diagram is drawn";
    EXPECT_FALSE(w.Graphs()->Lower().isVisible());

    // The time graph button keeps the kind: kind 3 is the depth time graph.
    w.Action(QStringLiteral("tbTimeGraph"))->trigger();
    EXPECT_EQ(w.Graph(), (GraphState{GraphMode::Time, GraphKind::DepthOrTs}));
    const int points = w.Graphs()->Upper().Series().Count();
    EXPECT_EQ(points, f.app->S.Sel.SelCount) << "every selected measurement in time";

    // The density choice renames kind 1 and the graph is drawn again.
    w.Action(QStringLiteral("mnuDensity"))->setChecked(true);
    EXPECT_EQ(w.Action(QStringLiteral("mnuTime1"))->text(),
              QStringLiteral("Sound &velocity / Density"));
    w.Action(QStringLiteral("mnuDensity"))->setChecked(false);
    EXPECT_EQ(w.Action(QStringLiteral("mnuTime1"))->text(),
              QStringLiteral("Sound &velocity / Sigma T"));

    // A single selected measurement: no graph, the message, the list.
    ApplySelection(f.app->S, 1, f.app->S.Sel.SelFirstNo, 1, false);
    ComputeSelectionStats(f.app->S);
    f.prompter.said.clear();
    w.Action(QStringLiteral("mnuTime0"))->trigger();
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::List);
    EXPECT_EQ(f.prompter.said,
              (std::vector<std::string>{
                  "error:Only 1 measurement selected. Graphic display not possible."}));

    // Both items just open their dialogs, in this order.
    f.modal.shown.clear();
    w.Action(QStringLiteral("mnuScaling"))->trigger();
    w.Action(QStringLiteral("mnuGraphColors"))->trigger();
    EXPECT_EQ(f.modal.shown, (QStringList{QStringLiteral("Scaling parameters"),
                                          QStringLiteral("Set graphics parameters")}));
}

TEST(MainWindow, TheMultigraphFollowsALiveDownloadPointByPoint) {
    Fixture f;
    const std::string base = f.Sample("CAST");
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    w.Action(QStringLiteral("tbMgraph"))->trigger();
    MultigraphDialog* m = w.Multigraph();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_GT(m->Chart()->Points().Count(), 1) << "the selected range";

    // The download dialog reports each record as a live log completes it.
    InstrumentDownloadDialog* download = w.Instrument()->DownloadDialog();
    for (int i = 0; i < 5; ++i)
        emit download->liveRecord(i);
    EXPECT_TRUE(m->Live());
    EXPECT_EQ(m->Chart()->Points().Count(), 5);
    emit download->finished(QDialog::Accepted);
    EXPECT_FALSE(m->Live());
}

TEST(MainWindow, CommandLineExportAsksOnceAndExportsTheFolder) {
    struct Case {
        const char* legend;
        QStringList args;  // after "export"; %D stands for the folder of sets
        bool answer;
        std::vector<std::string> saidPrefixes;
        bool exported;
    };
    // Folders that do not exist give the usage error and no question; "%D" is replaced by the
    // fixture's folder, and the queued answer replies to the OK/Cancel question.
    const Case cases[] = {
        {"missing folders",
         {"/nowhere/a", "/nowhere/b"},
         true,
         {"error:Usage: vx800w export"},
         false},
        {"cancelled", {"/overwrite", "%D"}, false, {"okcancel:Export all .VX8 files"}, false},
        {"into the same folder",
         {"/overwrite", "%D"},
         true,
         {"okcancel:Export all .VX8 files", "info:"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        QStringList args{QStringLiteral("export")};
        Fixture f(args);
        const std::string base = f.Sample("CAST", 1);
        for (const QString& a : c.args)
            f.options.Arguments << (a == QStringLiteral("%D") ? QString::fromStdString(f.dir.Path())
                                                              : a);
        f.prompter.answers = {c.answer};
        MainWindow& w = f.Window();
        w.RunCommandLine();
        // Both calls run, yet the number of messages must match the case, so the question and the
        // export happen once.
        w.RunCommandLine();  // a second activation asks nothing more
        ASSERT_EQ(f.prompter.said.size(), c.saidPrefixes.size());
        for (std::size_t i = 0; i < c.saidPrefixes.size(); ++i)
            EXPECT_EQ(f.prompter.said[i].rfind(c.saidPrefixes[i], 0), 0u) << f.prompter.said[i];
        // The export writes the set's .txt beside it only when the question is answered OK, and no
        // file is left open afterwards.
        EXPECT_EQ(FileExists(base + ".txt"), c.exported);
        EXPECT_FALSE(f.app->S.Store.Loaded);
    }
}

TEST(MainWindow, TheSwitchesOfTheFirstArgument) {
    struct Case {
        const char* arg;
        bool autoDownloadDebug;
        bool debugButtons;
        bool fast;
    };
    // The whole argument has to match: "autodownDEBUGoff" contains a switch word yet sets nothing.
    // "debug" and "FASTDEBUG" show that the words match in either case.
    const Case cases[] = {
        {"autodownDEBUGoff", false, false, false},
        {"AUTODOWNDEBUG", true, false, false},
        {"debug", false, true, false},
        {"FASTDEBUG", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        Fixture f({QString::fromLatin1(c.arg)});
        MainWindow& w = f.Window();
        EXPECT_EQ(f.app->Switches.AutoDownloadDebug, c.autoDownloadDebug);
        EXPECT_EQ(f.app->Switches.DebugButtons, c.debugButtons);
        EXPECT_EQ(f.app->Switches.FastPC, c.fast);
        // The debug button exists only when debug buttons are on; otherwise Action finds nothing.
        EXPECT_EQ(w.Action(QStringLiteral("sbtnDB")) != nullptr, c.debugButtons);
    }
}

TEST(MainWindow, ADownloadFromTheDemoInstrumentEndsWithTheFileInTheList) {
    Fixture f;
    MainWindow& w = f.Window();
    // The demo instrument runs the simulator with one cast of 40 records at 115200 baud, on the
    // application's ports.
    DemoInstrument demo(f.app->Ports.Ports(), f.app->InstComm, f.app->Waiter);
    DemoInstrument::Options o;
    o.Program = QStringLiteral(VX800SIM_PATH);
    o.Arguments = {QStringLiteral("--casts"), QStringLiteral("1"),      QStringLiteral("--records"),
                   QStringLiteral("40"),      QStringLiteral("--baud"), QStringLiteral("115200")};
    ASSERT_TRUE(demo.Start(o)) << demo.Error().toStdString();
    w.UpdateStatusLabels();
    // The name answers the save dialog of the download, so the set lands as DL.VX8 in the
    // fixture's folder.
    f.prompter.saveName = f.dir.Path() + "/DL.VX8";
    w.ShowPage(MainWindow::Page::Instrument);
    // The checks follow right after this call, so the download, the save and the opening of the
    // file are done before it returns.
    w.Instrument()->StartDownload(DownloadKind::Memory);
    ASSERT_TRUE(f.app->S.Store.Loaded) << testing::PrintToString(f.prompter.said);
    EXPECT_EQ(f.app->S.Store.FileBase, f.dir.Path() + "/DL");
    EXPECT_EQ(f.app->S.Store.Count(), 40);
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::List);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("DL.VX8")));
    EXPECT_TRUE(w.List()->Rows().FileDisplayed());
    // RangeLast counts from zero: 40 measurements end at 39.
    EXPECT_EQ(w.List()->Rows().RangeLast(), 39);
}

TEST(MainWindow, TheOpenDataExportsWriteEverySeries) {
    Fixture f;
    // Three casts, so both exports have three series to write.
    const std::string base = f.Sample("CAST", 3);
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    ASSERT_TRUE(w.Action(QStringLiteral("mnuExportNetcdf"))->isEnabled());

    // A name typed without extension gets the format's.
    f.prompter.saveName = f.dir.Path() + "/casts";
    w.Action(QStringLiteral("mnuExportNetcdf"))->trigger();
    int id = -1, dim = -1;
    std::size_t profiles = 0;
    // The name was given without extension, so the export has to add ".nc"; the "profile"
    // dimension must hold one entry per cast.
    ASSERT_EQ(nc_open((f.dir.Path() + "/casts.nc").c_str(), NC_NOWRITE, &id), NC_NOERR);
    ASSERT_EQ(nc_inq_dimid(id, "profile", &dim), NC_NOERR);
    nc_inq_dimlen(id, dim, &profiles);
    nc_close(id);
    EXPECT_EQ(profiles, 3u);

    f.prompter.saveName = f.dir.Path() + "/casts";
    w.Action(QStringLiteral("mnuExportOdv"))->trigger();
    const std::string odv = test::ReadBytes(f.dir.Path() + "/casts.txt");
    EXPECT_EQ(odv.rfind("//ODV Spreadsheet", 0), 0u) << odv.substr(0, 80);
    // A data line beginning with the set's name and cast number 3 shows that the last cast reached
    // the spreadsheet too.
    EXPECT_NE(odv.find("\nCAST\t3\tC\t"), std::string::npos);
}

TEST(InstanceNotice, OtherCopiesHearTheNotice) {
    test::TempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    // Three copies listen in the same folder, told apart by the numbers 1, 2 and 3.
    InstanceNotice a(folder, 1), b(folder, 2), c(folder, 3);
    ASSERT_TRUE(a.Listening() && b.Listening() && c.Listening());
    // A copy that ended without removing its socket.
    QFile stale(folder + QStringLiteral("/4.sock"));
    // An empty 4.sock file has no listener behind it, so a notice to it cannot be delivered.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    qint64 sender = 0;
    int code = 0;
    QObject::connect(&b, &InstanceNotice::noticed, [&](qint64 s, int k) {
        sender = s;
        code = k;
    });
    int heardByA = 0;
    QObject::connect(&a, &InstanceNotice::noticed, [&](qint64, int) { ++heardByA; });
    // Broadcast returns how many copies it reached: b and c, not the sender itself and not the
    // stale socket.
    EXPECT_EQ(a.Broadcast(10), 2);
    QEventLoop loop;
    QTimer timer;
    // The loop ends on b's notice or after five seconds, so a lost notice fails the checks instead
    // of hanging.
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&b, &InstanceNotice::noticed, &loop, &QEventLoop::quit);
    timer.start(5000);
    loop.exec();
    EXPECT_EQ(sender, 1);
    EXPECT_EQ(code, 10);
    // The sender does not hear its own notice.
    EXPECT_EQ(heardByA, 0);
}

}  // namespace
}  // namespace vx::mainwindowtest
