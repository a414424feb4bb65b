// The demo mode as a new user meets it: the sample set open on the depth
// graph in the real window, the terminal saying what to do, the status bar
// naming the simulator's device, the sample copied into the demo's own
// profile; and the simulator ending with the program, SIGTERM included.
#include "app/DemoStart.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/AppContext.h"
#include "app/MainWindow.h"
#include "app/instrument/InstrumentPage.h"
#include "app/instrument/TerminalView.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

constexpr int kDeadlineMs = 30000;  // only reached when something is broken

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[e.path().filename().string()] = bytes.str();
    }
    return files;
}

// Dialogs that come up modally are noted and closed.
struct ModalWatch {
    ModalWatch() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown << d->windowTitle();
                d->reject();
            }
        });
        timer.start(20);
    }
    QStringList shown;
    QTimer timer;
};

// A window made the way main() makes it, a "build tree" with its sample set
// and a demo profile that does not exist yet.
struct DemoBench {
    DemoBench() {
        fs::create_directories(BuildFolder());
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 30;
        EXPECT_TRUE(sim::WriteSampleFileSet(BuildFolder() + "/DEMO", spec));
        options.Profile.Folder = QString::fromStdString(dir / "profile");
        options.SampleBase = QString::fromStdString(BuildFolder() + "/DEMO");
        options.Instrument.Program = QStringLiteral(VX800SIM_PATH);
        AppOptions appOptions;
        appOptions.SettingsPath = options.Profile.SettingsPath().toStdString();
        appOptions.MachineSettingsPath = dir / "machine.conf";
        app = std::make_unique<AppContext>(appOptions);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
        demo = std::make_unique<DemoInstrument>(app->Ports.Ports(), app->InstComm, app->Waiter);
    }
    std::string BuildFolder() const { return dir / "build"; }
    std::string ProfileFolder() const { return options.Profile.Folder.toStdString(); }

    test::TempDir dir;
    DemoStartOptions options;
    test::RecordingPrompter prompter;
    ModalWatch modal;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DemoInstrument> demo;
};

TEST(DemoStart, OpensACopyOfTheSampleOnTheDepthGraphAndSaysWhatToDo) {
    DemoBench b;
    const std::map<std::string, std::string> build = FolderContents(b.BuildFolder());
    ASSERT_EQ(StartDemo(*b.window, *b.app, *b.demo, b.options), QString());
    MainWindow& w = *b.window;
    const QString pty = b.demo->PtyPath();
    ASSERT_FALSE(pty.isEmpty());

    // The profile's copy is open, series 1 selected, on the depth graph; no
    // dialog stood in the way.
    EXPECT_TRUE(b.app->S.Store.Loaded);
    EXPECT_EQ(b.app->S.Store.FileBase, b.ProfileFolder() + "/DEMO");
    EXPECT_EQ(b.app->S.Store.Count(), 60);
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::Graphs);
    EXPECT_EQ(w.Graph().Mode, GraphMode::Depth);
    EXPECT_TRUE(b.modal.shown.isEmpty()) << b.modal.shown.join(u',').toStdString();
    EXPECT_EQ(FolderContents(b.ProfileFolder()).count("DEMO.VX8"), 1u);
    for (const auto& [name, bytes] : build)
        EXPECT_EQ(FolderContents(b.ProfileFolder())[name], bytes) << name;

    // The terminal starts with where the instrument is and what to do.
    TerminalView* terminal = w.Instrument()->Terminal();
    terminal->Refresh();
    ASSERT_FALSE(terminal->Lines().empty());
    const QString first = QString::fromStdString(terminal->Lines().front());
    EXPECT_TRUE(first.contains(pty)) << first.toStdString();
    EXPECT_TRUE(
        first.contains(QStringLiteral("press Download to read its memory, or type I to wake it")))
        << first.toStdString();

    // Both port labels name the device instead of the made-up port number.
    const QString label = QStringLiteral("Inst: %1 (demo)").arg(pty);
    EXPECT_EQ(w.InstLabel()->text(), label);
    EXPECT_EQ(w.Instrument()->PortLabel()->text(), label);

    // An edit through the window rewrites the profile's copy, never the build's set.
    w.Action(QStringLiteral("mnuComputeSoundV"))->trigger();
    EXPECT_EQ(FolderContents(b.ProfileFolder()).count("DEMO.STD"), 1u)
        << testing::PrintToString(b.prompter.said);
    EXPECT_EQ(FolderContents(b.BuildFolder()), build);
}

