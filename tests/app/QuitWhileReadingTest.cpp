// The desktop program told to end (SIGTERM, as at a logout or a shutdown)
// while it reads an instrument: it ends within seconds, whatever dialog is
// open, and what the instrument sent is on disk.
//
// The real vx800w on the offscreen platform, its instrument port bound to
// the simulator program on a pseudo-terminal. The keys are typed as a user
// types them: Qt's evdev keyboard input reads key events from a second
// pseudo-terminal, which stands in for the keyboard device.
#include <fcntl.h>
#include <linux/input.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "data/SettingsStore.h"
#include "sim/MemoryDump.h"
#include "sim/SampleSet.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Only reached when something is broken.
constexpr int kDeadlineMs = 30000;
// A program told to end has this long to do it.
constexpr int kEndWithinMs = 10000;

std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The files of `folder` whose names start with `prefix`.
std::vector<fs::path> FilesStarting(const std::string& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(e.path());
    return found;
}

// A keyboard on a pseudo-terminal: key presses and releases as the kernel's
// input events, passed through unchanged (raw mode).
class Keyboard {
  public:
    Keyboard() {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
            return;
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
        path_ = ::ttyname(slave_);
    }
    ~Keyboard() {
        if (master_ >= 0)
            ::close(master_);
        if (slave_ >= 0)
            ::close(slave_);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    const std::string& Path() const { return path_; }
    // The keys pressed in turn and released the other way round (KEY_LEFTALT, KEY_S: Alt+S).
    void Press(std::initializer_list<int> keys) {
        for (const int k : keys)
            Event(k, 1);
        for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
            Event(*k, 0);
    }

  private:
    void Event(int code, int value) {
        input_event e[2]{};
        e[0].type = EV_KEY;
        e[0].code = static_cast<__u16>(code);
        e[0].value = value;
        e[1].type = EV_SYN;
        e[1].code = SYN_REPORT;
        [[maybe_unused]] const ssize_t n = ::write(master_, e, sizeof e);
    }

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

bool KeyboardInputAvailable() {
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/generic/libqevdevkeyboardplugin.so"));
}

// The simulator with one cast of 30 measurements, vx800w pointed at it.
class Desktop {
  public:
    static constexpr int kPort = 40;

    Desktop() : sim_(VX800SIM_PATH, {"instrument", "--pty", "--casts", "1", "--records", "30"}) {
        fs::create_directories(folder_);
        fs::create_directories(dir_ / "run");
        fs::permissions(dir_ / "run", fs::perms::owner_all, fs::perm_options::replace);
        const std::optional<std::string> pty = sim_.Announced("pty");
        if (!pty)
            return;
        OpenedUserSettings s = OpenUserSettings(settings_, {});
        s.Store->WriteInteger("Comm", "Port", kPort);
        s.Store->WriteString("PortBindings", "Com" + std::to_string(kPort), *pty);
        s.Store->WriteString("Directory", "Vx800", folder_);
        if (!s.Store->Flush())
            return;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"),
                   QStringLiteral("evdevkeyboard:") + QString::fromStdString(keys_.Path()));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(dir_.Path()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(dir_ / "config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dir_ / "data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir_ / "run"));
        program_.setProcessEnvironment(env);
        program_.setReadChannel(QProcess::StandardError);  // the trace
        program_.start(QStringLiteral(VX800W_PATH),
                       {QStringLiteral("--settings"), QString::fromStdString(settings_)});
        started_ = program_.waitForStarted(kDeadlineMs);
    }
    ~Desktop() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(kDeadlineMs);
        }
    }

    bool Started() const { return started_; }
    Keyboard& Keys() { return keys_; }
    const std::string& Folder() const { return folder_; }
    const std::string& Stderr() const { return stderr_; }

    // Presses `keys` until the program's trace holds `text` (the first keys
    // may come before the window is there to take them).
    bool PressUntilTrace(const std::vector<std::initializer_list<int>>& keys,
                         const std::string& text) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kDeadlineMs && program_.state() == QProcess::Running) {
            for (const auto& k : keys)
                keys_.Press(k);
            if (WaitForTrace(text, 500))
                return true;
        }
        return Traced(text);
    }
    bool WaitForTrace(const std::string& text, int ms = kDeadlineMs) {
        QElapsedTimer clock;
        clock.start();
        while (!Traced(text) && clock.elapsed() < ms && program_.state() == QProcess::Running)
            if (program_.waitForReadyRead(50))
                stderr_ += program_.readAllStandardError().toStdString();
        return Traced(text);
    }
    // SIGTERM; true when the program ended of itself within kEndWithinMs.
    bool Terminate() {
        if (::kill(static_cast<pid_t>(program_.processId()), SIGTERM) != 0)
            return false;
        const bool ended = program_.waitForFinished(kEndWithinMs);
        stderr_ += program_.readAllStandardError().toStdString();
        return ended && program_.exitStatus() == QProcess::NormalExit;
    }

  private:
    bool Traced(const std::string& text) const { return stderr_.find(text) != std::string::npos; }

    test::TempDir dir_;
    std::string folder_ = dir_ / "casts";
    std::string settings_ = dir_ / "VxInstr.conf";
    test::SimProcess sim_;
    Keyboard keys_;
    QProcess program_;
    bool started_ = false;
    std::string stderr_;
};

