// The sonar output, the GPS input and the profile exports in the main
// window: menus and their dialogs, the instrument page's "S&onar" button
// and GPS panel, with a pseudo-terminal as the auxiliary port whose output
// goes as UDP datagrams to a socket of the test, and GPS sentences by UDP.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <map>

#include "app/MainWindow.h"
#include "app/SonarLink.h"
#include "app/dialogs/DialogDriver.h"
#include "app/instrument/GpsPanel.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "data/FileSet.h"
#include "link/PortBindings.h"
#include "multigraph/MultigraphDialog.h"
#include "sim/GpsSim.h"
#include "support/ProfileCast.h"
#include "support/Recording.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

// Answers each modal dialog by its object name, as often as it shows.
class Dialogs {
  public:
    // Polls every 10 ms. A modal dialog's exec() runs its own event loop, so the timer still fires
    // while the code under test waits on the dialog.
    Dialogs() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The active modal widget may not be a QDialog, or may not be visible yet. In that
            // case the next tick tries again.
            if (!d || !d->isVisible())
                return;
            const auto it = act.find(d->objectName());
            // An unknown dialog is rejected after the failure is recorded, so the code under test
            // goes on instead of blocking in exec().
            if (it == act.end()) {
                ADD_FAILURE() << "unexpected dialog " << d->objectName().toStdString();
                d->reject();
                return;
            }
            // The count goes up before the action runs. Inside an action, shown == 1 therefore
            // means the first showing.
            ++shown[d->objectName()];
            it->second(*d);
        });
        timer_.start(10);
    }
    // Actions are keyed by object name, with QString() for an unnamed dialog. An action that
    // leaves its dialog open is run again on every tick, and each run is counted.
    std::map<QString, std::function<void(QDialog&)>> act;
    std::map<QString, int> shown;

  private:
    QTimer timer_;
};

