// The communication parameters without their widgets: what the dialog shows
// for the settings, what its OK writes, and how the ports follow.
#include "link/CommParams.h"

#include <gtest/gtest.h>

#include <set>

#include "link/LinkApply.h"
#include "link/PipeTransport.h"

namespace vx {
namespace {

// A store that remembers every value written, also when it did not change.
class WriteLog : public MemorySettingsStore {
  public:
    // Every write is logged as section/name, even when the value is unchanged, so a test can see
    // writes a change check would hide. Deletions are logged with a leading '-'.
    void Write(std::string_view section, std::string_view name, SettingValue value) override {
        written.insert(std::string(section) + "/" + std::string(name));
        MemorySettingsStore::Write(section, name, std::move(value));
    }
    bool DeleteValue(std::string_view section, std::string_view name) override {
        written.insert("-" + std::string(section) + "/" + std::string(name));
        return MemorySettingsStore::DeleteValue(section, name);
    }
    std::set<std::string> written;
};

// Optionally seeds the store, then reads the settings and port bindings and loads the form from
// them. The log is cleared last, so only writes made by Ok are seen.
struct Dialog {
    explicit Dialog(const std::function<void(SettingsStore&)>& stored = {}) {
        if (stored)
            stored(store);
        values = ReadAppSettings(store);
        form = LoadCommParamForm(values, runtime, ReadPortBindings(store));
        store.written.clear();
    }
    // Commits the form against `values`, which it updates. Ok can therefore be called again after
    // further edits, and each call compares with the last commit.
    CommChanges Ok() { return CommitCommParams(form, values, runtime, store); }
    std::string Text(const char* section, const char* name) {
        return store.ReadString(section, name, "<none>");
    }

    WriteLog store;
    AppSettings values;
    LinkRuntime runtime;
    CommParamForm form;
};

// Three starting points: defaults, a fully written set with a port binding, and a network link
// with an out-of-range modem type. After OK with an untouched form, none of them may write a value
// or change `values`.
TEST(CommParams, OkWithNothingChangedWritesNothing) {
    const std::function<void(SettingsStore&)> stores[] = {
        {},  // a first start: every value at its default
        [](SettingsStore& s) {
            AppSettings v;
            v.CommPort = 3;
            v.Vx800Baud = 19200;
            v.Vx800Parity = 'n';
            v.InstRadioOn = true;
            v.InstRadioAddr = "0042";
            v.AuxPort = 2;
            v.AuxParity = 'm';
            v.AuxWordLen = 7;
            v.SendUdp = true;
            v.SonarLineFormat = 8;
            v.SonarSourceId = 7;
            v.RefInstPort = -1;
            v.GpsUdpOn = true;
            v.ModemType = 1;
            v.CalcBarPressHg = 761.5;
            v.CalcSal = 34.25;
            WriteAllSettings(v, s);
            s.WriteString(kPortBindingsSection, "Com40", "/dev/pts/9");
        },
        [](SettingsStore& s) {
            s.WriteBool("Comm", "UseIP", true);
            s.WriteString("Comm", "IP", "[::1]");
            s.WriteInteger("Modem", "Type", 7);  // reads as the standard modem
        },
    };
    for (const auto& stored : stores) {
        Dialog d(stored);
        const AppSettings before = d.values;
        const CommChanges c = d.Ok();
        EXPECT_EQ(d.store.written, std::set<std::string>{});
        EXPECT_EQ(d.values, before);
        EXPECT_EQ(c.AuxChanged, d.values.SendUdp);  // UDP output on: set up again
        EXPECT_EQ(c.InstChanged, d.values.UseIp);   // a network link is always made again
        EXPECT_FALSE(c.BindingsChanged);
    }
}

// Only the four edited fields are written. The radio address is stored padded as 0012, and the
// baud change marks the instrument link as changed.
TEST(CommParams, OkWritesExactlyTheChangedValues) {
    Dialog d;
    d.form.InstBaud = 19200;
    d.form.RadioAddr = "12";
    d.form.FileNameStationName = false;
    d.form.Smtp = "mail.example.org";
    const CommChanges c = d.Ok();
    EXPECT_EQ(d.store.written, (std::set<std::string>{"Comm/Vx800Baud", "Comm/InstRadioAddr",
                                                      "Lx560/fnStnName", "eMail/SMTP"}));
    EXPECT_EQ(d.store.ReadInteger("Comm", "Vx800Baud", 0), 19200);
    EXPECT_EQ(d.Text("Comm", "InstRadioAddr"), "0012");
    EXPECT_TRUE(c.InstChanged);
    EXPECT_FALSE(c.AuxChanged);
    EXPECT_EQ(d.values.Vx800Baud, 19200);
}

// Typed addresses are trimmed, padded on the left with zeros to four characters, or cut to their
// first four.
TEST(CommParams, TheRadioAddressIsCutAndPaddedToFourCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "0012"}, {"123456", "1234"}, {"", "0000"}, {" 7 ", "0007"}, {"AB12", "AB12"}};
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(RadioAddress(typed), stored) << typed;
    Dialog d;
    d.form.RadioAddr = "123456";
    EXPECT_FALSE(d.Ok().InstChanged) << "1234 is what was stored";
    // Turning the radio on counts as an instrument change, even though the address did not change.
    d.form.RadioOn = true;
    EXPECT_TRUE(d.Ok().InstChanged);
    EXPECT_TRUE(d.store.ReadBool("Comm", "InstRadioOn", false));
}