TEST(DemoStart, TheProfileKeepsItsCopyAndWithoutABuildSampleTheSimulatorWritesOne) {
    test::TempDir dir;
    const DemoProfile profile{QString::fromStdString(dir / "profile")};
    const QString simulator = QStringLiteral(VX800SIM_PATH);

    // No sample in the build tree (an installed program): the simulator writes one.
    EXPECT_EQ(ProvideDemoSample(profile, QString::fromStdString(dir / "none/DEMO"), simulator),
              QString());
    ASSERT_TRUE(QFile::exists(profile.SampleBase() + QStringLiteral(".VX8")));
    EXPECT_TRUE(QFile::exists(profile.SampleBase() + QStringLiteral(".RF2")));

    // A copy the user changed stays as it is at the next start.
    test::WriteBytes(profile.SampleBase().toStdString() + ".VX8", "changed");
    fs::create_directories(dir / "build");
    sim::SampleSpec spec;
    spec.recordsPerCast = 20;
    ASSERT_TRUE(sim::WriteSampleFileSet(dir / "build/DEMO", spec));
    EXPECT_EQ(ProvideDemoSample(profile, QString::fromStdString(dir / "build/DEMO"), simulator),
              QString());
    EXPECT_EQ(test::ReadBytes(profile.SampleBase().toStdString() + ".VX8"), "changed");

    // Neither a sample nor a simulator: said, and nothing half made.
    const DemoProfile empty{QString::fromStdString(dir / "empty")};
    EXPECT_FALSE(ProvideDemoSample(empty, QString::fromStdString(dir / "none/DEMO"),
                                   QString::fromStdString(dir / "none/vx800sim"))
                     .isEmpty());
    EXPECT_FALSE(QFile::exists(empty.SampleBase() + QStringLiteral(".VX8")));
}

TEST(DemoStart, GettingStartedNamesTheFirstStepsAndThePlaces) {
    DemoBench b;
    ASSERT_EQ(StartDemo(*b.window, *b.app, *b.demo, b.options), QString());
    b.window->Action(QStringLiteral("mnuGettingStarted"))->trigger();
    auto* page = b.window->findChild<QDialog*>(QStringLiteral("TdlgGettingStarted"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Getting started"));
    const QString text = page->findChild<QTextBrowser*>()->toPlainText();
    for (const char* heading :
         {"1. Open a measurement file", "2. Read an instrument", "3. Look at the graphs",
          "4. Export", "5. Where settings and files live"})
        EXPECT_TRUE(text.contains(QLatin1String(heading))) << heading;
    // The places as they are: the demo's settings file, the folder of the
    // open file and the demo instrument's device.
    EXPECT_TRUE(text.contains(b.options.Profile.SettingsPath())) << text.toStdString();
    EXPECT_TRUE(text.contains(b.options.Profile.Folder + QStringLiteral(" (where")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(b.demo->PtyPath())) << text.toStdString();
}

// --- the program itself ---------------------------------------------------------------

// The processes whose parent is `parent` and whose name is `name`.
std::vector<pid_t> ChildrenNamed(qint64 parent, const std::string& name) {
    std::vector<pid_t> found;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc")) {
        const std::string pid = e.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(e.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (comm) state ppid ..."; comm may hold blanks, so from the last ')'.
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        qint64 ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && stat.substr(open + 1, close - open - 1) == name)
            found.push_back(static_cast<pid_t>(std::stoi(pid)));
    }
    return found;
}

// Gone, or a zombie that nobody has reaped yet.
bool Ended(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return true;
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

TEST(DemoProgram, SigtermLeavesNoSimulatorRunning) {
    test::TempDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.Path()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home / "config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(VX800W_PATH), {QStringLiteral("--demo")});
    ASSERT_TRUE(program.waitForStarted(kDeadlineMs));

    // The program says where its instrument is once the window is ready.
    QByteArray out;
    const QDeadlineTimer ready(kDeadlineMs);
    while (!out.contains("vx800w: the demo instrument is on /dev/") && !ready.hasExpired() &&
           program.state() == QProcess::Running)
        if (program.waitForReadyRead(100))
            out += program.readAllStandardOutput();
    ASSERT_TRUE(out.contains("the demo instrument is on")) << out.toStdString();
    const std::vector<pid_t> simulators = ChildrenNamed(program.processId(), "vx800sim");
    ASSERT_EQ(simulators.size(), 1u);
    // The demo profile got its copy of the sample set.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(home / "config/QXP/vx800w/demo/DEMO.VX8")));

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    ASSERT_TRUE(program.waitForFinished(kDeadlineMs));
    const QDeadlineTimer gone(kDeadlineMs);
    while (!Ended(simulators[0]) && !gone.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(Ended(simulators[0])) << "vx800sim " << simulators[0] << " still runs";
    if (!Ended(simulators[0]))
        ::kill(simulators[0], SIGKILL);
}

}  // namespace
}  // namespace vx
