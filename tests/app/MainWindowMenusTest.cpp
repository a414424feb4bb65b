// The main window's menus and settings: the commands that need an open
// file, the tools of Util, the items that follow the open file or the kind
// of build, the average line, and the settings a SIGTERM keeps.
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTreeWidget>
#include <csignal>

#include "MainWindowFixture.h"
#include "app/BuildInfo.h"
#include "app/TransectWindow.h"
#include "app/dialogs/TransectDialog.h"
#include "app/instrument/AutoReadoutDialog.h"
#include "charts/SectionChart.h"
#include "data/FileNames.h"
#include "sim/SampleSet.h"
#include "support/TempDir.h"

namespace vx::mainwindowtest {
namespace {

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

// The TEOS-10 choice is the user's way of working: it stays for the next run.
TEST(MainWindow, TheTeos10ChoiceIsRemembered) {
    Fixture f;
    {
        MainWindow& w = f.Window();
        QAction* teos = w.Action(QStringLiteral("mnuTeos10"));
        EXPECT_FALSE(teos->isChecked());
        teos->setChecked(true);
        w.close();
        f.window.reset();
    }
    EXPECT_TRUE(f.Window().Action(QStringLiteral("mnuTeos10"))->isChecked());
    f.window.reset();
    f.Settings([](SettingsStore& s) { s.WriteBool("Settings", "Teos10Columns", false); });
    EXPECT_FALSE(f.Window().Action(QStringLiteral("mnuTeos10"))->isChecked());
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

// View > Graph > Section along a transect: the dialog comes with the open
// file's placed casts picked, and OK shows the section in a window of its own.
TEST(MainWindow, SectionOfTheOpenFilesCasts) {
    Fixture f;
    const std::string base = f.Sample("LINE", 3);
    MainWindow& w = f.Window();
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(base)));
    QAction* a = w.Action(QStringLiteral("mnuSection"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QStringLiteral("&Section along a transect..."));
    f.modal.shown.clear();
    a->trigger();
    EXPECT_EQ(f.modal.shown, QStringList{QStringLiteral("Section along a transect")});
    auto* window = w.findChild<TransectWindow*>();
    ASSERT_NE(window, nullptr) << (f.prompter.said.empty() ? "" : f.prompter.said.back());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Section: Temperature (°C)"));
    EXPECT_EQ(window->Chart()->Plan().Casts.size(), 3u);
    // Save picture... writes the chart at its size.
    window->Chart()->resize(500, 300);
    f.prompter.saveName = f.dir / "cut.png";
    window->SavePicture();
    const QImage image(QString::fromStdString(f.dir / "cut.png"));
    EXPECT_EQ(image.size(), QSize(500, 300));
    window->close();
}

}  // namespace
}  // namespace vx::mainwindowtest
