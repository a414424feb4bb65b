// Runs of the call list on the virtual clock: passes and retries, the
// daily rule, timed starts, and stations that cannot be reached.
#include "modem/CallRun.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>

#include "link/PipeTransport.h"
#include "link/PosixFactory.h"
#include "link/SimGlue.h"
#include "sim/ModemSim.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Makes a station without a phone number. Weekdays has Sunday as bit 0; the day-of-month mask has
// day 1 as bit 0, so 1u << 4 is day 5.
StationRecord Direct(const std::string& code, std::uint8_t weekdays = 0, std::uint32_t days = 0) {
    StationRecord s;
    s.Code = code;
    s.Weekdays = weekdays;
    s.MonthDays = days;
    return s;
}

// One call of the scripted Read: the file base it was given and the virtual time at which it came.
struct Read {
    std::string Base;
    Millis At;
};

// Serial lines are pipes to the simulated modem; TCP connections are real
// loopback sockets.
class PipesAndSockets final : public TransportFactory {
  public:
    explicit PipesAndSockets(PipeFactory& pipes) : pipes_(pipes) {}
    OpenResult OpenSerial(unsigned port) override { return pipes_.OpenSerial(port); }
    // Only TCP goes to real sockets, so a phone of the form host:port reaches loopback listeners,
    // while a plain number is dialled through the simulated modem on serial pipe 1.
    OpenResult ConnectTcp(const std::string& host, int port) override {
        return sockets_.ConnectTcp(host, port);
    }
    OpenResult OpenUdp(const std::string& host, int port) override {
        return pipes_.OpenUdp(host, port);
    }
    std::optional<std::vector<PortEntry>> ListPorts() override { return pipes_.ListPorts(); }

  private:
    PipeFactory& pipes_;
    PosixTransportFactory sockets_;
};

