// "Find communication speed" through its widgets, with real probes on real
// pseudo-terminals: the simulator programs at the far ends, a port where
// nothing answers, and a device that does not exist.
#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "app/dialogs/PortProbeRoles.h"
#include "app/dialogs/AutoBaudRows.h"
#include "app/dialogs/AutoBaudDialog.h"
#include "link/PosixSerial.h"
#include "support/Recording.h"
#include "support/SimProcess.h"

namespace vx {
namespace {

using test::Child;

// Column indices of the lvPorts table in display order, Port being 0 and Role 6; Cell uses them as
// column numbers.
enum Col { Port, Speed, Parity, Cts, Dsr, State, Role };
// In milliseconds, used as the qWaitFor limit while real probes talk to simulator processes.
constexpr int kDeadlineMs = 20000;  // only reached when something is broken

// A pseudo-terminal whose far end never answers.
struct SilentPty {
    // Both ends stay open for the object's life, so the slave path exists for a probe to open, but
    // nothing ever writes to the master end.
    SilentPty() {
        char name[256] = {};
        openpty(&master, &slave, name, nullptr, nullptr);
        path = name;
    }
    ~SilentPty() {
        close(master);
        close(slave);
    }
    int master = -1, slave = -1;
    std::string path;
};

struct Sim : test::SimProcess {
    explicit Sim(std::vector<std::string> args)
        : test::SimProcess(VX800SIM_PATH, std::move(args)) {}
    // Falls back to a path that does not exist when the simulator announced no "pty" device, so a
    // failed start shows up as a missing port.
    std::string Device() { return Announced("pty").value_or("/no/device"); }
};

QString Cell(const QTableWidget& t, int row, Col col) {
    const QTableWidgetItem* item = t.item(row, col);
    return item ? item->text() : QStringLiteral("<none>");
}

void Select(QTableWidget& t, int row) {
    // The role buttons act on the current row, so selecting a row only needs the current cell set
    // in column 0.
    t.setCurrentCell(row, 0);
}

bool Logged(const test::RecordingTrace& trace, const std::string& line) {
    return std::find(trace.lines.begin(), trace.lines.end(), line) != trace.lines.end();
}

TEST(AutoBaudDlg, ProbesProposeRolesTheButtonsMoveThemAndOkReturnsTheRows) {
    Sim instrument({"instrument", "--pty", "--casts", "1", "--records", "5"});
    Sim gps({"gps", "--pty", "--rate", "5", "--baud", "9600"});
    SilentPty silent;
    const std::string missing = "/nonexistent/ttyVX0";
    const std::vector<PortEntry> ports = {
        {98, gps.Device()}, {97, instrument.Device()}, {99, silent.path}, {100, missing}};
    test::RecordingTrace trace;

    bool checked = false;
    test::ModalDriver driver([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Find communication speed");
        auto* rows = Child<QTableWidget>(d, "lvPorts");
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->rowCount(), 4);
        // The instrument port comes first.
        EXPECT_EQ(Cell(*rows, 0, Port), QString::fromStdString("Com97 (" + ports[1].Device + ")"));
        // Waits until the instrument and the GPS are identified and the missing device is reported
        // Busy; the silent port keeps searching.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return Cell(*rows, 0, State) == "VX800" && Cell(*rows, 1, State) == "GPS" &&
                       Cell(*rows, 3, State) == "Busy";
            },
            kDeadlineMs))
            << Cell(*rows, 0, State).toStdString() << " " << Cell(*rows, 1, State).toStdString();
        // Found at the first speed; the GPS without parity; roles proposed.
        EXPECT_EQ(Cell(*rows, 0, Speed), "9600");
        EXPECT_EQ(Cell(*rows, 0, Parity), "e");
        EXPECT_EQ(Cell(*rows, 0, Role), "Instr");
        EXPECT_EQ(Cell(*rows, 1, Speed), "9600");
        EXPECT_EQ(Cell(*rows, 1, Parity), "n");
        EXPECT_EQ(Cell(*rows, 1, Role), "Aux");
        EXPECT_EQ(Cell(*rows, 2, State), "Searching");
        EXPECT_EQ(Cell(*rows, 2, Cts), "off") << "a pseudo-terminal has no modem lines";
        EXPECT_EQ(Cell(*rows, 3, Role), "");
        EXPECT_EQ(Cell(*rows, 3, Speed), "");