TEST(CommParams, TheParityBoxShowsParityOrNoneAndKeepsTheKindStored) {
    // A stored parity of "x" shows the box checked, and "N" shows it unchecked.
    EXPECT_TRUE(Dialog([](SettingsStore& s) {
                    s.WriteString("Comm", "Vx800Parity", "x");
                }).form.InstParity);
    EXPECT_FALSE(Dialog([](SettingsStore& s) {
                     s.WriteString("Comm", "Vx800Parity", "N");
                 }).form.InstParity);

    // Unchecking the box on a default store changes the link, stores "n" and sets 8-bit words.
    Dialog even;
    even.form.InstParity = false;
    EXPECT_TRUE(even.Ok().InstChanged);
    EXPECT_EQ(even.Text("Comm", "Vx800Parity"), "n");
    EXPECT_EQ(even.values.Vx800WordLength, 8);

    // Odd parity survives OK while the box stays checked. Going through none and back stores "e"
    // with 7-bit words, so the odd kind is not remembered.
    Dialog odd([](SettingsStore& s) { s.WriteString("Comm", "Vx800Parity", "O"); });
    EXPECT_FALSE(odd.Ok().InstChanged) << "odd stays odd while the box says parity";
    odd.form.InstParity = false;
    odd.Ok();
    odd.form.InstParity = true;
    odd.Ok();
    EXPECT_EQ(odd.Text("Comm", "Vx800Parity"), "e");
    EXPECT_EQ(odd.values.Vx800WordLength, 7);
}

// Picking Com3 writes only the port. Switching to TCP/IP writes the three network keys and leaves
// CommPort at 3.
TEST(CommParams, TheInstrumentPortAndItsNetworkPeer) {
    Dialog d;
    d.form.InstPort = "Com3";
    EXPECT_TRUE(d.Ok().InstChanged);
    EXPECT_EQ(d.store.written, std::set<std::string>{"Comm/Port"});
    EXPECT_EQ(d.values.CommPort, 3);

    d.store.written.clear();
    d.form.InstPort = "TCP/IP";
    d.form.InstHost = "::1";
    d.form.InstTcpPort = 4001;
    EXPECT_TRUE(d.Ok().InstChanged);
    EXPECT_EQ(d.store.written, (std::set<std::string>{"Comm/UseIP", "Comm/IP", "Comm/TCPPort"}));
    EXPECT_EQ(d.Text("Comm", "IP"), "::1");
    EXPECT_EQ(d.values.CommPort, 3) << "the serial number stays for a later switch back";

    // Back to the serial port it had.
    d.form.InstPort = "Com3";
    d.Ok();
    EXPECT_FALSE(d.values.UseIp);
    EXPECT_FALSE(d.store.ReadBool("Comm", "UseIP", true));
}