// The lines the simulator's memory gives for a dump, each ended by CR LF.
std::string DumpText() {
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 30;
    std::string text;
    for (const std::string& line :
         sim::DumpLines(sim::MemoryFromSample(sim::SynthesizeCasts(spec))))
        text += line + "\r\n";
    return text;
}

TEST(QuitWhileReading, TheSaveDialogOfADownloadDoesNotHoldTheProgram) {
    if (!KeyboardInputAvailable())
        GTEST_SKIP() << "Qt's evdev keyboard input plugin is not installed";
    Desktop d;
    ASSERT_TRUE(d.Started());
    // F6: the instrument page; F3 there: Download. The dump follows the wake.
    ASSERT_TRUE(d.PressUntilTrace({{KEY_F6}, {KEY_F3}}, "asking the instrument for its memory"))
        << d.Stderr();
    ASSERT_TRUE(d.WaitForTrace("30 measurements read; asking for a file name")) << d.Stderr();

    ASSERT_TRUE(d.Terminate()) << "still running after SIGTERM\n" << d.Stderr();
    const std::vector<fs::path> kept = FilesStarting(d.Folder(), "vx800log");
    ASSERT_EQ(kept.size(), 1u) << d.Stderr();
    EXPECT_NE(Contents(kept[0]).find(DumpText()), std::string::npos) << Contents(kept[0]);
    EXPECT_NE(d.Stderr().find("The lines received are kept in " + kept[0].string()),
              std::string::npos)
        << d.Stderr();
}

TEST(QuitWhileReading, ALiveLogIsKeptWithoutABoxToWaitFor) {
    if (!KeyboardInputAvailable())
        GTEST_SKIP() << "Qt's evdev keyboard input plugin is not installed";
    Desktop d;
    ASSERT_TRUE(d.Started());
    // F6, then Alt+L: the log's entry page. The type STD, instrument 12 and
    // an interval of 1 s typed into its first fields; Alt+S: Start, which
    // wakes the instrument and tells it to measure; Return: OK, the
    // recording begins.
    ASSERT_TRUE(d.PressUntilTrace({{KEY_F6}, {KEY_LEFTALT, KEY_L}}, "the entry page is open"))
        << d.Stderr();
    Keyboard& k = d.Keys();
    for (const int key : {KEY_S, KEY_T, KEY_D})
        k.Press({KEY_LEFTSHIFT, key});
    k.Press({KEY_TAB});
    k.Press({KEY_1});
    k.Press({KEY_2});
    k.Press({KEY_TAB});
    k.Press({KEY_1});
    k.Press({KEY_LEFTALT, KEY_S});
    ASSERT_TRUE(d.WaitForTrace("Menu end detected")) << d.Stderr();
    d.Keys().Press({KEY_ENTER});

    // Three measurements in the log (after its date and header lines).
    std::string recorded;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const std::vector<fs::path> logs = FilesStarting(d.Folder(), "vx800logtemp");
        recorded = logs.size() == 1 ? Contents(logs[0]) : std::string();
        int data = 0;
        for (std::size_t at = recorded.find("\r\nN"); at != std::string::npos;
             at = recorded.find("\r\nN", at + 1))
            ++data;
        if (data >= 3 || clock.elapsed() > kDeadlineMs)
            break;
        QThread::msleep(50);
    }
    ASSERT_FALSE(recorded.empty()) << d.Stderr();

    ASSERT_TRUE(d.Terminate()) << "still running after SIGTERM\n" << d.Stderr();
    std::vector<fs::path> kept;
    for (const fs::path& p : FilesStarting(d.Folder(), "vx800log"))
        if (p.filename().string().rfind("vx800logtemp", 0) != 0)
            kept.push_back(p);
    ASSERT_EQ(kept.size(), 1u) << d.Stderr();
    EXPECT_EQ(Contents(kept[0]).rfind(recorded, 0), 0u) << "every line recorded before the end";
    EXPECT_NE(d.Stderr().find("The lines received are kept in " + kept[0].string()),
              std::string::npos)
        << d.Stderr();
}

}  // namespace
}  // namespace vx
