// The call list in virtual time: a station behind a modem and an LX560 is
// dialled, read out into the readout folder under its code and next file
// number, and the register moves on; a station that does not answer is
// retried after the interval with a countdown, and Cancel stops the run.
#include "app/instrument/CallListDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "InstrumentBench.h"
#include "sim/Lx560Sim.h"
#include "sim/ModemSim.h"
#include "support/RawFileSet.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

struct CallBench : test::InstrumentBench {
    // `reachable`: the modem's calls reach an LX560 with an instrument of
    // one cast; otherwise every dial ends in "NO CARRIER".
    explicit CallBench(bool reachable) {
        values.FixBaud1 = false;
        values.InitString1 = "ATE0";
        instrument.emplace(test::Casts(1, 20));
        unit.emplace(&*instrument);
        sim::ModemOptions o;
        o.farEnd = reachable ? &*unit : nullptr;
        modemSim.emplace(o);
        glue = std::make_unique<test::SimGlue>(w, *line, *modemSim, 10);
        fs::create_directory(dir / "out");
        StationRecord s;
        s.Code = "H1__";
        s.Name = "Fjord";
        s.Phone = "5551234";
        s.NextFileNo = 7;
        reg.Stations = {s};
        std::string message;
        EXPECT_TRUE(reg.Save(message)) << message;
    }
    ReadoutPlan Plan(int retries, int retryMinutes) {
        ReadoutPlan p;
        p.Kind = RunKind::Immediate;
        p.Codes = {"H1__"};
        p.Retries = retries;
        p.RetryMinutes = retryMinutes;
        p.Folder = dir / "out/";
        return p;
    }
    bool StatusShown(const std::vector<std::string>& history, const std::string& prefix) {
        for (const std::string& s : history)
            if (s.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    std::optional<sim::Lx560Sim> unit;
    std::optional<sim::ModemSim> modemSim;
    ModemControl modem{comm, dialogue, w, values};
    StationRegister reg{dir.Path()};
};

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CallListDlg, AStationIsReadIntoItsCodeAndNextNumber) {
    CallBench b(true);
    CallListDialog dlg(b.Links(), b.modem, b.reg, b.Plan(5, 15));
    EXPECT_EQ(dlg.KindLabel()->text(), "Immediate readout");
    ASSERT_EQ(dlg.List()->count(), 1);
    EXPECT_EQ(dlg.List()->item(0)->text(), "H1__ : ");
    dlg.RunCalls();

    EXPECT_EQ(b.modemSim->Dialled(), std::vector<std::string>{"5551234"});
    // The code as stored ("H1__"), three "_" for a one-digit number, the number.
    EXPECT_EQ(FilesIn(b.dir / "out"), (std::vector<std::string>{"H1_____7.RF2", "H1_____7.VX8"}))
        << b.dialogue.LastLines(20);
    // The instrument's one cast of 20 measurements, read by the tests' own reader.
    const std::optional<test::RawFileSet> set = test::ReadRawFileSet(b.dir / "out/H1_____7");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->Records.size(), 20u);
    EXPECT_EQ(dlg.List()->item(0)->text(), "H1__ : OK");
    EXPECT_EQ(dlg.List()->item(0)->foreground().color(), QColor(0, 128, 0));
    EXPECT_FALSE(dlg.List()->item(0)->font().bold());
    // The next number is on disk: bytes 6 and 7 of the record, little-endian.
    EXPECT_EQ(test::ReadBytes(b.dir / "VX800REGdb.DBS").substr(6, 2), std::string("\x08\x00", 2));
    EXPECT_EQ(dlg.CancelButton()->text(), "Close");
    EXPECT_FALSE(b.modemSim->Connected()) << "the call was hung up";
    EXPECT_FALSE(b.StatusShown(dlg.StatusHistory(), "Retry in"));
}