TEST(CommParams, ThePasswordIsStoredOnlyWhenItIsToBeSaved) {
    // Seeds a network link over HTTP with a user and password. SavePW decides whether Ok keeps the
    // password, and the username stays either way.
    const auto network = [](bool save) {
        return [save](SettingsStore& s) {
            s.WriteBool("Comm", "UseIP", true);
            s.WriteBool("Comm", "UseHTTP", true);
            s.WriteBool("Comm", "SavePW", save);
            s.WriteString("Comm", "Username", "op");
            s.WriteString("Comm", "Password", "secret");
        };
    };
    Dialog kept(network(true));
    kept.Ok();
    EXPECT_EQ(kept.Text("Comm", "Password"), "secret");
    EXPECT_TRUE(kept.store.ReadBool("Comm", "UseHTTP", false)) << "the HTTP mode stays";

    Dialog dropped(network(false));
    dropped.Ok();
    EXPECT_EQ(dropped.Text("Comm", "Password"), "");
    EXPECT_EQ(dropped.Text("Comm", "Username"), "op");

    MemorySettingsStore s;
    network(false)(s);
    // DropUnsavedPassword reports whether it cleared a password, so the second call, with nothing
    // left to clear, returns false.
    EXPECT_TRUE(DropUnsavedPassword(s));
    EXPECT_EQ(s.ReadString("Comm", "Password", "?"), "");
    EXPECT_FALSE(DropUnsavedPassword(s));
}

TEST(CommParams, TheAuxiliaryPortAndItsUdpOutput) {
    Dialog d;
    d.form.AuxPort = "Com2";
    d.form.AuxParity = 'm';
    // A word length of 3 falls back to the stored 8, so it is not written. Mark parity is kept
    // when the settings are read again.
    d.form.AuxWordLen = 3;  // outside 4..8: 8, as stored before
    CommChanges c = d.Ok();
    EXPECT_TRUE(c.AuxChanged);
    EXPECT_FALSE(c.InstChanged);
    EXPECT_EQ(d.store.written, (std::set<std::string>{"AuxComm/Port", "AuxComm/AuxParity"}));
    EXPECT_EQ(d.Text("AuxComm", "AuxParity"), "m");
    // Mark is kept over a restart.
    EXPECT_EQ(ReadAppSettings(d.store).AuxParity, 'm');

    d.store.written.clear();
    // Turning on UDP writes the flag and the host. Choosing "Disabled" stores the auxiliary port
    // as 0.
    d.form.SendUdp = true;
    d.form.AuxHost = "192.0.2.99";
    c = d.Ok();
    EXPECT_TRUE(c.AuxChanged);
    EXPECT_EQ(d.store.written, (std::set<std::string>{"AuxComm/SendUDP", "AuxComm/IP"}));

    d.form.AuxPort = "Disabled";
    d.Ok();
    EXPECT_EQ(d.store.ReadInteger("AuxComm", "Port", -1), 0);
}