struct Bench {
    // The clock starts at `start` and the waiter runs on it, so the run's waits, retry countdowns
    // included, are measured in virtual time.
    explicit Bench(TDateTime start = VirtualClock::kDefaultStart) : clock(start), w(clock) {
        settings.FixBaud1 = false;
        settings.InitString1 = "";
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
        // Read takes the place of the readout. It takes the station code from the four characters
        // after the directory and its separator ("dir/B______7" gives "B___"), logs the call, and
        // returns the next scripted result for that code, or Ok once the script is used up.
        run.Read = [this](const std::string& base) {
            const std::string code = base.substr(dir.Path().size() + 1, 4);
            reads.push_back({base, w.Now()});
            auto& script = results[code];
            if (script.empty())
                return StationResult::Ok;
            const StationResult r = script.front();
            script.erase(script.begin());
            return r;
        };
        // Every status text is kept, so tests can look for one by its start with Shown.
        run.OnStatus = [this](std::string_view t) { status.emplace_back(t); };
    }
    // True if any status text begins with `prefix`; rfind from position 0 matches only at the
    // start.
    bool Shown(std::string_view prefix) const {
        for (const std::string& s : status)
            if (s.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    test::TempDir dir;
    VirtualClock clock;
    VirtualWaiter w;
    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    PipesAndSockets factory{pipes};
    InstrumentPort comm{factory, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock()};
    AppSettings settings;
    sim::ModemSim modem;
    test::SimGlue glue{w, *line, modem, 10};
    ModemControl control{comm, dlg, w, settings};
    StationRegister reg{dir.Path()};
    // Members are built in declaration order, so run comes after control, dlg, comm and reg, which
    // it is given.
    CallRun run{control, dlg, comm, w, w.WallClock(), reg, dir.Path()};
    // Scripted results per station code, taken from the front.
    std::map<std::string, std::vector<StationResult>> results;
    std::vector<Read> reads;
    std::vector<std::string> status;
};

TEST(CallRun, FailedStationsAreRetriedAfterTheInterval) {
    Bench b;
    b.reg.Stations = {Direct("A___"), Direct("B___")};
    b.reg.Stations[1].NextFileNo = 7;
    b.results["B___"] = {StationResult::Failed, StationResult::Failed};
    b.run.Entries = {{"A___"}, {"B___"}, {"GONE"}};
    b.run.Retries = 3;
    b.run.Kind = RunKind::Immediate;
    b.run.Run();

    // Four reads: A once, then B three times (Failed, Failed, then Ok once its script is empty).
    // GONE is never read, because the register lacks it.
    ASSERT_EQ(b.reads.size(), 4u);
    EXPECT_EQ(b.reads[0].Base, b.dir / "A______0");
    EXPECT_EQ(b.reads[1].Base, b.dir / "B______7");
    EXPECT_EQ(b.reads[3].Base, b.dir / "B______7");  // the number moves on only when read
    // Passes are 15 minutes apart, within 5 s either way, measured between B's reads.
    EXPECT_GE(b.reads[2].At - b.reads[1].At, 15 * 60000 - 5000);
    EXPECT_GE(b.reads[3].At - b.reads[2].At, 15 * 60000 - 5000);
    EXPECT_LE(b.reads[3].At - b.reads[2].At, 15 * 60000 + 5000);
    // Three passes use up Retries = 3; GONE still has status 2 after the last one.
    EXPECT_EQ(b.run.Passes(), 3);
    EXPECT_EQ(b.run.Entries[0].Status, 1);
    EXPECT_EQ(b.run.Entries[1].Status, 1);
    EXPECT_EQ(b.run.Entries[2].Status, 2);
    EXPECT_TRUE(b.Shown("Retry in 14 minutes "));

    // The register on disk has both stations' next numbers.
    StationRegister again(b.dir.Path());
    std::string message;
    ASSERT_TRUE(again.Load(message)) << message;
    // Each number moves on once per good read: A from 0 to 1, and B from 7 to 8 despite its two
    // failures.
    EXPECT_EQ(again.Stations[0].NextFileNo, 1);
    EXPECT_EQ(again.Stations[1].NextFileNo, 8);
}

// With Retries = 1 a failed station is read once, and no countdown status is shown.
TEST(CallRun, OneRetryMeansOnePassWithoutCountdown) {
    Bench b;
    b.reg.Stations = {Direct("A___")};
    b.results["A___"] = {StationResult::Failed};
    b.run.Entries = {{"A___"}};
    b.run.Retries = 1;
    b.run.Run();
    EXPECT_EQ(b.reads.size(), 1u);
    EXPECT_EQ(b.run.Passes(), 1);
    EXPECT_FALSE(b.Shown("Retry in"));
}

// A retry would read again and get Ok, since the script is then empty. Two reads in all shows that
// NoInstrument and InstrumentEmpty end the station at once.
TEST(CallRun, NoInstrumentAndEmptyAreFinal) {
    Bench b;
    b.reg.Stations = {Direct("N___"), Direct("E___")};
    b.results["N___"] = {StationResult::NoInstrument};
    b.results["E___"] = {StationResult::InstrumentEmpty};
    b.run.Entries = {{"N___"}, {"E___"}};
    b.run.Run();
    EXPECT_EQ(b.reads.size(), 2u);
    EXPECT_EQ(CallStatusWord(b.run.Entries[0].Status), "No inst");
    EXPECT_EQ(CallStatusWord(b.run.Entries[1].Status), "Empty");
}

TEST(CallRun, DailyRunOnASundayCallsByWeekdayOrDayOfMonth) {
    // Sunday 5 January 2025, 17:00; the readout at 18:00.
    Bench b(*EncodeDateTime({2025, 1, 5, 17, 0, 0, 0}));
    // On Sunday 5 January, SUN_ matches by weekday bit 0 and DAY5 by day 5. MON_ has Monday and
    // day 6, so it matches neither.
    b.reg.Stations = {Direct("SUN_", 1u << 0), Direct("DAY5", 0, 1u << 4),
                      Direct("MON_", 1u << 1, 1u << 5)};
    b.run.Entries = {{"SUN_"}, {"DAY5"}, {"MON_"}};
    b.run.Kind = RunKind::Daily;
    b.run.StartTime = *EncodeDateTime({2025, 1, 5, 18, 0, 0, 0});
    // Cancelling when the next day's time is announced keeps the run from waiting for Monday's
    // readout.
    b.run.OnStatus = [&](std::string_view t) {
        b.status.emplace_back(t);
        if (t.rfind("Next readout", 0) == 0)
            b.run.Cancel();
    };
    b.run.Run();
    ASSERT_EQ(b.reads.size(), 2u);
    EXPECT_EQ(b.reads[0].Base, b.dir / "SUN____0");
    EXPECT_EQ(b.reads[1].Base, b.dir / "DAY5___0");
    // At counts milliseconds of virtual time from the 17:00 start, so 3600000 is 18:00.
    EXPECT_GE(b.reads[0].At, 3600000);  // not before 18:00
    EXPECT_TRUE(b.Shown("Next readout 2025.01.06 18:00"));
}

TEST(CallRun, TimedRunWaitsForItsTime) {
    Bench b;
    b.reg.Stations = {Direct("A___")};
    b.run.Entries = {{"A___"}};
    b.run.Kind = RunKind::Timed;
    // Two hours (2/24 of a day) after the clock's start; the read must come between 2 h and 2 h
    // plus 5 s.
    b.run.StartTime = VirtualClock::kDefaultStart + 2.0 / 24;
    b.run.Run();
    ASSERT_EQ(b.reads.size(), 1u);
    EXPECT_GE(b.reads[0].At, 2 * 3600000);
    EXPECT_LE(b.reads[0].At, 2 * 3600000 + 5000);
}

// A station with a phone number is dialled through the simulated modem. With no far end the call
// fails before any read, so the file number stays 0.
TEST(CallRun, UnreachableModemStationFails) {
    Bench b;
    StationRecord s = Direct("TEL_");
    s.Phone = "5551234";
    b.reg.Stations = {s};
    b.run.Entries = {{"TEL_"}};
    b.run.Retries = 1;
    b.run.Run();
    EXPECT_TRUE(b.reads.empty());
    EXPECT_EQ(b.run.Entries[0].Status, 2);
    EXPECT_EQ(b.modem.Dialled(), std::vector<std::string>{"5551234"});
    EXPECT_EQ(b.reg.Stations[0].NextFileNo, 0);
}

// A loopback socket, closed when it goes.
struct Socket {
    int Fd = socket(AF_INET, SOCK_STREAM, 0);
    ~Socket() { close(Fd); }
    // Bound to a free loopback port; its number.
    int Bind() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        getsockname(Fd, reinterpret_cast<sockaddr*>(&a), &len);
        return ntohs(a.sin_port);
    }
    void Connect(int port, bool wait) {
        // Without waiting the socket is non-blocking, so connect returns at once while the
        // connection may still be pending; its result is not checked.
        if (!wait)
            fcntl(Fd, F_SETFL, O_NONBLOCK);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        connect(Fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
};

TEST(CallRunLoopback, EveryFailSaysWhyAndOnlyACompletedConnectCounts) {
    // Nothing listens: the connect is refused at once.
    Socket closed;
    const int refusing = closed.Bind();
    // A listener whose queue is full: the connect stays pending.
    Socket full, queued, waiting;
    // With a backlog of 0, queued's blocking connect fills the listener's queue, so waiting's
    // connect and the run's own connect stay pending.
    const int pending = full.Bind();
    ASSERT_EQ(listen(full.Fd, 0), 0);
    queued.Connect(pending, true);
    waiting.Connect(pending, false);
    // A listener that never accepts: the connect completes, nobody answers.
    Socket mute;
    // mute listens but never accepts: the connect completes, Read is called, and its scripted
    // Failed gives the reason.
    const int silent = mute.Bind();
    ASSERT_EQ(listen(mute.Fd, 4), 0);

    const std::string where = "127.0.0.1:";
    struct Case {
        std::string legend, phone;
        bool read;         // connected, so the readout was tried
        std::string says;  // the reason, or its beginning
        bool whole;        // the reason is exactly `says`
    } cases[] = {
        {"modem without a far end", "5551234", false, "NO CARRIER", true},
        {"connect pending", where + std::to_string(pending), false,
         "no answer from " + where + std::to_string(pending) + " in 11 s", true},
        {"connect refused", where + std::to_string(refusing), false,
         where + std::to_string(refusing), false},
        {"connected, silent", where + std::to_string(silent), true,
         "no answer from " + where + std::to_string(silent) + " in ", false},
    };
    // Each case gets a fresh bench and a single pass. The status word must be "Fail" whatever the
    // cause, and the reason is matched whole or by its start, as `whole` says.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Bench b;
        StationRecord s = Direct("NET_");
        s.Phone = c.phone;
        b.reg.Stations = {s};
        b.results["NET_"] = {StationResult::Failed};
        b.run.Entries = {{"NET_"}};
        b.run.Retries = 1;
        b.run.Run();
        EXPECT_EQ(b.reads.size(), c.read ? 1u : 0u);
        EXPECT_EQ(CallStatusWord(b.run.Entries[0].Status), "Fail");
        const std::string& reason = b.run.Entries[0].Reason;
        if (c.whole)
            EXPECT_EQ(reason, c.says);
        else
            EXPECT_EQ(reason.rfind(c.says, 0), 0u) << reason;
    }
    // A station the register does not hold.
    Bench b;
    // An entry missing from the register fails with a reason that names its code.
    b.run.Entries = {{"GONE"}};
    b.run.Retries = 1;
    b.run.Run();
    EXPECT_EQ(b.run.Entries[0].Reason, "no station GONE in the register");
}

// Cancel from inside the "Retry in" status ends the countdown: less than a minute of virtual time
// passes and there is no second read.
TEST(CallRun, CancelEndsTheCountdown) {
    Bench b;
    b.reg.Stations = {Direct("A___")};
    b.results["A___"] = {StationResult::Failed};
    b.run.Entries = {{"A___"}};
    b.run.OnStatus = [&](std::string_view t) {
        if (t.rfind("Retry in", 0) == 0)
            b.run.Cancel();
    };
    const Millis t0 = b.w.Now();
    b.run.Run();
    EXPECT_EQ(b.reads.size(), 1u);
    EXPECT_LT(b.w.Now() - t0, 60000);
}

}  // namespace
}  // namespace vx