// A UDP socket on 127.0.0.1 the test reads.
class UdpSink {
  public:
    UdpSink() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // sin_port stays zero from the value-initialisation, so bind lets the kernel pick a free
        // loopback port. getsockname then reads that port back.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~UdpSink() { ::close(fd_); }
    int Port() const { return port_; }
    // Every datagram that is there at once, or comes within the limit.
    std::optional<std::string> Next(int timeoutMs = 20000) {
        pollfd p{fd_, POLLIN, 0};
        // Returns nullopt on timeout or on error. A timeout of 0 only sees a datagram that is
        // already queued.
        if (::poll(&p, 1, timeoutMs) <= 0)
            return std::nullopt;
        char buf[4096];
        // Each call takes exactly one datagram. A datagram longer than 4096 bytes would come back
        // cut short.
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n < 0 ? std::nullopt : std::optional<std::string>(std::string(buf, n));
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

struct Pty {
    Pty() {
        char name[256] = {};
        ::openpty(&master, &slave, name, nullptr, nullptr);
        // path is the slave side's device name, which the settings bind the auxiliary port to.
        path = name;
    }
    ~Pty() {
        ::close(master);
        ::close(slave);
    }
    int master = -1, slave = -1;
    std::string path;
};

struct Desk {
    Desk() {
        options.SettingsPath = dir / "VxInstr.conf";
        options.MachineSettingsPath = dir / "machine.conf";
        // The profile cast the tests open, written by a helper into the temp dir as "CAST 1".
        base = dir / "CAST 1";
        EXPECT_TRUE(test::WriteProfileCast(base));
    }
    void Settings(const std::function<void(SettingsStore&)>& write) {
        // Writes straight to the user settings file and flushes it. Every test here calls this
        // before Window(), which builds the AppContext from these options.
        OpenedUserSettings o = OpenUserSettings(options.SettingsPath, {});
        write(*o.Store);
        ASSERT_TRUE(o.Store->Flush());
    }
    // The auxiliary port on a pseudo-terminal, its output to `sink` by UDP.
    void AuxToUdp(const Pty& pty, const UdpSink& sink) {
        Settings([&](SettingsStore& st) {
            // Port number 45 is bound to the pseudo-terminal, made the auxiliary port, and set to
            // send by UDP to the sink's port on loopback.
            st.WriteString(kPortBindingsSection, "Com45", pty.path);
            st.WriteInteger("AuxComm", "Port", 45);
            st.WriteBool("AuxComm", "SendUDP", true);
            st.WriteString("AuxComm", "IP", "127.0.0.1");
            st.WriteInteger("AuxComm", "UDPPort", sink.Port());
        });
    }
    MainWindow& Window(bool open = true) {
        // Builds a fresh context and window on each call, and routes the program's prompts through
        // the recording prompter.
        app = std::make_unique<AppContext>(options);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
        if (open) {
            // Opening a file shows the TSelectDlg chooser, which is accepted as it is.
            dialogs.act[QStringLiteral("TSelectDlg")] = [](QDialog& d) { d.accept(); };
            EXPECT_TRUE(window->OpenFile(QString::fromStdString(base)));
        }
        return *window;
    }
    // The chooser with format `k`, and its "File" or "Comm port" button.
    void Choose(int k, const char* button) {
        // In these tests, format row 4 gives the HIPAP export (.usr) and row 2 the ASVP export
        // (.asvp).
        dialogs.act[QStringLiteral("TFileCommDlg")] = [k, button](QDialog& d) {
            Child<QListWidget>(d, "lbFormat")->setCurrentRow(k);
            Child<QPushButton>(d, button)->click();
        };
    }

    test::TempDir dir;
    std::string base;
    AppOptions options;
    test::RecordingPrompter prompter;
    Dialogs dialogs;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> window;
};

TEST(SonarLink, SonarFileToAFileAsChosen) {
    Desk d;
    MainWindow& w = d.Window();
    d.Choose(4, "btnFile");
    // The prompter returns this name for the save prompt, and the export adds the ".usr"
    // extension.
    d.prompter.saveName = d.dir / "hipap";
    w.Action(QStringLiteral("mnuSonarFile"))->trigger();
    EXPECT_EQ(d.prompter.said.back(), "save:Export HIPAP/HPR data to file");
    const std::string text = test::ReadBytes(d.dir / "hipap.usr");
    // After the header line come depth,sound-velocity pairs, each ended by CR LF.
    EXPECT_EQ(text.substr(text.find("\r\n")),
              "\r\n1.20,1490.12\r\n2.50,1489.46\r\n5.00,1485.04\r\n10.76,1481.26\r\n");
    // The chosen format is kept both in the running values and in the settings file.
    EXPECT_EQ(d.app->Values.SonarBlockFormat, 4);
    EXPECT_EQ(d.app->Settings->ReadInteger("Settings", "SonarBlockFormat", 0), 4);

    // An existing file is replaced only when the user agrees.
    d.prompter.answers = {false};
    test::WriteBytes(d.dir / "hipap.usr", "old");
    w.Action(QStringLiteral("mnuSonarFile"))->trigger();
    EXPECT_EQ(test::ReadBytes(d.dir / "hipap.usr"), "old");
    EXPECT_EQ(
        d.prompter.said.back(),
        "yesno:" + d.dir / "hipap.usr" + "\rThis file already exists.\rDo you want to replace it?");
}

// The clock's offset the open-data exports remember presets the chooser's;
// the times of the hand cast (08:30:00 by a clock that kept local time) go
// out in UTC, and the offset given is remembered for both.
TEST(SonarLink, SonarFileTimesInUtcByTheRememberedOffset) {
    Desk d;
    // The stored offset "+9" is shown in normalised form as "+09:00".
    d.Settings([](SettingsStore& st) { st.WriteString("Settings", "OpenDataUtcOffset", "+9"); });
    MainWindow& w = d.Window();
    QString shown;
    const char* typed = nullptr;
    d.dialogs.act[QStringLiteral("TFileCommDlg")] = [&](QDialog& dlg) {
        Child<QListWidget>(dlg, "lbFormat")->setCurrentRow(4);
        auto* offset = Child<QLineEdit>(dlg, "edUtcOffset");
        shown = offset->text();
        // On the first run typed is null, so the preset offset is used unchanged.
        if (typed)
            offset->setText(QString::fromLatin1(typed));
        Child<QPushButton>(dlg, "btnFile")->click();
    };
    d.prompter.saveName = d.dir / "hipap";
    w.Action(QStringLiteral("mnuSonarFile"))->trigger();
    EXPECT_EQ(shown, "+09:00");
    // Nine hours east of UTC: 23:30 the day before.
    std::string text = test::ReadBytes(d.dir / "hipap.usr");
    // 08:30 minus nine hours gives 23:30 on the previous day.
    EXPECT_NE(text.substr(0, text.find("\r\n")).find("DATE:2026.05.13 TIME:23:30 "),
              std::string::npos)
        << text;

    typed = "-3.5";
    d.prompter.answers = {true};  // replace the file
    w.Action(QStringLiteral("mnuSonarFile"))->trigger();
    // shown is read before the new offset is typed, so it still holds the offset remembered from
    // the first run.
    EXPECT_EQ(shown, "+09:00");
    text = test::ReadBytes(d.dir / "hipap.usr");
    // With -3.5, 08:30 plus 3 h 30 min gives 12:00 on the same day.
    EXPECT_NE(text.substr(0, text.find("\r\n")).find("DATE:2026.05.14 TIME:12:00 "),
              std::string::npos)
        << text;
    // "-3.5" is normalised to "-03:30" and written both to the running values and to the settings
    // file.
    EXPECT_EQ(d.app->Values.OpenDataUtcOffset, "-03:30");
    FileSettingsStore stored(d.options.SettingsPath);
    EXPECT_EQ(stored.ReadString("Settings", "OpenDataUtcOffset", "?"), "-03:30");
}

TEST(SonarLink, TheAsvpHeaderDialogKeepsAskingUntilItsFieldsRead) {
    Desk d;
    MainWindow& w = d.Window();
    d.Choose(2, "btnFile");
    d.prompter.saveName = d.dir / "sis";
    d.dialogs.act[QStringLiteral("TdlgASVP")] = [&d](QDialog& dlg) {
        auto* lat = Child<QLineEdit>(dlg, "edLat");
        // Preset from the series' start position.
        if (d.dialogs.shown[QStringLiteral("TdlgASVP")] == 1) {
            EXPECT_EQ(lat->text(), "60.391300");
            EXPECT_EQ(Child<QLineEdit>(dlg, "edLatNS")->text(), "N");
            EXPECT_EQ(Child<QLineEdit>(dlg, "edLonEW")->text(), "E");
            EXPECT_FALSE(Child<QWidget>(dlg, "dtpFromDate")->isEnabled());
            // A letter O in place of a zero does not read as a number. This brings the latitude
            // error and a second showing of the dialog.
            lat->setText("6O.5");
        } else {
            // A comma decimal and a lower-case "s" are accepted, which gives -12.5 in the header.
            // The preset longitude 5.3221 is kept, and the radius 300 is written after the
            // coordinates.
            lat->setText("12,5");
            Child<QLineEdit>(dlg, "edLatNS")->setText("s");
            Child<QLineEdit>(dlg, "edRadius")->setText("300");
        }
        test::ClickOk(dlg);
    };
    w.Action(QStringLiteral("mnuSonarFile"))->trigger();
    EXPECT_EQ(d.dialogs.shown[QStringLiteral("TdlgASVP")], 2);
    EXPECT_NE(std::find(d.prompter.said.begin(), d.prompter.said.end(),
                        "error:Invalid data in latitude."),
              d.prompter.said.end());
    const std::string text = test::ReadBytes(d.dir / "sis.asvp");
    EXPECT_EQ(
        text.substr(0, text.find("\r\n")),
        "( SoundVelocity 1.01 1234 202605140830 -12.500000 5.322100 300 0 0 CAST_1.VX8 P 4 )");
}

// A series without a start position and no GPS fix: the header dialog
// comes up empty, and left so, it asks again rather than write 0 and 0.
TEST(SonarLink, AnAsvpWithoutAnyPositionAsksForOne) {
    Desk d;
    // The cast is written again without a start position, so there is nothing to preset the dialog
    // from.
    ASSERT_TRUE(test::WriteProfileCast(d.base, 0x1F, false));
    MainWindow& w = d.Window();
    d.Choose(2, "btnFile");
    d.prompter.saveName = d.dir / "nowhere";
    d.dialogs.act[QStringLiteral("TdlgASVP")] = [&d](QDialog& dlg) {
        if (d.dialogs.shown[QStringLiteral("TdlgASVP")] == 1) {
            EXPECT_EQ(Child<QLineEdit>(dlg, "edLat")->text(), "");
            EXPECT_EQ(Child<QLineEdit>(dlg, "edLon")->text(), "");
        } else {
            // Only the second showing gets coordinates. The radius field is left alone and comes
            // out as 0 in the header.
            Child<QLineEdit>(dlg, "edLat")->setText("1.5");
            Child<QLineEdit>(dlg, "edLon")->setText("2.25");
        }
        test::ClickOk(dlg);
    };
    w.Action(QStringLiteral("mnuSonarFile"))->trigger();
    EXPECT_EQ(d.dialogs.shown[QStringLiteral("TdlgASVP")], 2);
    EXPECT_NE(std::find(d.prompter.said.begin(), d.prompter.said.end(),
                        "error:No position for the profile: enter its latitude and longitude."),
              d.prompter.said.end());
    const std::string text = test::ReadBytes(d.dir / "nowhere.asvp");
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "( SoundVelocity 1.01 1234 202605140830 1.500000 2.250000 0 0 0 CAST_1.VX8 P 4 )");
}

TEST(SonarLink, LybinFileWithTheObserverTyped) {
    Desk d;
    MainWindow& w = d.Window();
    d.prompter.saveName = d.dir / "Bathy data";
    d.dialogs.act[QStringLiteral("TAskObserverDlg")] = [](QDialog& dlg) {
        EXPECT_EQ(Child<QLineEdit>(dlg, "edLat")->text(), "60.39");
        // The angle brackets come out escaped as &lt; and &gt; in the XML, and the observer is
        // padded by a space on each side.
        Child<QLineEdit>(dlg, "edObserver")->setText("<me>");
        test::ClickOk(dlg);
    };
    w.Action(QStringLiteral("mnuLybin"))->trigger();
    EXPECT_EQ(d.prompter.said.back(), "save:Export data to bathy file");
    const std::string text = test::ReadBytes(d.dir / "Bathy data.xml");
    EXPECT_NE(text.find("<OBSERVER> &lt;me&gt; </OBSERVER>"), std::string::npos) << text;
}

TEST(SonarLink, MenuItemsFollowTheFile) {
    Desk d;
    MainWindow& w = d.Window(false);
    EXPECT_FALSE(w.Action(QStringLiteral("mnuSonarFile"))->isEnabled());
    const std::string pressure = d.dir / "press";
    // A cast that lacks what the sonar export needs: the Sonar item stays disabled, while Lybin
    // stays enabled but refuses with an error.
    ASSERT_TRUE(test::WriteProfileCast(pressure, 0x8));
    d.dialogs.act[QStringLiteral("TSelectDlg")] = [](QDialog& dlg) { dlg.accept(); };
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(pressure)));
    EXPECT_FALSE(w.Action(QStringLiteral("mnuSonarFile"))->isEnabled());
    EXPECT_TRUE(w.Action(QStringLiteral("mnuLybin"))->isEnabled());
    w.Action(QStringLiteral("mnuLybin"))->trigger();
    EXPECT_EQ(d.prompter.said.back(),
              "error:Only valid for instruments with Salinity,\rTemperature and Sound Velocity "
              "measurements included.");
    // Opening the full cast again enables the Sonar item, which shows the menu follows the open
    // file.
    ASSERT_TRUE(w.OpenFile(QString::fromStdString(d.base)));
    EXPECT_TRUE(w.Action(QStringLiteral("mnuSonarFile"))->isEnabled());
}