// Source id 150 becomes 1, even though 9 was set before. A dest id of "x" becomes 0. A GPS port of
// "gps" becomes 5000, which counts as a change from 6000. A buffer size of -5 becomes 500. "34,5"
// is stored as 34.5, while the text "high" leaves the air pressure unstored. The chart datum goes
// only to the runtime.
TEST(CommParams, NumbersThatDoNotConvertFallBackOrAreIgnored) {
    Dialog d;
    d.form.SourceId = "150";
    d.form.DestId = "x";
    d.form.GpsUdpPort = "gps";
    d.form.IriHsBufMax = "-5";
    d.form.IriHsDelay = "250";
    d.form.RefPort = "Disabled";
    d.form.CalcSal = "34,5";
    d.form.ChartDatum = "2.5";
    d.form.AirPressure = "high";
    d.runtime.ChartDatum = 0;
    d.values.GpsUdpPort = 6000;
    d.values.SonarSourceId = 9;
    const CommChanges c = d.Ok();
    EXPECT_EQ(d.values.SonarSourceId, 1);
    EXPECT_EQ(d.values.SonarDestId, 0);
    EXPECT_EQ(d.values.GpsUdpPort, 5000);
    EXPECT_TRUE(c.GpsUdpChanged);
    EXPECT_EQ(d.values.IriHsBufMax, 500);
    EXPECT_EQ(d.store.ReadInteger("Modem", "IriHsDelay", 0), 250);
    EXPECT_EQ(d.store.ReadInteger("RefInst", "Port", 0), -1);
    EXPECT_EQ(d.Text("Options", "CalcSal"), "34.5");
    EXPECT_FALSE(d.store.HasValue("Options", "CalcBarPressHg"));
    EXPECT_EQ(d.runtime.ChartDatum, 2.5);
    EXPECT_FALSE(d.store.HasValue("Options", "ChartDatum")) << "the chart datum is not stored";
}

TEST(CommParams, AirPressureInMillibarIsStoredInMillimetresOfMercury) {
    Dialog d;
    d.runtime.PressureInMbar = true;
    d.form = LoadCommParamForm(d.values, d.runtime, {});
    // Worked example: 760 mm Hg / 0.7500616 ≈ 1013.25 mbar. OK with that text unchanged writes
    // nothing, so the stored value does not drift through a millibar round trip. Then 1000 mbar ×
    // 0.7500616 = 750.0616 mm Hg.
    EXPECT_EQ(d.form.AirPressure, "1013.25");  // 760 / 0.7500616
    d.Ok();
    EXPECT_FALSE(d.store.HasValue("Options", "CalcBarPressHg")) << "shown text unchanged";
    d.form.AirPressure = "1000";
    d.Ok();
    EXPECT_NEAR(d.values.CalcBarPressHg, 750.0616, 1e-9);
    EXPECT_NEAR(ReadAppSettings(d.store).CalcBarPressHg, 750.0616, 1e-9);
}

TEST(CommParams, TheRememberedHostsAreKeptForTheEndOfTheRun) {
    Dialog d;
    // A host typed without a port gets the default port appended, while one with a port keeps it.
    // The histories go into `values` only and nothing reaches the store.
    TakeHostEntry("10.1.1.1", kInstDefaultTcpPort, d.form.InstHistory);
    TakeHostEntry("10.1.1.2:9", kAuxDefaultUdpPort, d.form.AuxHistory);
    d.Ok();
    EXPECT_EQ(d.values.CommIpHistory[0], "10.1.1.1:10000");
    EXPECT_EQ(d.values.AuxIpHistory[0], "10.1.1.2:9");
    EXPECT_EQ(d.store.written, std::set<std::string>{});
}

TEST(CommParams, ABindingOfThePortInUseOpensItAgain) {
    // Port 40 is in use, so binding it changes the instrument link. Removing only the binding of
    // port 41 changes the bindings but not the link, and its key is deleted.
    Dialog d([](SettingsStore& s) { s.WriteInteger("Comm", "Port", 40); });
    d.form.Bindings[40] = "/dev/pts/7";
    d.form.Bindings[41] = "/dev/pts/8";
    CommChanges c = d.Ok();
    EXPECT_TRUE(c.BindingsChanged);
    EXPECT_TRUE(c.InstChanged);
    EXPECT_EQ(ReadPortBindings(d.store), d.form.Bindings);

    d.form.Bindings.erase(41);
    c = d.Ok();
    EXPECT_TRUE(c.BindingsChanged);
    EXPECT_FALSE(c.InstChanged);
    EXPECT_FALSE(d.store.HasValue(kPortBindingsSection, "Com41"));
}

