// "Communication parameters" through its widgets: what it shows for the
// settings, what its OK writes, the host dialog's list, the port bindings
// and the ports the probe finds.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <set>

#include "DialogDriver.h"
#include "app/dialogs/CommSettingsDialog.h"
#include "app/dialogs/HostInfoDialog.h"
#include "app/dialogs/PortBindingsDialog.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;
using test::ClickOk;
using test::ModalDriver;

// A store that remembers every value written, also one written unchanged.
class WriteLog : public MemorySettingsStore {
  public:
    // Records every write, including one that stores an unchanged value, so the tests can tell
    // such a write apart from no write at all.
    void Write(std::string_view section, std::string_view name, SettingValue value) override {
        written.insert(std::string(section) + "/" + std::string(name));
        MemorySettingsStore::Write(section, name, std::move(value));
    }
    std::set<std::string> written;
};

QStringList Items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Matches the start of the text because port items carry their device path after the port name.
void Choose(QComboBox* box, const QString& startOfText) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(startOfText)) {
            box->setCurrentIndex(i);
            return;
        }
    ADD_FAILURE() << "no item " << startOfText.toStdString();
}

class CommParamDlgTest : public ::testing::Test {
  protected:
    CommParamDlgTest() {
        // Empty files stand in as devices in the temporary directory; the PortMap built on it
        // lists them, and the tests see them as Com33 and Com65.
        test::WriteBytes(dir / "ttyUSB0", "");
        test::WriteBytes(dir / "ttyACM0", "");
    }
    QString Dev(const char* name) const { return QString::fromStdString(dir / name); }
    // Settings are reread first so the form matches the store. The write log is cleared
    // afterwards, so only the writes made by OK are counted, not those made to set up the test.
    std::unique_ptr<CommSettingsDialog> Dialog() {
        values = ReadAppSettings(store);
        form = LoadCommParamForm(values, runtime, ReadPortBindings(store));
        store.written.clear();
        return std::make_unique<CommSettingsDialog>(form, fastPc, ports, ReadPortBindings(store));
    }
    // OK through the button, then what OK does with the result.
    CommChanges Ok(CommSettingsDialog& d) {
        ClickOk(d);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        return CommitCommParams(d.Form(), values, runtime, store);
    }

    test::TempDir dir;
    // Members are built in declaration order, so dir must be declared before ports, which reads
    // its path.
    PortMap ports{dir.Path()};
    WriteLog store;
    AppSettings values;
    LinkRuntime runtime;
    CommParamForm form;
    FastPcChoice fastPc;
};

