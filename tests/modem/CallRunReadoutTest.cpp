// A run of the call list in virtual time against the whole far end: the
// modem, the LX560 unit and the instrument behind it. The readout must land
// on disk with the values the instrument's generator made, under the
// station's code and next file number. Over a satellite modem the link
// loses what it cannot hold unless the program keeps the pace.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/FileNames.h"
#include "link/PipeTransport.h"
#include "link/SimGlue.h"
#include "modem/CallRun.h"
#include "modem/IridiumPump.h"
#include "modem/StationReadout.h"
#include "sim/InstrumentMemory.h"
#include "sim/InstrumentSim.h"
#include "sim/IridiumGate.h"
#include "sim/Lx560Sim.h"
#include "sim/ModemSim.h"
#include "support/DownloadedSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

constexpr int32_t kChannels = 0x0E;  // C, T, P

// A call that drops after so many lines of the far end, and the dials
// after the drop that fail.
struct Drop {
    int afterLines = 0;
    int failedRedials = 0;
};

struct Bench {
    explicit Bench(int busyDials, bool empty = false,
                   std::optional<sim::IridiumOptions> iridium = std::nullopt, bool pace = true,
                   Drop drop = {})
        : instrument(empty ? sim::InstrumentMemory{}
                           : sim::MemoryFromSample(sim::SynthesizeCasts(source))) {
        settings.FixBaud1 = settings.FixBaud2 = false;
        settings.InitString1 = "ATE0";
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
        sim::ModemOptions mo;
        mo.farEnd = &unit;
        if (iridium) {
            gate.emplace(unit, *iridium);
            mo.farEnd = &*gate;
            settings.ModemType = 1;
            dlg.Iridium = true;
            readout.Iridium = true;
            if (pace) {
                satellite.emplace(dlg, comm, w, settings,
                                  [this] { return control.IridiumConnection; });
                readout.IridiumHandshake = [this] {
                    return satellite->Link().HandshakeOverIridium();
                };
            }
        }
        mo.busyDials = busyDials;
        mo.dropAfterLines = drop.afterLines;
        mo.failedRedials = drop.failedRedials;
        readout.Redial = [this] { return run.Redial(); };
        modem.emplace(mo);
        glue.emplace(w, *line, *modem, 5);
        run.OnCalled = [this](const CallEntry& e, const std::string& base) {
            calls.push_back({e.Code, e.Status, base});
        };
    }

    struct Call {
        std::string Code;
        int Status;
        std::string Base;
    };

    test::TempDir dir;
    VirtualClock clock{*EncodeDateTime({2025, 1, 5, 17, 0, 0, 0})};  // a Sunday
    VirtualWaiter w{clock};
    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    test::RecordingTrace trace;
    test::RecordingPrompter prompter;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock(), &trace};
    sim::SampleSpec source = test::DownloadSource(kChannels);
    sim::InstrumentSim instrument;
    sim::Lx560Sim unit{&instrument};
    std::optional<sim::IridiumGate> gate;
    std::optional<sim::ModemSim> modem;
    std::optional<test::SimGlue> glue;
    AppSettings settings;
    ModemControl control{comm, dlg, w, settings};
    Session session{prompter, trace, w.WallClock()};
    StationReadout readout{session, dlg, comm, w};
    std::optional<IridiumPump> satellite;
    StationRegister reg{dir.Path()};
    CallRun run{control, dlg, comm, w, w.WallClock(), reg, dir.Path()};
    std::vector<Call> calls;
};

StationRecord Station(const std::string& code, int next, std::uint8_t weekdays = 0) {
    StationRecord s;
    s.Code = code;
    s.Name = "Fjord";
    s.Phone = "5551234";
    s.NextFileNo = next;
    s.Weekdays = weekdays;
    return s;
}

TEST(CallRunReadout, BusyStationIsReadOutOnTheRetryAndStoredUnderItsNextNumber) {
    Bench b(1);
    b.reg.Stations = {Station("H1__", 7)};
    b.run.Entries = {{"H1__"}};
    b.run.Retries = 3;
    b.run.RetryMinutes = 1;
    b.run.Run();

    ASSERT_EQ(b.calls.size(), 2u) << b.dlg.LastLines(30);
    EXPECT_EQ(b.calls[0].Status, 2);  // "BUSY"
    EXPECT_EQ(b.calls[1].Status, 1) << b.dlg.LastLines(30);
    EXPECT_EQ(b.calls[1].Base, b.dir / "H1_____7");
    EXPECT_EQ(b.modem->Dialled(), (std::vector<std::string>{"5551234", "5551234"}));
    test::ExpectDownloadedSet(b.dir / "H1_____7", b.source, 0x1F);
    // The unit was told the readout was good, and the call was hung up.
    EXPECT_EQ(b.unit.LastReport(), 1);
    EXPECT_FALSE(b.modem->Connected());

    StationRegister again(b.dir.Path());
    std::string message;
    ASSERT_TRUE(again.Load(message)) << message;
    EXPECT_EQ(again.Stations[0].NextFileNo, 8);
}