TEST(CallListDlg, AStationThatDoesNotAnswerIsRetriedAfterACountdown) {
    CallBench b(false);
    CallListDialog dlg(b.Links(), b.modem, b.reg, b.Plan(2, 1));
    dlg.RunCalls();

    EXPECT_EQ(b.modemSim->Dialled().size(), 2u);
    EXPECT_TRUE(b.StatusShown(dlg.StatusHistory(), "Retry in 0 minutes 5"));
    EXPECT_GE(b.w.Now(), 60000);
    EXPECT_EQ(dlg.List()->item(0)->text(), "H1__ : Fail");
    EXPECT_EQ(dlg.List()->item(0)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(FilesIn(b.dir / "out"), std::vector<std::string>{});
    // Nothing was read: the number stays.
    EXPECT_EQ(test::ReadBytes(b.dir / "VX800REGdb.DBS").substr(6, 2), std::string("\x07\x00", 2));
}

TEST(CallListDlg, CancelDuringTheCountdownEndsTheRun) {
    CallBench b(false);
    CallListDialog dlg(b.Links(), b.modem, b.reg, b.Plan(5, 15));
    // Two minutes into the first countdown the user presses Cancel.
    b.w.AddTimer(120000, [&] { dlg.CancelButton()->click(); });
    dlg.RunCalls();
    EXPECT_EQ(b.modemSim->Dialled().size(), 1u);
    EXPECT_LT(b.w.Now(), 15 * 60000);
    EXPECT_TRUE(dlg.Run().Cancelled());
    EXPECT_EQ(dlg.List()->item(0)->text(), "H1__ : Fail");
}

TEST(CallListDlg, ATimedRunWaitsForItsTime) {
    CallBench b(true);
    ReadoutPlan plan = b.Plan(1, 15);
    plan.Kind = RunKind::Timed;
    // The virtual clock starts at 12:00; the run is due at 12:30.
    plan.StartTime = VirtualClock::kDefaultStart + 0.5 / 24;
    CallListDialog dlg(b.Links(), b.modem, b.reg, plan);
    EXPECT_EQ(dlg.KindLabel()->text(), "Timed readout");
    EXPECT_EQ(dlg.StartLabel()->text(), "2025.01.01 12:30");
    Millis dialledAt = -1;
    const auto watch = b.w.AddTicker(1000, [&] {
        if (dialledAt < 0 && !b.modemSim->Dialled().empty())
            dialledAt = b.w.Now();
    });
    dlg.RunCalls();
    b.w.RemoveTicker(watch);
    EXPECT_GE(dialledAt, 30 * 60000);
    EXPECT_LT(dialledAt, 31 * 60000);
    EXPECT_EQ(FilesIn(b.dir / "out"), (std::vector<std::string>{"H1_____7.RF2", "H1_____7.VX8"}));
}

TEST(CallListDlg, AnInteractiveCallLeavesTheConnectionUpForTheUser) {
    CallBench b(true);
    ReadoutPlan plan = b.Plan(5, 15);
    plan.Kind = RunKind::Interactive;
    CallListDialog dlg(b.Links(), b.modem, b.reg, plan);
    dlg.RunCalls();
    EXPECT_EQ(b.modemSim->Dialled(), std::vector<std::string>{"5551234"});
    EXPECT_EQ(dlg.List()->item(0)->text(), "H1__ : OK") << b.dialogue.LastLines(20);
    // Still connected, through the unit to the instrument, and nothing read.
    EXPECT_TRUE(b.modemSim->Connected());
    EXPECT_TRUE(b.modem.CallUp());
    EXPECT_EQ(b.unit->ConnectedChannel(), 'A');
    EXPECT_EQ(FilesIn(b.dir / "out"), std::vector<std::string>{});
    EXPECT_EQ(test::ReadBytes(b.dir / "VX800REGdb.DBS").substr(6, 2), std::string("\x07\x00", 2));
}

TEST(CallListDlg, ADailyRunReadsTheStationsOfTheDayAndMovesOn) {
    CallBench b(true);
    // Wednesday 1 January 2025: the station is read on Wednesdays (bit 3).
    b.reg.Stations[0].Weekdays = 1u << 3;
    ReadoutPlan plan = b.Plan(1, 15);
    plan.Kind = RunKind::Daily;
    plan.StartTime = VirtualClock::kDefaultStart + 0.5 / 24;
    CallListDialog dlg(b.Links(), b.modem, b.reg, plan);
    EXPECT_EQ(dlg.KindLabel()->text(), "Daily readout");
    // The run goes on day after day; the user closes it after the first.
    const auto watch = b.w.AddTicker(1000, [&] {
        if (b.StatusShown(dlg.StatusHistory(), "Next readout"))
            dlg.CancelButton()->click();
    });
    dlg.RunCalls();
    b.w.RemoveTicker(watch);
    EXPECT_EQ(b.modemSim->Dialled().size(), 1u);
    EXPECT_EQ(FilesIn(b.dir / "out"), (std::vector<std::string>{"H1_____7.RF2", "H1_____7.VX8"}));
    EXPECT_EQ(dlg.StartLabel()->text(), "2025.01.02 12:30");
}

}  // namespace
}  // namespace vx