TEST(SonarLink, SonarFileToTheAuxiliaryPortGoesAsDatagrams) {
    Desk d;
    Pty aux;
    UdpSink sink;
    d.AuxToUdp(aux, sink);
    MainWindow& w = d.Window();
    // "btnComm" sends through the auxiliary port instead of to a file. Per the checks below, the
    // six datagrams are the header, four data lines and an empty line.
    d.Choose(4, "btnComm");
    w.Action(QStringLiteral("mnuSonarFile"))->trigger();
    std::vector<std::string> got;
    while (got.size() < 6)
        if (const std::optional<std::string> dgram = sink.Next())
            got.push_back(*dgram);
        else
            break;
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[1], "1.20,1490.12\r\n");
    EXPECT_EQ(got[4], "10.76,1481.26\r\n");
    EXPECT_EQ(got[5], "\r\n") << "an empty line ends it";
    // The port was closed before the export, so the export opens it for the send and closes it
    // again afterwards.
    EXPECT_FALSE(d.app->AuxComm.IsOpen()) << "closed again as it was";
}

TEST(SonarLink, TheSonarButtonSendsTerminalLinesWhileOn) {
    Desk d;
    Pty aux;
    UdpSink sink;
    d.AuxToUdp(aux, sink);
    // Line format 6 turns the sound-velocity reading "c 1490.50" into " 1490.500 m/sec\r\n".
    d.Settings([](SettingsStore& st) { st.WriteInteger("Settings", "SonarLineFormat", 6); });
    MainWindow& w = d.Window(false);
    QPushButton* sonar = w.Sonar()->Button();
    EXPECT_FALSE(sonar->isHidden()) << "shown: the auxiliary port is set";
    EXPECT_EQ(sonar->text(), "S&onar");
    sonar->click();
    EXPECT_TRUE(w.Sonar()->OutputOn());
    EXPECT_TRUE(d.app->AuxComm.IsOpen());
    // A line fed through the dialogue hooks, as if the instrument had sent it.
    d.app->Dialogue.Hooks.Line("N0001T  10.000P    5.000c 1490.50");
    EXPECT_EQ(sink.Next(), " 1490.500 m/sec\r\n");
    sonar->click();
    EXPECT_FALSE(w.Sonar()->OutputOn());
    d.app->Dialogue.Hooks.Line("N0002T  10.000P    6.000c 1491.50");
    // With a zero timeout, only a datagram already queued would count.
    EXPECT_FALSE(sink.Next(0));

    // The auxiliary port disabled in the settings: off, and the button goes.
    sonar->click();
    d.app->Values.AuxPort = 0;
    w.Sonar()->AfterCommSetup(CommChanges{}, false);
    EXPECT_FALSE(w.Sonar()->OutputOn());
    EXPECT_TRUE(sonar->isHidden());
}

