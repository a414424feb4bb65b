// The instrument page's "&Setup" in the main window: Cancel leaves
// everything as it was; OK writes the settings and opens the instrument
// port on its device, here a simulator on a real pseudo-terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cstdlib>

#include "app/CommSetup.h"
#include "app/MainWindow.h"
#include "app/dialogs/DialogDriver.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "support/Recording.h"
#include "support/SeawaterReference.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;
using test::ModalDriver;

// Settings() must run before Window(), because AppContext reads the settings file when built.
// RunSetup and InstrumentAnswers need Window() first. Members are destroyed in reverse order, so
// `window` goes before the `app` it refers to, and `dir` outlives both.
struct Desk {
    Desk() {
        options.SettingsPath = dir / "VxInstr.conf";
        options.MachineSettingsPath = dir / "machine.conf";
    }
    void Settings(const std::function<void(SettingsStore&)>& write) {
        OpenedUserSettings o = OpenUserSettings(options.SettingsPath, {});
        // Flush writes the store to disk so the AppContext built next sees these values.
        write(*o.Store);
        ASSERT_TRUE(o.Store->Flush());
    }
    MainWindow& Window() {
        // Each call replaces both objects with ones built from the current files.
        app = std::make_unique<AppContext>(options);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
        return *window;
    }
    // The "&Setup" button with `act` run in the dialog.
    void RunSetup(const std::function<void(QDialog&)>& act) {
        // The driver is armed before the click so it is waiting when the modal dialog appears.
        // Ran() fails the test if the dialog never showed.
        ModalDriver drive(act);
        window->Instrument()->SetupButton()->click();
        EXPECT_TRUE(drive.Ran());
    }
    // "I" wakes the instrument; its first lines name it.
    bool InstrumentAnswers() {
        app->InstComm.Write("I");
        // Success means "Ser.No." appears in the last four dialogue lines within the 20000 wait
        // bound.
        return app->Waiter.WaitFor(
            [&] { return app->Dialogue.LastLines(4).find("Ser.No.") != std::string::npos; }, 20000);
    }

    test::TempDir dir;
    AppOptions options;
    test::RecordingPrompter prompter;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> window;
};

void Choose(QComboBox* box, const QString& startOfText) {
    // Matches by prefix because port items carry their device after the name, for example "Com210
    // (/dev/pts/…)". The first match wins, and a missing item only adds a non-fatal failure.
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(startOfText)) {
            box->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no item " << startOfText.toStdString();
}

TEST(CommSetup, CancelWritesNothingAndChangesNoPort) {
    Desk s;
    s.Settings([](SettingsStore& st) {
        st.WriteInteger("Comm", "Port", 3);
        st.WriteString(kPortBindingsSection, "Com40", "/dev/pts/40");
    });
    s.Window();
    // The snapshot is taken after the window is built, so only the dialog's effect is compared.
    const std::string before = test::ReadBytes(s.options.SettingsPath);
    const AppSettings values = s.app->Values;
    const CommProperties inst = s.app->InstComm.Properties();

    QString title;
    s.RunSetup([&](QDialog& d) {
        title = d.windowTitle();
        // Every kind of field is changed before Cancel, so any field written back would show in
        // the comparisons below.
        Child<QComboBox>(d, "cbInstBaud")->setCurrentText("57600");
        Child<QCheckBox>(d, "cbRadio")->setChecked(true);
        Child<QLineEdit>(d, "edRadioAddr")->setText("12");
        Child<QLineEdit>(d, "edSMTP")->setText("smtp.example.org");
        Child<QCheckBox>(d, "cbAdapt")->setChecked(false);
        Choose(Child<QComboBox>(d, "cbInstPort"), "TCP/IP");
        test::ClickCancel(d);
    });
    EXPECT_EQ(title, "Communication parameters");
    EXPECT_EQ(test::ReadBytes(s.options.SettingsPath), before);
    EXPECT_EQ(s.app->Values, values);
    EXPECT_EQ(s.app->InstComm.Properties(), inst);
    // The label still names the port 3 set in the settings before start-up.
    EXPECT_EQ(s.window->InstLabel()->text(), "Inst: Com3");
    EXPECT_TRUE(s.prompter.said.empty());
}

// Modal dialogs a download brings up after it saved (the series selection)
// are answered with OK; the download dialog closes itself.
class AcceptOthers {
  public:
    // Every 20 ms it accepts whatever modal dialog is active, except the one titled "Download",
    // which must close by itself. The timer stops when the object leaves scope.
    AcceptOthers() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d && d->windowTitle() != QStringLiteral("Download"))
                d->accept();
        });
        timer_.start(20);
    }

  private:
    QTimer timer_;
};