TEST_F(CommParamDlgTest, ShowsTheSettingsWithTheDeviceOfEveryPort) {
    AppSettings v;
    v.CommPort = 33;
    v.Vx800Baud = 19200;
    v.Vx800Parity = 'n';
    v.Vx800XonXoff = false;
    v.InstRadioOn = true;
    v.InstRadioAddr = "0042";
    v.AuxPort = 65;
    v.AuxBaud = 4800;
    v.AuxParity = 'o';
    v.AuxWordLen = 7;
    v.SonarLineFormat = 8;
    v.SonarSourceId = 7;
    v.SonarDestId = 3;
    v.GpsStringHeader = "GPRMC";
    v.ModemType = 1;
    v.InitString2 = "AT+CBST=71,0,1\r\nAT+COPS=1";
    v.FixBaud2 = false;
    WriteAllSettings(v, store);
    const auto d = Dialog();
    EXPECT_EQ(d->windowTitle(), "Communication parameters");

    auto* inst = Child<QComboBox>(*d, "cbInstPort");
    EXPECT_EQ(Items(inst), (QStringList{"Com33 (" + Dev("ttyUSB0") + ")",
                                        "Com65 (" + Dev("ttyACM0") + ")", "TCP/IP"}));
    EXPECT_EQ(inst->currentIndex(), 0);
    auto* aux = Child<QComboBox>(*d, "cbAuxPort");
    EXPECT_EQ(aux->itemText(0), "Disabled");
    EXPECT_EQ(aux->currentText(), "Com65 (" + Dev("ttyACM0") + ")");
    auto* ref = Child<QComboBox>(*d, "cbRefPort");
    EXPECT_EQ(Items(ref).first(), "Disabled");
    // The reference list starts with Disabled and never offers TCP/IP.
    EXPECT_FALSE(Items(ref).contains("TCP/IP"));
    EXPECT_EQ(ref->currentText(), "Com1 (not found)") << "a port that is not plugged in stays";

    EXPECT_EQ(Child<QComboBox>(*d, "cbInstBaud")->currentText(), "19200");
    EXPECT_FALSE(Child<QCheckBox>(*d, "cbParity")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*d, "cbXonXoff")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(*d, "cbRadio")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(*d, "edRadioAddr")->text(), "0042");
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxBaud")->currentText(), "4800");
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxParity")->currentText(), "Odd");
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxWordLen")->currentText(), "7");
    EXPECT_EQ(Child<QComboBox>(*d, "cbSonarFormat")->currentText(), "Digiquartz psi");
    // Identifiers are shown with two digits, so 7 becomes "07".
    EXPECT_EQ(Child<QLineEdit>(*d, "edSourceID")->text(), "07");
    EXPECT_EQ(Child<QLineEdit>(*d, "edDestID")->text(), "03");
    EXPECT_EQ(Child<QComboBox>(*d, "cbGPSstringHeader")->currentText(), "GPRMC");
    EXPECT_TRUE(Child<QRadioButton>(*d, "rbIridium")->isChecked());
    // The stored CRLF is shown in the memo as a bare line feed.
    EXPECT_EQ(Child<QPlainTextEdit>(*d, "memoInitString")->toPlainText(),
              "AT+CBST=71,0,1\nAT+COPS=1");
    EXPECT_FALSE(Child<QCheckBox>(*d, "cbFixBaud")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(*d, "edAirPressure")->text(), "760");
    EXPECT_EQ(Child<QComboBox>(*d, "cbAirPressureUnit")->currentText(), "mm Hg");
    EXPECT_EQ(Child<QLineEdit>(*d, "edChartDatum")->text(), "0");
}