TEST(SonarLink, WithoutAnAuxiliaryPortThereIsNoSonarButton) {
    Desk d;
    MainWindow& w = d.Window(false);
    EXPECT_TRUE(w.Sonar()->Button()->isHidden());
    // Without an auxiliary port the request is ignored.
    w.Sonar()->SetOutputOn(true);
    EXPECT_FALSE(w.Sonar()->OutputOn());
}

// Display > GPS position works on the next download at once: switched on,
// the series lines get the GPS panel's position ("Save with downloaded
// data" is checked); switched off, they get none.
TEST(SonarLink, TheGpsPositionMenuReachesTheNextDownload) {
    constexpr int kInstPort = 9;
    // A single simulator serves both passes. Each pass builds its own Desk and window on the same
    // pseudo-terminal.
    test::SimProcess sim(VX800SIM_PATH, {"instrument", "--pty", "--baud", "115200", "--casts", "1",
                                         "--records", "10"});
    const std::optional<std::string> pty = sim.Announced("pty");
    ASSERT_TRUE(pty);
    for (const bool switchedOn : {true, false}) {
        SCOPED_TRACE(switchedOn ? "switched on" : "switched off");
        Desk d;
        // The temporary sink finds a free port and releases it at the end of this statement, so
        // the program can bind that port.
        const int port = UdpSink().Port();
        d.Settings([&](SettingsStore& st) {
            st.WriteBool("AuxComm", "GpsUdpOn", true);
            st.WriteInteger("AuxComm", "GpsUdpPort", port);
            // The setting starts as the opposite of what the menu sets later, so every pass
            // actually changes the state.
            st.WriteBool("Settings", "GPS", !switchedOn);  // as the program starts
            st.WriteBool("Settings", "SaveGPS", true);
            st.WriteString("Settings", "GPSstringHeader", "PGGLL");
            st.WriteString(kPortBindingsSection, "Com" + std::to_string(kInstPort), *pty);
            st.WriteInteger("Comm", "Port", kInstPort);
            st.WriteInteger("Comm", "Vx800Baud", 115200);
            st.WriteString("Comm", "Vx800Parity", "n");
            st.WriteBool("Comm", "Vx800XonXoff", false);
        });
        MainWindow& w = d.Window(false);
        // Unnamed dialogs are left alone to close on their own. While such a dialog is open, its
        // count grows on each tick.
        d.dialogs.act[QString()] = [](QDialog&) {};  // the download runs its course
        for (const char* name : {"TSelectDlg", "TOptPrmDlg"})
            d.dialogs.act[QString::fromLatin1(name)] = [](QDialog& dlg) { dlg.accept(); };
        ASSERT_TRUE(w.Sonar()->Gps().UdpOn()) << w.Sonar()->Gps().UdpError();
        const std::string gll = "GNGLL,5930.1234,N,01045.5000,W,120000.00,A,A";
        // An NMEA sentence: "$", the body, its checksum, then CR LF. 5930.1234 N means 59 degrees
        // 30.1234 minutes, and 01045.5000 W means -(10 + 45.5 / 60) degrees.
        const std::string datagram = "$" + gll + sim::NmeaChecksum(gll) + "\r\n";
        const int tx = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::sendto(tx, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&a),
                 sizeof a);
        ::close(tx);
        // Waits until the download dialog holds the fix, so the download does not start before a
        // position is known.
        ASSERT_TRUE(d.app->Waiter.WaitFor(
            [&] { return w.Instrument()->DownloadDialog()->GpsPosition().has_value(); }, 20000));

        w.Action(QStringLiteral("mnuGPSPos"))->setChecked(switchedOn);
        const std::string base = d.dir / (switchedOn ? "ON" : "OFF");
        d.prompter.saveName = base + ".VX8";
        w.ShowPage(MainWindow::Page::Instrument);
        w.Instrument()->StartDownload(DownloadKind::Memory);
        // The prompter's save name, base + ".VX8", is where the download is written.
        ASSERT_TRUE(w.Instrument()->DownloadDialog()->Outcome().Saved)
            << testing::PrintToString(d.prompter.said);

        Session s;
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        ASSERT_EQ(s.Store.RefCount, 1);
        if (switchedOn) {
            EXPECT_NEAR(s.Store.Ref(1).StartLat, 59 + 30.1234 / 60, 1e-9);
            EXPECT_NEAR(s.Store.Ref(1).StartLon, -(10 + 45.5 / 60), 1e-9);
        } else {
            // -999 stands for "no start position" in the saved series.
            EXPECT_EQ(s.Store.Ref(1).StartLat, -999.0);
            EXPECT_EQ(s.Store.Ref(1).StartLon, -999.0);
        }
    }
}