TEST(CommSetup, APortBoundInTheDialogIsReadOut) {
    test::SimProcess sim(VX800SIM_PATH, {"instrument", "--pty", "--baud", "115200", "--casts", "1",
                                         "--records", "40"});
    const std::optional<std::string> pty = sim.Announced("pty");
    ASSERT_TRUE(pty);
    Desk s;
    s.Window();
    s.RunSetup([&](QDialog& d) {
        // The bindings dialog opens modally from inside the setup dialog, so its driver is armed
        // before btnBindings is clicked.
        ModalDriver bind([&](QDialog& b) {
            Child<QSpinBox>(b, "spnPort")->setValue(210);
            Child<QLineEdit>(b, "edDevice")->setText(QString::fromStdString(*pty));
            Child<QPushButton>(b, "btnBind")->click();
            test::ClickOk(b);
        });
        Child<QPushButton>(d, "btnBindings")->click();
        EXPECT_TRUE(bind.Ran());
        auto* port = Child<QComboBox>(d, "cbInstPort");
        Choose(port, "Com210");
        // The combo item joins the port name with the device it was just bound to.
        EXPECT_EQ(port->currentText().toStdString(), "Com210 (" + *pty + ")");
        test::ClickOk(d);
    });
    EXPECT_EQ(s.window->InstLabel()->text(), "Inst: Com210");
    EXPECT_EQ(s.app->InstComm.Port(), 210);
    EXPECT_TRUE(s.app->InstComm.IsOpen()) << "opened at once after OK";

    // "Download" reads the instrument behind the bound port.
    s.prompter.saveName = s.dir / "READ.VX8";
    // Created before the click, so it can answer dialogs raised while the download runs.
    AcceptOthers accept;
    s.window->Instrument()->DownloadButton()->click();
    EXPECT_TRUE(s.app->S.Store.Loaded) << testing::PrintToString(s.prompter.said);
    EXPECT_EQ(s.app->S.Store.FileBase, s.dir / "READ");
    // The simulator was started with 1 cast of 40 records.
    EXPECT_EQ(s.app->S.Store.Count(), 40);

    FileSettingsStore stored(s.options.SettingsPath);
    // OK persisted both the binding and the chosen port number.
    EXPECT_EQ(stored.ReadString(kPortBindingsSection, "Com210", ""), *pty);
    EXPECT_EQ(stored.ReadInteger("Comm", "Port", 0), 210);
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(CommSetup, BindingsInTheSettingsAreReadAtStartUp) {
    test::SimProcess sim(VX800SIM_PATH, {"instrument", "--pty", "--baud", "115200"});
    const std::optional<std::string> pty = sim.Announced("pty");
    ASSERT_TRUE(pty);
    Desk s;
    s.Settings([&](SettingsStore& st) {
        st.WriteString(kPortBindingsSection, "Com211", *pty);
        st.WriteInteger("Comm", "Port", 211);
    });
    s.Window();
    // The binding from the settings is in the port table straight after start-up, before any setup
    // dialog.
    EXPECT_EQ(s.app->Ports.Ports().PathOf(211), *pty);
    EXPECT_EQ(s.window->InstLabel()->text(), "Inst: Com211");
    ASSERT_TRUE(s.app->InstComm.Open());
    EXPECT_TRUE(s.InstrumentAnswers());
    EXPECT_EQ(sim.Stop(), 0);
}

// The "Calc values" page does what it says. "Display calculated values":
// under each data line the terminal shows the values derived from it, with
// the page's air pressure (here typed in mbar), salinity and chart datum.
// "Air pressure from instrument": OK takes the air pressure the instrument
// gave last. A test's pseudo-terminal stands in for the instrument.
TEST(CommSetup, TheCalcValuesPageShowsDerivedValuesUnderEachDataLine) {
    // The test holds the master end and plays the instrument. The slave's device name is bound to
    // Com212, so the program reads what send() writes.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const auto send = [&](const std::string& line) {
        const std::string text = line + "\r\n";
        // A short write would leave a partial line, so the full count is asserted.
        ASSERT_EQ(::write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    Desk s;
    s.Settings([&](SettingsStore& st) {
        st.WriteString(kPortBindingsSection, "Com212", name);
        st.WriteInteger("Comm", "Port", 212);
    });
    s.Window();
    s.RunSetup([&](QDialog& d) {
        Child<QCheckBox>(d, "cbDisplayCalc")->setChecked(true);
        auto* pressure = Child<QLineEdit>(d, "edAirPressure");
        // The page starts at 760 in mm Hg. Switching the unit to index 1 converts the shown value
        // to 1013.25 mbar.
        EXPECT_EQ(pressure->text(), "760");
        Child<QComboBox>(d, "cbAirPressureUnit")->setCurrentIndex(1);
        EXPECT_EQ(pressure->text(), "1013.25") << "760 mm Hg in mbar";
        pressure->setText("1000");
        Child<QLineEdit>(d, "edCalcSal")->setText("34");
        // Typed with a decimal comma. The expected depth below uses 101.5, which is the line's P
        // 100.00 with 1.5 added.
        Child<QLineEdit>(d, "edChartDatum")->setText("1,5");
        test::ClickOk(d);
    });
    // The settings keep air pressure in mm Hg (CalcBarPressHg), so 1000 mbar is stored as about
    // 750.06.
    constexpr double kMmHgPerHpa = 0.750061683;
    {
        FileSettingsStore stored(s.options.SettingsPath);
        EXPECT_TRUE(stored.ReadBool("Options", "DisplayCalc", false));
        EXPECT_NEAR(LoadAppSettings(stored).CalcBarPressHg, 1000 * kMmHgPerHpa, 1e-3);
    }
    ASSERT_TRUE(s.app->InstComm.IsOpen());

    // Neither salinity nor conductivity on the line: the page's 34.
    send("N0012 T 10.000 P 100.00 OX 95.0");
    const auto calculated = [&] {
        // The derived-values line is the first terminal line starting with seven blanks.
        for (const std::string& l : s.app->Dialogue.Terminal())
            if (l.rfind("       ", 0) == 0)
                return l;
        return std::string();
    };
    ASSERT_TRUE(s.app->Waiter.WaitFor([&] { return !calculated().empty(); }, 20000))
        << s.app->Dialogue.LastLines(5);
    const std::string line = calculated();
    const auto after = [&](const std::string& label) {
        const std::size_t at = line.find(label + " ");
        // A missing label gives -1e9, so the EXPECT_NEAR below fails and prints the line.
        return at == std::string::npos ? -1e9
                                       : std::strtod(line.c_str() + at + label.size() + 1, nullptr);
    };
    // The expected density is given minus 1000, computed at the page's salinity 34 with the line's
    // T 10 and P 100.
    EXPECT_NEAR(after("Density"), ref::Density(34, 10, 100) - 1000, 0.0005) << line;
    // The line's OX 95.0 scales full solubility by 0.95 at 1000 mbar, expressed in mm Hg.
    EXPECT_NEAR(after("Ox"), ref::OxygenSolubilityMgPerL(34, 10, 1000 * kMmHgPerHpa) * 0.95, 0.005)
        << line;
    EXPECT_NEAR(after("Depth"), ref::UnescoDepth(45.508368287, 101.5), 0.005) << line;

    // The instrument's header gives its air pressure; OK with "Air pressure
    // from instrument" takes it. The unit chosen holds for the run.
    send("SCTDOXOT 1234 AP 1010.58 INTEGRATION NO");
    // Waiting for the header in the terminal makes sure the program has taken it in before the
    // dialog is opened again.
    ASSERT_TRUE(s.app->Waiter.WaitFor(
        [&] { return s.app->Dialogue.LastLines(3).find("AP 1010.58") != std::string::npos; },
        20000));
    s.RunSetup([&](QDialog& d) {
        // The mbar unit chosen earlier still holds, and the pressure is shown with two decimals.
        EXPECT_EQ(Child<QComboBox>(d, "cbAirPressureUnit")->currentText(), "mbar");
        EXPECT_EQ(Child<QLineEdit>(d, "edAirPressure")->text(), "1000.00");
        Child<QCheckBox>(d, "cbAPfromInst")->setChecked(true);
        test::ClickOk(d);
    });
    FileSettingsStore stored(s.options.SettingsPath);
    EXPECT_TRUE(stored.ReadBool("Options", "APfromInst", false));
    // With APfromInst on, OK stores the instrument's 1010.58 mbar, converted to mm Hg, in place of
    // the typed 1000.
    EXPECT_NEAR(LoadAppSettings(stored).CalcBarPressHg, 1010.58 * kMmHgPerHpa, 1e-3);
    ::close(master);
    ::close(slave);
}

TEST(CommSetup, ChangingTheSlowComputerSwitchAsksForARestart) {
    Desk s;
    // OK opens the instrument port: a number with no device behind it.
    s.Settings([](SettingsStore& st) { st.WriteInteger("Comm", "Port", 250); });
    s.Window();
    s.RunSetup([&](QDialog& d) {
        // cbAdapt starts checked, and unchecking it is the change that asks for a restart.
        Child<QCheckBox>(d, "cbAdapt")->setChecked(false);
        test::ClickOk(d);
    });
    EXPECT_EQ(s.prompter.said,
              std::vector<std::string>{
                  "info:Please restart program to remove adaption to slow computer!"});
    FileSettingsStore stored(s.options.SettingsPath);
    // The switch is stored inverted: an unchecked cbAdapt is saved as FastPC true.
    EXPECT_TRUE(stored.ReadBool(kCompanySection, "FastPC", false));
}

}  // namespace
}  // namespace vx