        // A role taken away is not proposed again while the others search.
        Select(*rows, 0);
        Child<QPushButton>(d, "btnNone")->click();
        EXPECT_EQ(Cell(*rows, 0, Role), "");
        // Calls the refresh tick directly, so a proposal that came back would show now rather than
        // at some later tick.
        static_cast<AutoBaudDialog&>(d).Timer1Timer();
        EXPECT_EQ(Cell(*rows, 0, Role), "");
        EXPECT_EQ(Cell(*rows, 2, State), "Searching");
        // A role given to another row leaves the row that had it.
        Select(*rows, 3);
        Child<QPushButton>(d, "btnInstr")->click();
        Select(*rows, 2);
        Child<QPushButton>(d, "btnAux")->click();
        // Instr goes to the missing device and Aux to the silent port, taking each role from
        // wherever it was.
        EXPECT_EQ(Cell(*rows, 3, Role), "Instr");
        EXPECT_EQ(Cell(*rows, 2, Role), "Aux");
        EXPECT_EQ(Cell(*rows, 1, Role), "") << "Aux moved to the silent port";
        checked = true;
        test::ClickOk(d);
    });
    // Blocks in the modal dialog; the driver's callback runs while it is open, and Ran confirms
    // that it did.
    const auto result = RunAutoBaud(nullptr, ports, 97, trace);
    ASSERT_TRUE(driver.Ran());
    ASSERT_TRUE(checked);
    ASSERT_TRUE(result);
    struct Want {
        int port, speed;
        char parity;
        ProbeRole role;
    };
    // Rows come back in table order; found speeds and parities stay even without a role, and ports
    // that never answered have speed 0 and parity ' '.
    const Want want[] = {{97, 9600, 'e', ProbeRole::None},
                         {98, 9600, 'n', ProbeRole::None},
                         {99, 0, ' ', ProbeRole::Aux},
                         {100, 0, ' ', ProbeRole::Instr}};
    ASSERT_EQ(result->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*result)[i].Port, want[i].port);
        EXPECT_EQ((*result)[i].Speed, want[i].speed);
        EXPECT_EQ((*result)[i].Parity, want[i].parity);
        EXPECT_EQ((*result)[i].Role, want[i].role);
    }
    // The probe that was still searching let go of its port, and the
    // probes' trace reached the caller's trace.
    EXPECT_TRUE(SerialTransport::Open(silent.path).Link);
    EXPECT_TRUE(Logged(trace, "COM97: TthreadSerProbe.Execute"));
    EXPECT_TRUE(Logged(trace, "COM99: TthreadSerProbe.Execute end"));
    EXPECT_TRUE(Logged(trace, "dlgAutoBaud.Close finished"));
    EXPECT_FALSE(Logged(trace, "dlgAutoBaud.Cancel"));
}

TEST(AutoBaudDlg, CancelReturnsNothingAndStopsTheProbes) {
    SilentPty silent;
    test::RecordingTrace trace;
    test::ModalDriver driver([&](QDialog& d) {
        auto* rows = Child<QTableWidget>(d, "lvPorts");
        ASSERT_NE(rows, nullptr);
        // Cancel once the probe has the port.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Cell(*rows, 0, Cts) == "off"; }, kDeadlineMs));
        EXPECT_EQ(Cell(*rows, 0, State), "Searching");
        test::ClickCancel(d);
    });
    const auto result = RunAutoBaud(nullptr, {{5, silent.path}}, 5, trace);
    ASSERT_TRUE(driver.Ran());
    EXPECT_FALSE(result);
    EXPECT_TRUE(Logged(trace, "dlgAutoBaud.Cancel"));
    EXPECT_TRUE(Logged(trace, "COM5: TthreadSerProbe.Execute end"));
    EXPECT_TRUE(SerialTransport::Open(silent.path).Link);
}

// Row logic without widgets: an Instrument gets Instr and a GPS gets Aux only if no row holds that
// role, and a modem gets no role. SetRole takes the role from its previous holder, a row is
// proposed for at most once, and a row index out of range changes nothing.
TEST(AutoBaudRows, OneRowHoldsARoleAndAProposalIsMadeOnce) {
    std::vector<AutoBaudRow> rows(4);
    ProposeRole(rows, 0, ProbeKind::Instrument);
    ProposeRole(rows, 1, ProbeKind::Instrument);  // a second instrument
    ProposeRole(rows, 2, ProbeKind::Gps);
    ProposeRole(rows, 3, ProbeKind::Modem);
    EXPECT_EQ(rows[0].Role, ProbeRole::Instr);
    EXPECT_EQ(rows[1].Role, ProbeRole::None) << "Instr was held already";
    EXPECT_EQ(rows[2].Role, ProbeRole::Aux);
    EXPECT_EQ(rows[3].Role, ProbeRole::None);

    SetRole(rows, 1, ProbeRole::Instr);
    EXPECT_EQ(rows[0].Role, ProbeRole::None);
    EXPECT_EQ(rows[1].Role, ProbeRole::Instr);
    SetRole(rows, 1, ProbeRole::None);
    ProposeRole(rows, 0, ProbeKind::Instrument);
    EXPECT_EQ(rows[0].Role, ProbeRole::None) << "proposed once only";
    SetRole(rows, 9, ProbeRole::Aux);  // no such row: nothing changes
    EXPECT_EQ(rows[2].Role, ProbeRole::Aux);
}

}  // namespace
}  // namespace vx