TEST(SonarLink, GpsByUdpFillsThePanelTheMultigraphAndTheDownload) {
    Desk d;
    // A port of the system's choice, free again for the program.
    const int port = UdpSink().Port();
    d.Settings([port](SettingsStore& st) {
        st.WriteBool("AuxComm", "GpsUdpOn", true);
        st.WriteInteger("AuxComm", "GpsUdpPort", port);
        st.WriteBool("Settings", "GPS", true);
        st.WriteString("Settings", "GPSstringHeader", "PGGLL");
    });
    MainWindow& w = d.Window();
    GpsPanel* panel = w.Sonar()->Panel();
    EXPECT_FALSE(panel->isHidden()) << "the GPS display shows it";
    ASSERT_TRUE(w.Sonar()->Gps().UdpOn()) << w.Sonar()->Gps().UdpError();
    // The multigraph window is opened before the sentence arrives, so the check below shows that
    // it is updated while open.
    w.Action(QStringLiteral("tbMgraph"))->trigger();
    ASSERT_NE(w.Multigraph(), nullptr);

    const std::string gll = "GNGLL,5930.1234,N,01045.5000,W,120000.00,A,A";
    const std::string datagram = "$" + gll + sim::NmeaChecksum(gll) + "\r\n";
    const int tx = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::sendto(tx, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::close(tx);
    // The first panel field being filled marks that the datagram has been read.
    ASSERT_TRUE(d.app->Waiter.WaitFor([&] { return !panel->Field(0)->text().isEmpty(); }, 20000));
    // Degrees and minutes are split into separate fields with their hemisphere letters. The
    // longitude's leading zero is dropped ("010" becomes "10"), and the minutes keep their four
    // decimals.
    const QStringList want = {"59", "30.1234", "N", "10", "45.5000", "W"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel->Field(i)->text(), want[i]) << i;
    const std::optional<LatLon> p = w.Instrument()->DownloadDialog()->GpsPosition();
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->Lat, 59 + 30.1234 / 60, 1e-12);
    EXPECT_NEAR(p->Lon, -(10 + 45.5 / 60), 1e-12);
    // The multigraph's position panel shows it too.
    bool shown = false;
    // Any line edit in the multigraph that contains the minutes text counts as the position being
    // shown.
    for (const QLineEdit* e : w.Multigraph()->findChildren<QLineEdit*>())
        shown = shown || e->text().contains(QStringLiteral("30.1234"));
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace vx