// The ports after OK, on in-memory lines.
class Reopen : public ::testing::Test {
  protected:
    // Two in-memory serial lines, numbered 1 and 2, serve as the instrument port and the auxiliary
    // port.
    PipeFactory pipes;
    std::shared_ptr<PipeLine> com1 = pipes.AddSerial(1), com2 = pipes.AddSerial(2);
    VirtualWaiter w;
    InstrumentPort inst{pipes, w, w.WallClock()};
    InstrumentPort aux{pipes, w, w.WallClock()};
    AppSettings v;
};

TEST_F(Reopen, AChangedInstrumentPortIsClosedSetAndOpenedAgain) {
    ApplyInstSettings(v, inst);
    ApplyAuxSettings(v, aux);
    ASSERT_TRUE(inst.Open());
    v.Vx800Baud = 19200;
    v.Vx800Parity = 'n';
    v.Vx800WordLength = 8;
    v.AuxPort = 2;
    v.AuxParity = 'o';
    v.AuxWordLen = 7;
    CommChanges c;
    c.InstChanged = c.AuxChanged = true;
    // The new baud rate, parity and word length reach the line settings of both ports, and both
    // ports end up open.
    EXPECT_TRUE(ReopenAfterCommParams(v, c, inst, aux));
    ASSERT_TRUE(com1->Settings() && com2->Settings());
    EXPECT_EQ(com1->Settings()->Baud, 19200u);
    EXPECT_EQ(com1->Settings()->Parity, 'n');
    EXPECT_EQ(com1->Settings()->Wlen, 8);
    EXPECT_EQ(com2->Settings()->Parity, 'o');
    EXPECT_EQ(com2->Settings()->Wlen, 7);
    EXPECT_TRUE(inst.IsOpen() && aux.IsOpen());

    // The auxiliary port disabled: closed, no sonar output.
    v.AuxPort = 0;
    // With the auxiliary port disabled and nothing marked changed, the call returns false and
    // leaves the auxiliary port closed.
    EXPECT_FALSE(ReopenAfterCommParams(v, {}, inst, aux));
    EXPECT_FALSE(aux.IsOpen());
    EXPECT_FALSE(com2->ProgramOpen());
}

TEST_F(Reopen, AnUnchangedPortStaysOpenAsItIs) {
    ApplyInstSettings(v, inst);
    ASSERT_TRUE(inst.Open());
    // Bytes sent before the call are still readable afterwards, which shows the unchanged port was
    // not closed and reopened.
    com1->Send("pending");
    ReopenAfterCommParams(v, {}, inst, aux);
    std::string text;
    EXPECT_TRUE(inst.Read(text));
    EXPECT_EQ(text, "pending") << "the port was not closed in between";
}

TEST_F(Reopen, TheProbeRunsWithBothPortsClosedAndOnlyOpenOnesReopen) {
    v.AuxPort = 2;
    ApplyInstSettings(v, inst);
    ApplyAuxSettings(v, aux);
    ASSERT_TRUE(inst.Open());
    bool closedMeanwhile = false;
    // The callback runs while both ports are closed. Afterwards only the instrument port, the one
    // open before, is reopened.
    WithPortsClosed(inst, aux,
                    [&] { closedMeanwhile = !com1->ProgramOpen() && !com2->ProgramOpen(); });
    EXPECT_TRUE(closedMeanwhile);
    EXPECT_TRUE(com1->ProgramOpen());
    EXPECT_FALSE(com2->ProgramOpen()) << "the auxiliary port was not open before";
}

}  // namespace
}  // namespace vx