TEST(CallRunReadout, DailyRunReadsOnlyTheStationsOfTheDay) {
    Bench b(0);
    // Sunday is bit 0; MON_ is read on Mondays only.
    b.reg.Stations = {Station("SUN_", 12345, 1u << 0), Station("MON_", 3, 1u << 1)};
    b.run.Entries = {{"SUN_"}, {"MON_"}};
    b.run.Kind = RunKind::Daily;
    b.run.StartTime = FirstStartAt(b.clock.Now(), 18, 0);
    b.run.OnStatus = [&](std::string_view t) {
        if (t.rfind("Next readout", 0) == 0)
            b.run.Cancel();
    };
    b.run.Run();
    ASSERT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(b.calls[0].Code, "SUN_");
    EXPECT_EQ(b.calls[0].Status, 1) << b.dlg.LastLines(30);
    test::ExpectDownloadedSet(b.dir / "SUN_12345", b.source, 0x1F);
    EXPECT_FALSE(FileExists(b.dir / "MON____3.VX8"));
}

TEST(CallRunReadout, EmptyInstrumentIsFinalAndTakesNoOlderFile) {
    Bench b(0, true);
    b.reg.Stations = {Station("E___", 0)};
    b.run.Entries = {{"E___"}};
    // A file of the name the readout would have had, from before.
    test::WriteBytes(b.dir / "E______0.VX8", "older");
    test::WriteBytes(b.dir / "E______0.OX2", "older");
    b.run.Run();
    ASSERT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(CallStatusWord(b.calls[0].Status), "Empty");
    // The failed readout removes what it wrote itself, and nothing else.
    EXPECT_EQ(test::ReadBytes(b.dir / "E______0.VX8"), "older");
    EXPECT_EQ(test::ReadBytes(b.dir / "E______0.OX2"), "older");
    EXPECT_EQ(b.reg.Stations[0].NextFileNo, 0);
    EXPECT_EQ(b.run.Passes(), 1);
    EXPECT_EQ(b.unit.LastReport(), 0);
}

