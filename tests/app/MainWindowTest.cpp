// The main window on the offscreen platform: start-up, settings, the file
// commands and the command-line export mode.
#include "app/MainWindow.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <pty.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <fstream>
#include <iterator>

#include "app/BuildInfo.h"
#include "app/instrument/AutoReadoutDialog.h"
#include "app/instrument/DemoInstrument.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "app/instrument/LampWidget.h"
#include "app/instrument/LiveEntryPage.h"
#include "app/instrument/TerminalView.h"
#include "charts/GraphPage.h"
#include "charts/ChartPlot.h"
#include "data/FileNames.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/MultigraphDialog.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "views/ListView.h"
#include "views/TableView.h"

namespace vx {
namespace {

// Modal dialogs that a command opens (the series selection after a file is
// opened) are answered with OK as soon as they show.
class ModalAcceptor {
  public:
    ModalAcceptor() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The download dialog closes itself when the readout is done.
            if (d && d->windowTitle() != QStringLiteral("Download")) {
                shown.push_back(d->windowTitle());
                d->accept();
            }
        });
        timer_.start(20);
    }
    QStringList shown;

  private:
    QTimer timer_;
};

// A settings file of the test's own, and a window made the way main() makes it.
struct Fixture {
    explicit Fixture(QStringList args = {}) {
        options.SettingsPath = dir.Path() + "/VxInstr.conf";
        options.MachineSettingsPath = dir.Path() + "/machine.conf";
        options.Arguments = std::move(args);
    }
    void Settings(const std::function<void(SettingsStore&)>& write) {
        OpenedUserSettings o = OpenUserSettings(options.SettingsPath, {});
        write(*o.Store);
        ASSERT_TRUE(o.Store->Flush());
    }
    MainWindow& Window() {
        app = std::make_unique<AppContext>(options);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
        return *window;
    }
    std::string Sample(const std::string& name, int casts = 2) {
        sim::SampleSpec spec;
        spec.casts = casts;
        spec.recordsPerCast = 30;
        const std::string base = dir.Path() + "/" + name;
        EXPECT_TRUE(sim::WriteSampleFileSet(base, spec));
        return base;
    }

    test::TempDir dir;
    AppOptions options;
    test::RecordingPrompter prompter;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> window;
    ModalAcceptor modal;
};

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

TEST(MainWindow, OpeningAMissingFileWarnsAndKeepsTheOpenOne) {
    Fixture f;
    const std::string base = f.Sample("CAST");
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base + ".VX8")));
    ASSERT_TRUE(f.app->S.Store.Loaded);
    // The series selection came up, without Cancel.
    EXPECT_EQ(f.modal.shown, QStringList{QStringLiteral("Select first and last measurement")});
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("CAST.VX8")));
    EXPECT_TRUE(w.Action(QStringLiteral("mnuSetRange"))->isEnabled());
    f.prompter.said.clear();

    const std::string missing = f.dir.Path() + "/NOPE";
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
    EXPECT_EQ(f.prompter.said[0].rfind("warning:" + missing + ".VX8\r", 0), 0u);
    EXPECT_EQ(f.app->S.Store.FileBase, base);
}

TEST(MainWindow, SetRangeWithoutAFileDoesNothing) {
    Fixture f;
    MainWindow& w = f.Window();
    QAction* a = w.Action(QStringLiteral("mnuSetRange"));
    EXPECT_FALSE(a->isEnabled());
    a->trigger();
    EXPECT_TRUE(f.prompter.said.empty());
    EXPECT_FALSE(f.app->S.Store.Loaded);
}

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
    const StandardTables& tables = f.app->Tables;
    ASSERT_FALSE(tables.StdDepthRows().empty()) << "built when the file was opened";

    w.Action(QStringLiteral("mnuStdDepthSect"))->trigger();
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::Tables);
    EXPECT_EQ(w.Table()->Kind(), 2);
    EXPECT_FALSE(tables.SectionRows().empty());
    w.Action(QStringLiteral("mnuStdTemp"))->trigger();
    EXPECT_EQ(w.Table()->Kind(), 0);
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
    const auto has = [&w](const char* heading) {
        bool list = false, table = false;
        for (const Column& c : w.List()->Rows().Columns())
            list = list || c.Info.ShortHeading == heading;
        for (const TableColumn& c : w.Table()->Rows().Columns())
            table = table || c.Info.ShortHeading == heading;
        return list && table;
    };
    w.Action(QStringLiteral("mnuStdDepth"))->trigger();
    EXPECT_TRUE(w.Action(QStringLiteral("mnuDensity"))->isChecked());
    EXPECT_TRUE(has("Density"));
    w.Action(QStringLiteral("mnuDensity"))->trigger();
    EXPECT_TRUE(has("Sig T"));
    EXPECT_FALSE(has("Density"));
    w.Action(QStringLiteral("mnuDensity"))->trigger();
    EXPECT_TRUE(has("Density"));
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
        w.RunCommandLine();  // a second activation asks nothing more
        ASSERT_EQ(f.prompter.said.size(), c.saidPrefixes.size());
        for (std::size_t i = 0; i < c.saidPrefixes.size(); ++i)
            EXPECT_EQ(f.prompter.said[i].rfind(c.saidPrefixes[i], 0), 0u) << f.prompter.said[i];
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
        EXPECT_EQ(w.Action(QStringLiteral("sbtnDB")) != nullptr, c.debugButtons);
    }
}

