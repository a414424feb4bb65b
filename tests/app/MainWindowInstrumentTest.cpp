// The main window with the instrument simulator on a pseudo-terminal behind
// its serial port: typing in the terminal, the auxiliary port, live logs, a
// readout saved under another name, and F3.
#include "app/MainWindow.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "MainWindowFixture.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "app/instrument/LampWidget.h"
#include "app/instrument/LiveEntryPage.h"
#include "app/instrument/TerminalView.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/MultigraphDialog.h"
#include "support/SimProcess.h"

namespace vx::mainwindowtest {
namespace {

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

// The multigraph need not be open before Log: the download dialog's
// Multigraph button opens it while the log records, with the records so
// far, and it follows the recording from then on. The entry page says that
// recording starts at OK.
TEST(MainWindow, TheMultigraphCanBeOpenedWhileALiveLogRecords) {
    Fixture f;
    SimOnPty::LinkSettings(f);
    MainWindow& w = f.Window();
    SimOnPty sim(*f.app, {"--casts", "1", "--records", "5"});
    ASSERT_TRUE(sim.Started());
    w.show();
    w.ShowPage(MainWindow::Page::Instrument);
    f.prompter.saveName = f.dir.Path() + "/LIVE.VX8";
    ASSERT_EQ(w.Multigraph(), nullptr);

    InstrumentDownloadDialog* dlg = w.Instrument()->DownloadDialog();
    std::set<int> records;
    QObject::connect(dlg, &InstrumentDownloadDialog::liveRecord, dlg,
                     [&](int index) { records.insert(index); });
    QString note;
    int pointsAtOpen = -1, recordsAtOpen = -1, pointsLater = -1, recordsLater = -1;
    QTimer::singleShot(0, dlg, [&] {
        const auto wait = [&](const std::function<bool()>& done) {
            return f.app->Waiter.WaitFor(done, 60000);
        };
        if (auto* label = dlg->EntryPage()->findChild<QLabel*>(QStringLiteral("lblRecordingNote")))
            note = label->text();
        auto* button = dlg->findChild<QPushButton*>(QStringLiteral("btnMultigraph"));
        if (!button) {
            ADD_FAILURE() << "no Multigraph button in the download dialog";
            dlg->reject();
            return;
        }
        dlg->EntryPage()->StartButton()->click();
        if (!wait([&] { return !dlg->EntryPage()->Entry().InstrumentNo.empty(); })) {
            ADD_FAILURE() << "no header from the instrument";
            dlg->reject();
            return;
        }
        dlg->EntryPage()->OkButton()->click();
        EXPECT_TRUE(wait([&] { return records.size() >= 3; })) << records.size();
        EXPECT_TRUE(button->isVisible());
        button->click();
        if (MultigraphDialog* graph = w.Multigraph()) {
            pointsAtOpen = graph->Chart()->Points().Count();
            recordsAtOpen = static_cast<int>(records.size());
            const std::size_t before = records.size();
            EXPECT_TRUE(wait([&] { return records.size() >= before + 2; }));
            pointsLater = graph->Chart()->Points().Count();
            recordsLater = static_cast<int>(records.size());
        }
        dlg->findChild<QPushButton*>(QStringLiteral("btnStop"))->click();
    });
    w.Instrument()->LogButton()->click();

    EXPECT_EQ(note.toStdString(), LiveEntryPage::kRecordingNote);
    EXPECT_NE(note.indexOf(QStringLiteral("recording starts at OK")), -1);
    ASSERT_NE(w.Multigraph(), nullptr) << "opened from the download dialog";
    EXPECT_TRUE(w.Multigraph()->isVisible());
    EXPECT_EQ(pointsAtOpen, recordsAtOpen) << "every record so far";
    EXPECT_EQ(pointsLater, recordsLater) << "and each one after";
    EXPECT_GT(pointsLater, pointsAtOpen);
    EXPECT_TRUE(dlg->Outcome().Saved) << testing::PrintToString(f.prompter.said);
}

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

// A serial port whose device is not there is named at once, with the
// system's reason, when a readout or a live log is started: nothing waits
// for an instrument that cannot answer.
TEST(MainWindow, APortThatCannotBeOpenedIsNamedAtOnce) {
    for (const DownloadKind kind : {DownloadKind::Memory, DownloadKind::Live}) {
        SCOPED_TRACE(kind == DownloadKind::Live ? "live log" : "readout");
        Fixture f;
        const std::string device = f.dir.Path() + "/ttyGONE";
        f.Settings([&](SettingsStore& s) {
            s.WriteInteger("Comm", "Port", 40);
            s.WriteString("PortBindings", "Com40", device);
        });
        MainWindow& w = f.Window();
        w.ShowPage(MainWindow::Page::Instrument);
        InstrumentDownloadDialog* dlg = w.Instrument()->DownloadDialog();
        dlg->Begin(kind);
        EXPECT_FALSE(dlg->Running());
        EXPECT_EQ(f.prompter.said,
                  (std::vector<std::string>{"error:Com40 cannot be opened: " + device + ": " +
                                            std::strerror(ENOENT)}));
        if (dlg->Running())
            dlg->reject();
    }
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

}  // namespace
}  // namespace vx::mainwindowtest