TEST_F(CommParamDlgTest, ValuesOutsideTheListsShowTheirFallbacks) {
    // Each value lies outside its list. Baud 12345 shows 115200, port 0 selects the first entry,
    // word length 3 shows 8, format 12 selects the first format, and the unset auxiliary port
    // shows Disabled.
    store.WriteInteger("Comm", "Vx800Baud", 12345);
    store.WriteInteger("Comm", "Port", 0);
    store.WriteInteger("AuxComm", "AuxWordLen", 3);
    store.WriteInteger("Settings", "SonarLineFormat", 12);
    const auto d = Dialog();
    EXPECT_EQ(Child<QComboBox>(*d, "cbInstBaud")->currentText(), "115200");
    EXPECT_EQ(Child<QComboBox>(*d, "cbInstPort")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxWordLen")->currentText(), "8");
    EXPECT_EQ(Child<QComboBox>(*d, "cbSonarFormat")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxPort")->currentText(), "Disabled");
}

TEST_F(CommParamDlgTest, ControlsAreEnabledAsTheChoicesAllow) {
    const auto d = Dialog();
    auto* inst = Child<QComboBox>(*d, "cbInstPort");
    const auto* baud = Child<QComboBox>(*d, "cbInstBaud");
    const auto* ip = Child<QPushButton>(*d, "btnInstIP");
    EXPECT_TRUE(baud->isEnabled());
    EXPECT_FALSE(ip->isEnabled());
    // Choosing TCP/IP disables the serial controls and enables the IP button.
    Choose(inst, "TCP/IP");
    EXPECT_FALSE(baud->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(*d, "cbParity")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(*d, "cbXonXoff")->isEnabled());
    EXPECT_TRUE(ip->isEnabled());

    auto* aux = Child<QComboBox>(*d, "cbAuxPort");
    EXPECT_FALSE(Child<QComboBox>(*d, "cbAuxBaud")->isEnabled()) << "Disabled by default";
    Choose(aux, "Com33");
    EXPECT_TRUE(Child<QComboBox>(*d, "cbAuxBaud")->isEnabled());
    EXPECT_TRUE(Child<QComboBox>(*d, "cbAuxParity")->isEnabled());
    EXPECT_TRUE(Child<QComboBox>(*d, "cbAuxWordLen")->isEnabled());

    auto* radio = Child<QCheckBox>(*d, "cbRadio");
    EXPECT_FALSE(Child<QLineEdit>(*d, "edRadioAddr")->isEnabled());
    radio->setChecked(true);
    EXPECT_TRUE(Child<QLineEdit>(*d, "edRadioAddr")->isEnabled());

    EXPECT_FALSE(Child<QLineEdit>(*d, "edSourceID")->isEnabled());
    // Source and destination identifiers are enabled only for this sonar format.
    Child<QComboBox>(*d, "cbSonarFormat")->setCurrentIndex(kDigiquartzFormat);
    EXPECT_TRUE(Child<QLineEdit>(*d, "edSourceID")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(*d, "edDestID")->isEnabled());

    EXPECT_FALSE(Child<QLineEdit>(*d, "edGpsUdpPort")->isEnabled());
    Child<QCheckBox>(*d, "cbGpsUdp")->setChecked(true);
    EXPECT_TRUE(Child<QLineEdit>(*d, "edGpsUdpPort")->isEnabled());
}

TEST_F(CommParamDlgTest, OkWritesExactlyWhatWasChangedAndTheRadioAddressInFour) {
    const auto d = Dialog();
    // Only changed settings are written, and the radio address is padded to four digits, so "12"
    // is stored as "0012".
    d->show();
    Child<QComboBox>(*d, "cbInstBaud")->setCurrentText("38400");
    Child<QCheckBox>(*d, "cbRadio")->setChecked(true);
    Child<QLineEdit>(*d, "edRadioAddr")->setText("12");
    Child<QCheckBox>(*d, "cbFnDateTime")->setChecked(false);
    Child<QLineEdit>(*d, "edSMTP")->setText("smtp.example.org");
    const CommChanges c = Ok(*d);
    EXPECT_EQ(store.written,
              (std::set<std::string>{"Comm/Vx800Baud", "Comm/InstRadioOn", "Comm/InstRadioAddr",
                                     "Lx560/fnDateTime", "eMail/SMTP"}));
    EXPECT_EQ(store.ReadString("Comm", "InstRadioAddr", ""), "0012");
    EXPECT_EQ(store.ReadInteger("Comm", "Vx800Baud", 0), 38400);
    // The baud and radio changes count as instrument changes; the auxiliary port is untouched.
    EXPECT_TRUE(c.InstChanged);
    EXPECT_FALSE(c.AuxChanged);
}

TEST_F(CommParamDlgTest, OkWithoutChangesWritesNothing) {
    // Stored with bare line feeds while the form yields CRLF, yet OK must see no change and write
    // nothing.
    store.WriteString("Modem", "InitString2", "AT+CBST=71,0,1\nAT+COPS=1");  // bare LF
    store.WriteInteger("Comm", "Port", 65);
    const auto d = Dialog();
    d->show();
    // Looking at the other modem's commands changes nothing either.
    Child<QRadioButton>(*d, "rbIridium")->setChecked(true);
    Child<QRadioButton>(*d, "rbStandard")->setChecked(true);
    const CommChanges c = Ok(*d);
    EXPECT_EQ(store.written, std::set<std::string>{});
    EXPECT_FALSE(c.InstChanged || c.AuxChanged || c.GpsUdpChanged || c.BindingsChanged);
}

TEST_F(CommParamDlgTest, TheMemoShowsTheInitCommandsOfTheChosenModem) {
    const auto d = Dialog();
    auto* memo = Child<QPlainTextEdit>(*d, "memoInitString");
    auto* fixBaud = Child<QCheckBox>(*d, "cbFixBaud");
    // The standard modem's commands are shown first.
    EXPECT_EQ(memo->toPlainText(), "AT&F2&B1&D0S0=0&N4");
    EXPECT_FALSE(fixBaud->isChecked());
    // Text edited for one modem is kept in that modem's field when the other modem is chosen.
    memo->setPlainText("ATZ\nAT&F");
    Child<QRadioButton>(*d, "rbIridium")->setChecked(true);
    EXPECT_EQ(memo->toPlainText(), "AT+CBST=71,0,1\nAT+COPS=1");
    // Choosing Iridium ticks its fixed-baud box; unticking it clears FixBaud2 only, and FixBaud1
    // stays false.
    EXPECT_TRUE(fixBaud->isChecked());
    fixBaud->setChecked(false);
    const CommParamForm f = d->Form();
    EXPECT_EQ(f.ModemType, 1);
    // Line feeds from the memo are stored as CRLF.
    EXPECT_EQ(f.InitString1, "ATZ\r\nAT&F");
    EXPECT_EQ(f.InitString2, "AT+CBST=71,0,1\r\nAT+COPS=1");
    EXPECT_FALSE(f.FixBaud1);
    EXPECT_FALSE(f.FixBaud2);
}

TEST_F(CommParamDlgTest, TheHostDialogTakesAnEntryToTheTopOfItsList) {
    store.WriteString("Comm", "IPa", "10.0.0.1:10000");
    store.WriteString("Comm", "IPb", "10.0.0.2:10000");
    const auto d = Dialog();
    Choose(Child<QComboBox>(*d, "cbInstPort"), "TCP/IP");

    QString prompt;
    QStringList offered;
    const auto enter = [&](const QString& typed) {
        ModalDriver drive([&](QDialog& host) {
            prompt = Child<QLabel>(host, "lblHost")->text();
            auto* box = Child<QComboBox>(host, "cbHost");
            offered = Items(box);
            box->setEditText(typed);
            ClickOk(host);
        });
        Child<QPushButton>(*d, "btnInstIP")->click();
        EXPECT_TRUE(drive.Ran());
    };
    enter("10.0.0.7");
    // An address typed without a port takes 10000, the port shown in the prompt.
    EXPECT_EQ(prompt, "Enter IP address and port (192.168.0.100:10000)");
    EXPECT_EQ(offered, (QStringList{"10.0.0.1:10000", "10.0.0.2:10000"}));
    CommParamForm f = d->Form();
    EXPECT_EQ(f.InstHost, "10.0.0.7");
    EXPECT_EQ(f.InstTcpPort, 10000);
    // Surrounding spaces are trimmed, and an entry already in the list moves to the top rather
    // than appearing twice.
    enter(" 10.0.0.2:10000 ");
    // At this point the list shows the first typed entry, now carrying its port, above the two
    // stored ones.
    EXPECT_EQ(offered, (QStringList{"10.0.0.7:10000", "10.0.0.1:10000", "10.0.0.2:10000"}));
    // A bracketed IPv6 address is split into a host without brackets and a port, while the history
    // keeps the bracketed form.
    enter("[fe80::1]:4001");
    f = d->Form();
    EXPECT_EQ(f.InstHost, "fe80::1");
    EXPECT_EQ(f.InstTcpPort, 4001);
    EXPECT_EQ(f.InstHistory[0], "[fe80::1]:4001");
    EXPECT_EQ(f.InstHistory[1], "10.0.0.2:10000");
    EXPECT_EQ(f.InstHistory[2], "10.0.0.7:10000");
    EXPECT_EQ(f.InstHistory[3], "10.0.0.1:10000");
    // The history has at least five slots, and slots beyond the entries are empty.
    EXPECT_EQ(f.InstHistory[4], "");

    const CommChanges c = Ok(*d);
    EXPECT_TRUE(c.InstChanged);
    // OK stores host, port and UseIP; the history reaches values only.
    EXPECT_EQ(store.ReadString("Comm", "IP", ""), "fe80::1");
    EXPECT_EQ(store.ReadInteger("Comm", "TCPPort", 0), 4001);
    EXPECT_TRUE(store.ReadBool("Comm", "UseIP", false));
    EXPECT_EQ(values.CommIpHistory[0], "[fe80::1]:4001");
    EXPECT_FALSE(store.HasValue("Comm", "IPc")) << "the list is written at the end of the run";
}

TEST_F(CommParamDlgTest, AHostDialogWithoutAnAddressCannotBeConfirmed) {
    HostInfoDialog host;
    // With these Load arguments the password controls are hidden.
    host.Load({"", 4001}, 4001, {}, false, false);
    auto* box = Child<QComboBox>(host, "cbHost");
    // A port with no host leaves OK disabled.
    box->setEditText(":4001");
    EXPECT_FALSE(test::Button(host, QDialogButtonBox::Ok)->isEnabled());
    box->setEditText("gps.local");
    EXPECT_TRUE(test::Button(host, QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(host, "cbSavePW")->isHidden());
    EXPECT_TRUE(Child<QLineEdit>(host, "edPassword")->isHidden());
}

TEST_F(CommParamDlgTest, TickingUdpOutputAsksForItsDestinationAtOnce) {
    const auto d = Dialog();
    QString prompt;
    ModalDriver drive([&](QDialog& host) {
        prompt = Child<QLabel>(host, "lblHost")->text();
        Child<QComboBox>(host, "cbHost")->setEditText("192.0.2.50");
        ClickOk(host);
    });
    // Ticking the box opens the host dialog at once, with 4001 as the default port.
    Child<QCheckBox>(*d, "cbSendUDP")->setChecked(true);
    EXPECT_TRUE(drive.Ran());
    EXPECT_EQ(prompt, "Enter IP address and port (192.168.0.100:4001)");
    EXPECT_TRUE(Child<QPushButton>(*d, "btnAuxIP")->isEnabled());
    const CommParamForm f = d->Form();
    EXPECT_TRUE(f.SendUdp);
    EXPECT_EQ(f.AuxHost, "192.0.2.50");
    // The bare host typed takes the default port 4001.
    EXPECT_EQ(f.AuxUdpPort, 4001);
    EXPECT_EQ(f.AuxHistory[0], "192.0.2.50:4001");
}

TEST_F(CommParamDlgTest, APortBoundToADeviceJoinsTheLists) {
    test::WriteBytes(dir / "pts5", "");
    const auto d = Dialog();
    QString refused;
    ModalDriver drive([&](QDialog& dlg) {
        auto* number = Child<QSpinBox>(dlg, "spnPort");
        auto* device = Child<QLineEdit>(dlg, "edDevice");
        // The first free port number offered is 200.
        EXPECT_EQ(number->value(), 200) << "a free number is offered";
        device->setText("pts5");
        // A bare device name is refused with an error message, and the table keeps its two rows.
        Child<QPushButton>(dlg, "btnBind")->click();
        refused = Child<QLabel>(dlg, "lblError")->text();
        EXPECT_EQ(Child<QTableWidget>(dlg, "tblPorts")->rowCount(), 2);
        device->setText(Dev("pts5"));
        // The full path is accepted, and 201 is then offered as the next free number.
        Child<QPushButton>(dlg, "btnBind")->click();
        EXPECT_EQ(Child<QTableWidget>(dlg, "tblPorts")->rowCount(), 3);
        EXPECT_EQ(number->value(), 201);
        ClickOk(dlg);
    });
    Child<QPushButton>(*d, "btnBindings")->click();
    EXPECT_TRUE(drive.Ran());
    EXPECT_FALSE(refused.isEmpty());
    auto* inst = Child<QComboBox>(*d, "cbInstPort");
    EXPECT_TRUE(Items(inst).contains("Com200 (" + Dev("pts5") + ")"))
        << Items(inst).join("|").toStdString();
    Choose(inst, "Com200");

    const CommChanges c = Ok(*d);
    EXPECT_TRUE(c.BindingsChanged && c.InstChanged);
    // OK writes the binding's device path and the chosen port number.
    EXPECT_EQ(store.ReadString("PortBindings", "Com200", ""), dir / "pts5");
    EXPECT_EQ(store.ReadInteger("Comm", "Port", 0), 200);
}

TEST_F(CommParamDlgTest, DetectTakesTheRolesTheProbeFound) {
    const auto d = Dialog();
    std::vector<PortEntry> probed;
    int first = -1;
    std::optional<std::vector<ProbeAssignment>> answer = std::vector<ProbeAssignment>{
        {33, 4800, 'n', ProbeRole::Aux}, {65, 19200, 'e', ProbeRole::Instr}};
    // Replaces the probe with a stub that records what it was given and returns the prepared
    // answer.
    d->SetProbeRunner([&](const std::vector<PortEntry>& offered, int firstPort) {
        probed = offered;
        first = firstPort;
        return answer;
    });
    auto* detect = Child<QPushButton>(*d, "btnDetect");
    ASSERT_FALSE(detect->isHidden());
    EXPECT_EQ(detect->text(), "&Detect");
    // A baud rate chosen but not yet confirmed with OK is replaced by the detected one.
    Child<QComboBox>(*d, "cbInstBaud")->setCurrentText("1200");  // not yet OK'd: kept apart
    detect->click();
    // Only ports with a device are offered to the probe, in port order.
    EXPECT_EQ(probed, (std::vector<PortEntry>{{33, dir / "ttyUSB0"}, {65, dir / "ttyACM0"}}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(Child<QComboBox>(*d, "cbInstPort")->currentText(), "Com65 (" + Dev("ttyACM0") + ")");
    EXPECT_EQ(Child<QComboBox>(*d, "cbInstBaud")->currentText(), "19200");
    EXPECT_TRUE(Child<QCheckBox>(*d, "cbParity")->isChecked());
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxPort")->currentText(), "Com33 (" + Dev("ttyUSB0") + ")");
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxBaud")->currentText(), "4800");
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxParity")->currentText(), "None");
    // The word length is set to 8 even though the probe result carries none.
    EXPECT_EQ(Child<QComboBox>(*d, "cbAuxWordLen")->currentText(), "8");

    // A cancelled probe changes nothing.
    answer.reset();
    Child<QComboBox>(*d, "cbInstBaud")->setCurrentText("1200");
    detect->click();
    EXPECT_EQ(Child<QComboBox>(*d, "cbInstBaud")->currentText(), "1200");
}

TEST(DetectedPorts, OnlyRowsWithARoleCountAndTheFirstOfEachWins) {
    CommParamForm f;
    f.InstPort = "Com1";
    f.InstBaud = 9600;
    f.InstParity = false;
    f.AuxPort = "Disabled";
    f.AuxBaud = 9600;
    f.AuxParity = 'e';
    f.AuxWordLen = 7;
    // Rows without a role are skipped, and the first row holding each role wins, so Com7 and Com9
    // are taken over Com8 and Com0.
    ApplyDetectedPorts(f, {{5, 2400, 'e', ProbeRole::None},
                           {7, 0, ' ', ProbeRole::Instr},
                           {8, 38400, 'e', ProbeRole::Instr},
                           {9, 4800, 'n', ProbeRole::Aux},
                           {0, 4800, 'n', ProbeRole::Aux}});
    EXPECT_EQ(f.InstPort, "Com7");
    // Com7 has speed 0, so both the instrument's baud rate and its parity keep their earlier
    // values.
    EXPECT_EQ(f.InstBaud, 9600) << "nothing answered there: the speed stays";
    EXPECT_FALSE(f.InstParity);
    EXPECT_EQ(f.AuxPort, "Com9");
    EXPECT_EQ(f.AuxBaud, 4800);
    EXPECT_EQ(f.AuxParity, 'n');
    // Taking an auxiliary port from detection also sets its word length to 8.
    EXPECT_EQ(f.AuxWordLen, 8);

    // A detected speed is taken together with its parity: 'e' turns parity on.
    ApplyDetectedPorts(f, {{3, 19200, 'e', ProbeRole::Instr}});
    EXPECT_EQ(f.InstPort, "Com3");
    EXPECT_EQ(f.InstBaud, 19200);
    EXPECT_TRUE(f.InstParity);
    EXPECT_EQ(f.AuxPort, "Com9") << "no Aux row: the auxiliary port stays";
}

// With the machine-wide setting not writable, the machine choice is disabled and the current user
// is chosen. The choice read back carries the ticked boxes and leaves ForMachine off.
TEST_F(CommParamDlgTest, TheSlowComputerChoice) {
    fastPc.Adapt = false;
    fastPc.Locked = false;
    fastPc.MachineWritable = false;
    const auto d = Dialog();
    auto* adapt = Child<QCheckBox>(*d, "cbAdapt");
    EXPECT_FALSE(adapt->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(*d, "rbMachine")->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(*d, "rbCurrentUser")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*d, "cbLock")->isChecked());
    adapt->setChecked(true);
    Child<QCheckBox>(*d, "cbLock")->setChecked(true);
    const FastPcChoice c = d->FastPc();
    EXPECT_TRUE(c.Adapt && c.Locked && !c.ForMachine);
}

}  // namespace
}  // namespace vx