TEST(CallRunReadout, SatelliteLinkIsPacedByAcknowledgementsOrFlowControl) {
    struct Case {
        const char* legend;
        int linesPerAck;
    } cases[] = {{"handshake, 3 lines per \"*\"", 3}, {"XON/XOFF by byte count", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        sim::IridiumOptions link;
        link.linesPerAck = c.linesPerAck;
        link.buffer = 1024;
        Bench b(0, false, link);
        // XOFF once 200 bytes have come: the link (2400 baud against the
        // unit's 9600) has filled to about 600 of its 1024 bytes by then.
        b.settings.IriHsBufMax = 200;
        b.reg.Stations = {Station("IRI_", 1)};
        b.run.Entries = {{"IRI_"}};
        b.run.Retries = 1;
        b.run.Run();
        ASSERT_EQ(b.calls.size(), 1u);
        EXPECT_EQ(b.calls[0].Status, 1) << b.dlg.LastLines(30);
        EXPECT_EQ(b.gate->Lost(), 0u);
        test::ExpectDownloadedSet(b.dir / "IRI____1", b.source, 0x1F);
        if (c.linesPerAck > 0) {
            // One "*" for every 3 lines of the dump: 2 casts of 20 data lines
            // and their date and header lines.
            EXPECT_GE(b.gate->Acks(), 40 / 3);
        } else {
            EXPECT_EQ(b.gate->Acks(), 0);
        }
    }
}

TEST(CallRunReadout, UnpacedSatelliteLinkLosesData) {
    // The same link without the program's flow control overflows: the
    // paced readouts above are not lucky.
    sim::IridiumOptions link;
    link.buffer = 1024;
    Bench b(0, false, link, false);
    b.reg.Stations = {Station("IRI_", 1)};
    b.run.Entries = {{"IRI_"}};
    b.run.Retries = 1;
    b.run.Run();
    EXPECT_GT(b.gate->Lost(), 0u);
}

// The lines a readout call brings once connected: before the download
// and during it (as the host counts them, close to what the modem counts).
// A drop placed by them falls in the dump.
struct CallLines {
    int before = 0;
    int during = 0;
    // The line count at which the call drops `share` of the way through the dump.
    int DropAt(double share) const {
        return before + static_cast<int>(share * static_cast<double>(during));
    }
};

CallLines CountCallLines(std::optional<sim::IridiumOptions> link) {
    Bench b(0, false, link);
    b.settings.IriHsBufMax = 200;
    CallLines n;
    b.reg.Stations = {Station("PRB_", 1)};
    b.run.Entries = {{"PRB_"}};
    b.run.Retries = 1;
    b.dlg.Hooks.Text = [&, previous = b.dlg.Hooks.Text](std::string_view text) {
        if (previous)
            previous(text);
        if (!b.modem->Connected())
            return;
        const int crs = static_cast<int>(std::count(text.begin(), text.end(), '\r'));
        if (b.dlg.Download())
            n.during += crs;
        else if (n.during == 0)
            n.before += crs;
    };
    b.run.Run();
    EXPECT_EQ(b.calls.at(0).Status, 1);
    return n;
}

TEST(CallRunReadout, DroppedSatelliteCallIsDialledAgainAndTheReadoutGoesOn) {
    struct Case {
        const char* legend;
        int linesPerAck;
        double dropAt;  // share of the dump's lines through when the call drops
    } cases[] = {
        {"3 lines per \"*\", early in the dump", 3, 0.3},
        {"3 lines per \"*\", late in the dump", 3, 0.8},
        {"every line acknowledged", 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        sim::IridiumOptions link;
        link.linesPerAck = c.linesPerAck;
        link.buffer = 1024;
        const CallLines lines = CountCallLines(link);
        ASSERT_GT(lines.during, 40);
        Drop drop;
        drop.afterLines = lines.DropAt(c.dropAt);

        Bench b(0, false, link, true, drop);
        b.reg.Stations = {Station("IRI_", 4)};
        b.run.Entries = {{"IRI_"}};
        b.run.Retries = 1;
        b.run.Run();
        ASSERT_TRUE(b.modem->Dropped());
        ASSERT_EQ(b.calls.size(), 1u);
        EXPECT_EQ(b.calls[0].Status, 1) << b.dlg.LastLines(30);
        // The same number again, once: the far end sent its unacknowledged lines again.
        EXPECT_EQ(b.modem->Dialled(), (std::vector<std::string>{"5551234", "5551234"}));
        EXPECT_GT(b.gate->ResentLines(), 0);
        EXPECT_EQ(b.gate->Lost(), 0u);
        test::ExpectDownloadedSet(b.dir / "IRI____4", b.source, 0x1F);
        EXPECT_EQ(b.unit.LastReport(), 1);
    }
}

TEST(CallRunReadout, ADroppedSatelliteCallIsDialledAtMostSixTimes) {
    struct Case {
        const char* legend;
        int failedRedials;
        int status;
    } cases[] = {
        {"the sixth dial connects", 5, 1},
        {"six dials fail: the station failed", 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        sim::IridiumOptions link;
        link.linesPerAck = 3;
        link.buffer = 1024;
        Drop drop;
        drop.afterLines = CountCallLines(link).DropAt(0.5);
        drop.failedRedials = c.failedRedials;
        Bench b(0, false, link, true, drop);
        b.reg.Stations = {Station("IRI_", 2)};
        b.run.Entries = {{"IRI_"}};
        b.run.Retries = 1;
        b.run.Run();
        ASSERT_TRUE(b.modem->Dropped());
        ASSERT_EQ(b.calls.size(), 1u);
        EXPECT_EQ(b.calls[0].Status, c.status) << b.dlg.LastLines(30);
        // The first call and six more.
        EXPECT_EQ(b.modem->Dialled().size(), 7u);
        if (c.status == 1) {
            test::ExpectDownloadedSet(b.dir / "IRI____2", b.source, 0x1F);
        } else {
            EXPECT_FALSE(FileExists(b.dir / "IRI____2.VX8"));
            EXPECT_EQ(b.reg.Stations[0].NextFileNo, 2);
        }
    }
}

TEST(CallRunReadout, ASilentLineWithoutHandshakeCancelsTheReadout) {
    struct Case {
        const char* legend;
        bool iridium;
    } cases[] = {{"standard modem", false}, {"satellite modem without handshake", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        std::optional<sim::IridiumOptions> link;
        if (c.iridium) {
            link.emplace();
            link->buffer = 1024;
        }
        Drop drop;
        drop.afterLines = CountCallLines(link).DropAt(0.5);
        Bench b(0, false, link, true, drop);
        b.settings.IriHsBufMax = 200;
        b.reg.Stations = {Station("STD_", 3)};
        b.run.Entries = {{"STD_"}};
        b.run.Retries = 1;
        b.run.Run();
        ASSERT_TRUE(b.modem->Dropped());
        ASSERT_EQ(b.calls.size(), 1u);
        EXPECT_EQ(b.calls[0].Status, 2) << b.dlg.LastLines(30);
        EXPECT_EQ(b.modem->Dialled().size(), 1u);
        EXPECT_FALSE(FileExists(b.dir / "STD____3.VX8"));
    }
}

TEST(FirstStartAt, TodayOrTomorrow) {
    const TDateTime day = *EncodeDateTime({2025, 1, 5, 0, 0, 0, 0});
    struct Case {
        const char* legend;
        double nowHours;
        int hour, minute;
        double expectedHours;
    } cases[] = {
        {"later today", 17.0, 18, 0, 18.0},
        {"passed: tomorrow", 18.5, 18, 0, 24 + 18.0},
        {"exactly now counts as passed", 18.0, 18, 0, 24 + 18.0},
        {"midnight", 23.99, 0, 0, 24.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        EXPECT_NEAR(FirstStartAt(day + c.nowHours / 24, c.hour, c.minute),
                    day + c.expectedHours / 24, 1e-9);
    }
}

}  // namespace
}  // namespace vx