TEST(MainWindow, ADownloadFromTheDemoInstrumentEndsWithTheFileInTheList) {
    Fixture f;
    MainWindow& w = f.Window();
    DemoInstrument demo(f.app->Ports.Ports(), f.app->InstComm, f.app->Waiter);
    DemoInstrument::Options o;
    o.Program = QStringLiteral(VX800SIM_PATH);
    o.Arguments = {QStringLiteral("--casts"), QStringLiteral("1"),      QStringLiteral("--records"),
                   QStringLiteral("40"),      QStringLiteral("--baud"), QStringLiteral("115200")};
    ASSERT_TRUE(demo.Start(o)) << demo.Error().toStdString();
    w.UpdateStatusLabels();
    f.prompter.saveName = f.dir.Path() + "/DL.VX8";
    w.ShowPage(MainWindow::Page::Instrument);
    w.Instrument()->StartDownload(DownloadKind::Memory);
    ASSERT_TRUE(f.app->S.Store.Loaded) << testing::PrintToString(f.prompter.said);
    EXPECT_EQ(f.app->S.Store.FileBase, f.dir.Path() + "/DL");
    EXPECT_EQ(f.app->S.Store.Count(), 40);
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::List);
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("DL.VX8")));
    EXPECT_TRUE(w.List()->Rows().FileDisplayed());
    EXPECT_EQ(w.List()->Rows().RangeLast(), 39);
}

// --- menus and settings ------------------------------------------------------------

TEST(MainWindow, CommandsWithoutAFileSayNoFileOpenedAsInformation) {
    Fixture f;
    MainWindow& w = f.Window();
    w.Action(QStringLiteral("mnuComputeSoundV"))->trigger();
    EXPECT_EQ(f.prompter.said, (std::vector<std::string>{"info:No file opened"}));
    EXPECT_EQ(f.prompter.beeps, 0);
}

// The series editors and the coefficient calculator of Util ask for an open
// file first, then show their dialogs.
TEST(MainWindow, TheSeriesToolsOfUtilNeedAnOpenFile) {
    struct Case {
        const char* action;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"mnuUpdatebar", "&Update barometric pressure for Ox measurements...",
         "Update barometric pressure"},
        {"mnuUpdatemeasurementposition", "Update measurement &position...",
         "Update measurement position"},
        {"mnuRecalculateCal", "&Recalculate calibration coefficients...",
         "Recalculate calibration coefficients"},
    };
    Fixture f;
    const std::string base = f.Sample("TOOLS", 1);
    MainWindow& w = f.Window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QAction* a = w.Action(QString::fromLatin1(c.action));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text().toStdString(), c.text);
        f.prompter.said.clear();
        a->trigger();
        EXPECT_EQ(f.prompter.said, (std::vector<std::string>{"info:No file opened"}));
    }
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        f.modal.shown.clear();
        w.Action(QString::fromLatin1(c.action))->trigger();
        EXPECT_EQ(f.modal.shown, QStringList{QString::fromLatin1(c.title)});
    }
}

// The calibration tools of Util need no open file; the calibration dialog
// keeps its points from one opening to the next.
TEST(MainWindow, TheCalibrationToolsOpenWithoutAFile) {
    Fixture f;
    MainWindow& w = f.Window();
    QAction* raw = w.Action(QStringLiteral("mnuCalRAW"));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->text(), QStringLiteral("&Calibration from RAW data..."));
    QAction* rinko = w.Action(QStringLiteral("Rinkooxygencalibration1"));
    ASSERT_NE(rinko, nullptr);
    EXPECT_EQ(rinko->text(), QStringLiteral("Rinko oxygen calibration"));
    raw->trigger();
    rinko->trigger();
    EXPECT_EQ(f.modal.shown,
              (QStringList{"Calibrate from raw data", "Rinko oxygen sensor calibration"}));
    EXPECT_TRUE(f.prompter.said.empty());
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("sgTemp4"));
    ASSERT_NE(grid, nullptr);
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("1000")));
    raw->trigger();
    EXPECT_EQ(w.findChild<QTableWidget*>(QStringLiteral("sgTemp4"))->item(0, 0)->text(), "1000");
}

// Util > "Automatic readouts" opens the register in the folder the settings name.
TEST(MainWindow, AutomaticReadoutsOpensTheRegisterOfTheSettings) {
    Fixture f;
    StationRegister reg(f.dir.Path());
    StationRecord s;
    s.Code = "H1__";
    s.Name = "Fjord";
    reg.Stations = {s};
    std::string message;
    ASSERT_TRUE(reg.Save(message)) << message;
    f.Settings([&](SettingsStore& store) {
        store.WriteString("AutoReadout", "Database", f.dir.Path());
        store.WriteString("AutoReadout", "FilesPath", f.dir.Path() + "/");
    });
    MainWindow& w = f.Window();
    QAction* item = w.Action(QStringLiteral("mnuAutoReadout"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Automatic readouts"));
    // What the dialog shows when it opens.
    struct Watcher : QObject {
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* d = qobject_cast<AutoReadoutDialog*>(o);
            if (d && e->type() == QEvent::Show && seen.isEmpty()) {
                for (int i = 0; i < d->CheckList()->topLevelItemCount(); ++i)
                    seen << d->CheckList()->topLevelItem(i)->text(1);
                seen << d->FilesPathLabel()->text();
            }
            return false;
        }
        QStringList seen;
    } watcher;
    qApp->installEventFilter(&watcher);
    item->trigger();
    EXPECT_EQ(f.modal.shown, QStringList{"Automatic readout"});
    qApp->removeEventFilter(&watcher);
    EXPECT_EQ(watcher.seen, (QStringList{"Fjord", QString::fromStdString(f.dir.Path() + "/")}));
}

// Util > Convert offers what the open file lacks, and only then.
TEST(MainWindow, TheConvertItemFollowsTheChannelsOfTheFile) {
    struct Case {
        const char* legend;
        std::int32_t flags;  // 0: no file
        bool enabled;
        const char* caption;
    };
    constexpr std::int32_t kTD = ch::Temperature | ch::Pressure;
    const Case cases[] = {
        {"no file", 0, false, "Conv&ert salinity to conductivity"},
        {"salinity only", ch::Salinity | kTD, true, "Conv&ert salinity to conductivity"},
        {"conductivity only", ch::Conductivity | kTD, true, "Conv&ert conductivity to salinity"},
        {"both", ch::Salinity | ch::Conductivity | kTD, false, "Conv&ert salinity to conductivity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Fixture f;
        MainWindow& w = f.Window();
        if (c.flags != 0) {
            sim::SampleSpec spec;
            spec.casts = 1;
            spec.recordsPerCast = 20;
            spec.channelFlags = c.flags;
            const std::string base = f.dir.Path() + "/ONE";
            ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
            ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
        }
        QAction* a = w.Action(QStringLiteral("mnuConvertconductivitytosalinity"));
        EXPECT_EQ(a->isEnabled(), c.enabled);
        EXPECT_EQ(a->text().toStdString(), c.caption);
    }
}

// The repair of wrongly converted files belongs to special builds only.
TEST(MainWindow, TheRepairItemIsShownBySpecialBuildsOnly) {
    // The build option reaches the program's version information.
    EXPECT_EQ(AppOptions{}.SpecialBuild, VX_SPECIAL_BUILD_CONFIGURED != 0);
    EXPECT_EQ(IsSpecialBuild(), VX_SPECIAL_BUILD_CONFIGURED != 0);
    for (const bool special : {false, true}) {
        SCOPED_TRACE(special ? "special build" : "release build");
        Fixture f;
        f.options.SpecialBuild = special;
        const std::string base = f.Sample("BOTH", 1);
        MainWindow& w = f.Window();
        QAction* a = w.Action(QStringLiteral("mnuCorrectSalCond"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->isVisible(), special);
        EXPECT_EQ(a->text(), QStringLiteral("CORRECT WRONG SALINITY/CONDUCTIVITY DATA"));
        if (special) {
            ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
            f.prompter.said.clear();
            a->trigger();
            EXPECT_EQ(f.prompter.said,
                      (std::vector<std::string>{"info:This file is not affected by the conversion "
                                                "error"}));
        }
    }
}

// "Convert to RINKO" is a service button of special builds, enabled only
// for a file whose optional channel 2 is an optical oxygen sensor.
TEST(MainWindow, ConvertToRinkoTurnsChannel2OfTheOpenFile) {
    struct Case {
        const char* legend;
        bool special;
        std::int32_t flags;
        bool visible, enabled;
    };
    constexpr std::int32_t kCTD = ch::Conductivity | ch::Temperature | ch::Pressure;
    const Case cases[] = {
        {"release build", false, kCTD | ch::Opt2OpticalOx, false, false},
        {"optical oxygen on 2", true, kCTD | ch::Opt2OpticalOx, true, true},
        {"turbidity on 2", true, kCTD | ch::Opt2Turbidity, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Fixture f;
        f.options.SpecialBuild = c.special;
        sim::SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = 20;
        spec.channelFlags = c.flags;
        const std::string base = f.dir.Path() + "/RNK";
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
        MainWindow& w = f.Window();
        QAction* a = w.Action(QStringLiteral("sbtnWrite"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QStringLiteral("Convert to RINKO"));
        EXPECT_FALSE(a->isEnabled()) << "no file yet";
        ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
        EXPECT_EQ(a->isVisible(), c.visible);
        EXPECT_EQ(a->isEnabled(), c.enabled);
        if (c.visible && c.enabled) {
            a->trigger();
            EXPECT_TRUE(f.app->S.Store.Flags().Opt2IsRinko);
            EXPECT_FALSE(a->isEnabled()) << "it is converted";
            EXPECT_TRUE(FileExists(base + ".~VX8")) << "the old file is kept";
        }
    }
}

// The average line exists only in only-selected-series mode: at the first
// start (both settings at their defaults) it is neither ticked nor on.
TEST(MainWindow, AverageIsTickedOnlyWithOnlySelectedSeries) {
    Fixture f;
    {
        MainWindow& w = f.Window();
        QAction* average = w.Action(QStringLiteral("mnuAverage"));
        QAction* only = w.Action(QStringLiteral("mnuOnlySelected"));
        EXPECT_FALSE(only->isChecked());
        EXPECT_FALSE(average->isChecked());
        EXPECT_FALSE(average->isEnabled());
        only->setChecked(true);
        EXPECT_TRUE(average->isEnabled());
        average->setChecked(true);
        w.close();
        f.window.reset();
    }
    {
        MainWindow& w = f.Window();
        EXPECT_TRUE(w.Action(QStringLiteral("mnuAverage"))->isChecked());
        EXPECT_TRUE(w.Action(QStringLiteral("mnuAverage"))->isEnabled());
        w.Action(QStringLiteral("mnuOnlySelected"))->setChecked(false);
        EXPECT_FALSE(w.Action(QStringLiteral("mnuAverage"))->isChecked());
        EXPECT_FALSE(w.Action(QStringLiteral("mnuAverage"))->isEnabled());
        w.close();
        f.window.reset();
    }
    // Only-selected mode stored without the average line.
    f.Settings([](SettingsStore& s) {
        s.WriteBool("Settings", "OnlySelected", false);
        s.WriteBool("Settings", "Average", true);
    });
    EXPECT_FALSE(f.Window().Action(QStringLiteral("mnuAverage"))->isChecked());
}

// A SIGTERM (a shutdown, a service manager) ends the program as Exit does:
// the settings of the run are kept. The run opened a file in another folder,
// which it remembers as the measurement folder.
TEST(MainWindow, ASigtermKeepsTheSettingsOfTheRun) {
    test::TempDir dir;
    const std::string folder = dir.Path() + "/casts";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 20;
    ASSERT_TRUE(sim::WriteSampleFileSet(folder + "/CAST", spec));
    const QString settings = QString::fromStdString(dir.Path() + "/VxInstr.conf");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir.Path()));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VX800W_PATH), {QStringLiteral("--settings"), settings,
                                                QString::fromStdString(folder + "/CAST.VX8")});
    ASSERT_TRUE(program.waitForStarted(20000));
    // The program says in its trace when the file is open (the series
    // selection is then on the screen).
    QByteArray trace;
    QElapsedTimer clock;
    clock.start();
    while (!trace.contains("Opened ") && program.state() == QProcess::Running &&
           clock.elapsed() < 20000) {
        program.waitForReadyRead(200);
        trace += program.readAllStandardError();
    }
    ASSERT_TRUE(trace.contains("Opened ")) << trace.toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    OpenedUserSettings kept = OpenUserSettings(settings.toStdString(), {});
    EXPECT_EQ(kept.Store->ReadString("Directory", "Vx800", ""), folder);
}

// --- the instrument on a pseudo-terminal ----------------------------------------------

// The simulator program on a pseudo-terminal, in real time, behind the
// window's serial port kPort.
class SimOnPty {
  public:
    static constexpr int kPort = 9;

    // Before the window: the link settings for the simulator's line.
    static void LinkSettings(Fixture& f) {
        f.Settings([](SettingsStore& s) {
            s.WriteInteger("Comm", "Port", kPort);
            s.WriteInteger("Comm", "Vx800Baud", 115200);
            s.WriteString("Comm", "Vx800Parity", "n");
            // The simulator takes XOFF and XON as characters of its own.
            s.WriteBool("Comm", "Vx800XonXoff", false);
        });
    }

    SimOnPty(AppContext& app, std::vector<std::string> args)
        : sim_(VX800SIM_PATH, WithPty(std::move(args))) {
        if (const std::optional<std::string> pty = sim_.Announced("pty")) {
            path_ = *pty;
            app.Ports.Ports().Bind(kPort, path_);
        }
    }
    bool Started() const { return !path_.empty(); }

  private:
    static std::vector<std::string> WithPty(std::vector<std::string> args) {
        args.insert(args.begin(), {"instrument", "--pty", "--baud", "115200"});
        return args;
    }
    test::SimProcess sim_;
    std::string path_;
};

bool Shows(MainWindow& w, const std::string& text) {
    w.Instrument()->Terminal()->Refresh();
    for (const std::string& line : w.Instrument()->Terminal()->Lines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// A key typed into the terminal opens the serial link that nothing opened
// yet, and the instrument answers.
TEST(MainWindow, TypingReachesTheInstrumentOnAClosedSerialLink) {
    Fixture f;
    SimOnPty::LinkSettings(f);
    MainWindow& w = f.Window();
    SimOnPty sim(*f.app, {"--casts", "1", "--records", "5"});
    ASSERT_TRUE(sim.Started());
    w.show();
    w.ShowPage(MainWindow::Page::Instrument);
    auto* lamp = w.findChild<LampWidget*>(QStringLiteral("shpInstComm"));
    ASSERT_NE(lamp, nullptr);
    lamp->Poll();
    EXPECT_EQ(lamp->Current(), Lamp::Red);
    ASSERT_FALSE(f.app->InstComm.IsOpen());

    QTest::keyClicks(w.Instrument()->Terminal(), QStringLiteral("i"));
    EXPECT_TRUE(f.app->InstComm.IsOpen());
    lamp->Poll();
    EXPECT_EQ(lamp->Current(), Lamp::Green) << "the lamp shows the link open at once";
    EXPECT_TRUE(f.app->Waiter.WaitFor([&] { return Shows(w, "Change: Y/N"); }, 20000));
    // Its question answered, and its menu asked for at the start-up prompt
    // (left alone, it would start measuring instead).
    QTest::keyClicks(w.Instrument()->Terminal(), QStringLiteral("n"));
    EXPECT_TRUE(f.app->Waiter.WaitFor([&] { return Shows(w, "If no command,"); }, 20000));
    QTest::keyClicks(w.Instrument()->Terminal(), QStringLiteral("s"));
    EXPECT_TRUE(f.app->Waiter.WaitFor([&] { return Shows(w, "Exit (passive)"); }, 20000));
}

// The receive pump looks after the auxiliary port as well: its lamp, and
// opening it again while it may.
TEST(MainWindow, TheAuxiliaryPortHasItsLampAndComesBack) {
    Fixture f;
    f.Settings([](SettingsStore& s) { s.WriteInteger("AuxComm", "Port", 12); });
    MainWindow& w = f.Window();
    auto* lamp = w.findChild<LampWidget*>(QStringLiteral("shpAuxComm"));
    ASSERT_NE(lamp, nullptr);
    // The sonar output opens it; the device is not there yet.
    EXPECT_FALSE(f.app->AuxComm.Open());
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    f.app->Ports.Ports().Bind(12, name);
    EXPECT_TRUE(f.app->Waiter.WaitFor([&] { return f.app->AuxComm.IsOpen(); }, 20000))
        << "the pump opens it again";
    EXPECT_TRUE(f.app->Waiter.WaitFor(
        [&] {
            lamp->Poll();
            return lamp->Current() == Lamp::Green;
        },
        20000));
    f.app->AuxComm.Close();
    EXPECT_TRUE(f.app->Waiter.WaitFor(
        [&] {
            lamp->Poll();
            return lamp->Current() == Lamp::Red;
        },
        20000));
    ::close(slave);
    ::close(master);
}

// Log > Start leaves the instrument measuring whatever its firmware does at
// the start-up prompt, and the records arrive in the dialog and in the
// open multigraph, oxygen included; Stop saves them and the file opens.
class LiveLogStyles : public testing::TestWithParam<const char*> {};

TEST_P(LiveLogStyles, StartLeavesTheInstrumentMeasuring) {
    Fixture f;
    SimOnPty::LinkSettings(f);
    MainWindow& w = f.Window();
    SimOnPty sim(*f.app, {"--casts", "1", "--records", "5", "--menu-style", GetParam()});
    ASSERT_TRUE(sim.Started());
    w.show();
    w.Action(QStringLiteral("tbMgraph"))->trigger();
    MultigraphDialog* graph = w.Multigraph();
    ASSERT_NE(graph, nullptr);
    w.ShowPage(MainWindow::Page::Instrument);
    f.prompter.saveName = f.dir.Path() + "/LIVE.VX8";

    InstrumentDownloadDialog* dlg = w.Instrument()->DownloadDialog();
    int records = 0;
    QObject::connect(dlg, &InstrumentDownloadDialog::liveRecord, dlg, [&](int) { ++records; });
    bool oxygenDrawn = false;
    QTimer::singleShot(0, dlg, [&] {
        const auto wait = [&](const std::function<bool()>& done) {
            return f.app->Waiter.WaitFor(done, 60000);
        };
        dlg->EntryPage()->StartButton()->click();
        // The instrument's own date and header lines fill in the page.
        if (!wait([&] { return !dlg->EntryPage()->Entry().InstrumentNo.empty(); })) {
            ADD_FAILURE() << "no header from the instrument";
            dlg->reject();
            return;
        }
        dlg->EntryPage()->OkButton()->click();
        EXPECT_EQ(dlg->Pages()->currentWidget(), dlg->ProgressPage())
            << testing::PrintToString(f.prompter.said);
        EXPECT_TRUE(wait([&] { return records >= 3; })) << records;
        if (graph->Chart()->Points().Count() > 0) {
            const CurveValues& last = graph->Chart()->Points().Last();
            oxygenDrawn = graph->Table()[CurveIndex(Curve::OxygenSat)].Available &&
                          IsPlottable(last[CurveIndex(Curve::OxygenSat)]);
        }
        dlg->findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
    });
    w.Instrument()->LogButton()->click();

    EXPECT_TRUE(oxygenDrawn) << "the live multigraph has the oxygen curve";
    EXPECT_TRUE(dlg->Outcome().Saved) << testing::PrintToString(f.prompter.said);
    ASSERT_TRUE(f.app->S.Store.Loaded);
    EXPECT_EQ(f.app->S.Store.FileBase, f.dir.Path() + "/LIVE");
    EXPECT_GE(f.app->S.Store.Count(), 3);
    EXPECT_TRUE(f.app->S.Store.Flags().HasOxygen);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, LiveLogStyles,
                         testing::Values("menu", "wait", "press-m", "sensor"),
                         [](const testing::TestParamInfo<const char*>& p) {
                             std::string name = p.param;
                             std::erase(name, '-');
                             return name;
                         });

// A No to the question whether to replace a file asks for another name:
// the readout is saved there, and the old file stays as it was.
TEST(MainWindow, ANoToReplacingAFileAsksForAnotherName) {
    Fixture f;
    SimOnPty::LinkSettings(f);
    MainWindow& w = f.Window();
    SimOnPty sim(*f.app, {"--casts", "1", "--records", "40"});
    ASSERT_TRUE(sim.Started());
    const std::string old = f.dir.Path() + "/OLD.VX8";
    { std::ofstream(old, std::ios::binary) << "old"; }
    f.prompter.saveNames = {old, f.dir.Path() + "/NEW.VX8"};
    f.prompter.answers = {false};
    w.ShowPage(MainWindow::Page::Instrument);
    w.Instrument()->StartDownload(DownloadKind::Memory);

    ASSERT_TRUE(f.app->S.Store.Loaded) << testing::PrintToString(f.prompter.said);
    EXPECT_EQ(f.app->S.Store.FileBase, f.dir.Path() + "/NEW");
    EXPECT_EQ(f.app->S.Store.Count(), 40);
    std::ifstream in(old, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    ASSERT_GE(f.prompter.said.size(), 3u);
    EXPECT_EQ(f.prompter.said[1],
              "yesno:" + old + "\rThis file already exists." + "\rDo you want to replace it?");
    EXPECT_EQ(f.prompter.said[2], "save:" + std::string(dlmsg::kSaveTitle));
}

// F3 starts a readout from the instrument page, as the message after a
// failed readout says.
TEST(MainWindow, F3StartsANewReadout) {
    Fixture f;
    SimOnPty::LinkSettings(f);
    MainWindow& w = f.Window();
    SimOnPty sim(*f.app, {"--casts", "1", "--records", "10"});
    ASSERT_TRUE(sim.Started());
    f.prompter.saveName = f.dir.Path() + "/F3.VX8";
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.ShowPage(MainWindow::Page::Instrument);
    QTest::keyClick(w.Instrument()->Terminal(), Qt::Key_F3);
    EXPECT_TRUE(f.app->S.Store.Loaded) << testing::PrintToString(f.prompter.said);
    EXPECT_EQ(f.app->S.Store.FileBase, f.dir.Path() + "/F3");
}

TEST(InstanceNotice, OtherCopiesHearTheNotice) {
    test::TempDir dir;
    const QString folder = QString::fromStdString(dir.Path());
    InstanceNotice a(folder, 1), b(folder, 2), c(folder, 3);
    ASSERT_TRUE(a.Listening() && b.Listening() && c.Listening());
    // A copy that ended without removing its socket.
    QFile stale(folder + QStringLiteral("/4.sock"));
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
    EXPECT_EQ(a.Broadcast(10), 2);
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&b, &InstanceNotice::noticed, &loop, &QEventLoop::quit);
    timer.start(5000);
    loop.exec();
    EXPECT_EQ(sender, 1);
    EXPECT_EQ(code, 10);
    EXPECT_EQ(heardByA, 0);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(MainWindow, TheOpenDataExportsWriteEverySeries) {
    Fixture f;
    const std::string base = f.Sample("CAST", 3);
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    ASSERT_TRUE(w.Action(QStringLiteral("mnuExportNetcdf"))->isEnabled());

    // A name typed without extension gets the format's.
    f.prompter.saveName = f.dir.Path() + "/casts";
    w.Action(QStringLiteral("mnuExportNetcdf"))->trigger();
    int id = -1, dim = -1;
    std::size_t profiles = 0;
    ASSERT_EQ(nc_open((f.dir.Path() + "/casts.nc").c_str(), NC_NOWRITE, &id), NC_NOERR);
    ASSERT_EQ(nc_inq_dimid(id, "profile", &dim), NC_NOERR);
    nc_inq_dimlen(id, dim, &profiles);
    nc_close(id);
    EXPECT_EQ(profiles, 3u);

    f.prompter.saveName = f.dir.Path() + "/casts";
    w.Action(QStringLiteral("mnuExportOdv"))->trigger();
    const std::string odv = test::ReadBytes(f.dir.Path() + "/casts.txt");
    EXPECT_EQ(odv.rfind("//ODV Spreadsheet", 0), 0u) << odv.substr(0, 80);
    EXPECT_NE(odv.find("\nCAST\t3\tC\t"), std::string::npos);
}

}  // namespace
}  // namespace vx
