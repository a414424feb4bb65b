// The instrument dialogue in virtual time, against in-memory lines and the
// instrument and LX560 simulators.
#include "link/Dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "SimGlue.h"
#include "link/Capture.h"
#include "link/PipeTransport.h"
#include "sim/InstrumentSim.h"
#include "sim/Lx560Sim.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"

namespace vx {
namespace {

sim::InstrumentMemory Casts(int casts, int records) {
    sim::SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    return sim::MemoryFromSample(sim::SynthesizeCasts(spec));
}

std::vector<std::string> Without(std::vector<std::string> lines, const std::string& prefix) {
    std::erase_if(lines, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    return lines;
}

std::vector<std::string> Repeated(const std::string& line, int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A port on an in-memory line, the dialogue with its pump running, and
// whatever sits at the far end.
struct Bench {
    Bench() {
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
    }

    // An instrument at the end of the line.
    sim::InstrumentSim& Instrument(sim::InstrumentOptions options = {},
                                   sim::InstrumentMemory memory = Casts(1, 5)) {
        instrument.emplace(std::move(memory), options);
        glue = std::make_unique<test::SimGlue>(w, *line, *instrument);
        return *instrument;
    }
    // An LX560 in front of the instrument(s).
    sim::Lx560Sim& Converter(sim::LinePeer* a, sim::LinePeer* b = nullptr,
                             sim::Lx560Options options = {}) {
        unit.emplace(a, b, options);
        glue = std::make_unique<test::SimGlue>(w, *line, *unit);
        return *unit;
    }
    // Forgets what was written so far.
    void Reglue(sim::LinePeer& peer) { glue = std::make_unique<test::SimGlue>(w, *line, peer); }
    // Lets the instrument reach its start-up prompt ("I", then "N").
    void BringToCountdown() {
        comm.Write("I");
        w.Sleep(500);
        comm.Write("N");
        w.Sleep(500);
        ASSERT_EQ(instrument->CurrentState(), sim::InstrumentSim::State::Countdown);
    }
    // The start-up prompt, then the menu ("M").
    void BringToMenu() {
        BringToCountdown();
        comm.Write("M");
        w.Sleep(1000);
        ASSERT_EQ(instrument->CurrentState(), sim::InstrumentSim::State::Menu);
    }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    test::RecordingTrace trace;
    InstrumentPort comm{pipes, w, w.WallClock()};
    std::optional<sim::InstrumentSim> instrument, second;
    std::optional<sim::Lx560Sim> unit;
    std::unique_ptr<test::SimGlue> glue;
    InstrumentDialogue dlg{comm, w, w.WallClock(), &trace};
};

class Dialogue : public ::testing::Test, public Bench {};

// A far end that answers single characters from a table and notes when it
// got each one (it looks every millisecond, so 1 ms after the write).
class ScriptedPeer {
  public:
    ScriptedPeer(Waiter& w, PipeLine& line, std::map<char, std::string> replies)
        : w_(w), line_(line), replies_(std::move(replies)) {
        ticker_ = w_.AddTicker(1, [this] {
            for (const char c : line_.TakeWritten()) {
                seen_.emplace_back(w_.Now(), c);
                if (const auto it = replies_.find(c); it != replies_.end())
                    line_.Send(it->second);
            }
        });
    }
    ~ScriptedPeer() { w_.RemoveTicker(ticker_); }
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // When the character was last written.
    Millis SentAt(char c) const {
        for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
            if (it->second == c)
                return it->first - 1;
        return -1;
    }
    std::string Seen() const {
        std::string out;
        for (const auto& s : seen_)
            out += s.second;
        return out;
    }

  private:
    Waiter& w_;
    PipeLine& line_;
    std::map<char, std::string> replies_;
    std::vector<std::pair<Millis, char>> seen_;
    Waiter::TickerId ticker_ = 0;
};

TEST(DialogueText, CharactersTwoToFiveAndDataLines) {
    struct Case {
        const char* line;
        std::optional<long> number;
        bool data;
        const char* legend;
    };
    const Case cases[] = {
        {"N00012 T  10.000", 1, true, "five-digit numbers: only the first four count"},
        {"N0012", 12, true, "a four-digit number"},
        {"N1 2 T 1", std::nullopt, false, "a blank inside the four characters"},
        {"N  12 T 1", 12, true, "leading blanks"},
        {"N12", 12, true, "a short line"},
        {"N-001", -1, false, "a sign is read, a negative number is no data line"},
        {"N+001", 1, true, "a plus sign"},
        {"N", std::nullopt, false, "nothing after the letter"},
        {"N  -", std::nullopt, false, "a sign alone"},
        {"Nabc", std::nullopt, false, "letters"},
        {"X0001", 1, false, "a number, but not after N"},
        {" N0001", std::nullopt, false, "the line is not trimmed here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        EXPECT_EQ(dialogue::NumberAt2To5(c.line), c.number);
        EXPECT_EQ(dialogue::IsDataLine(c.line), c.data);
    }
    EXPECT_EQ(dialogue::Trim(std::string("\0\t Menu: \r\n", 10)), "Menu:");
}

// --- the pump and the terminal ---------------------------------------------------

TEST_F(Dialogue, PumpSplitsTheStreamIntoTerminalLines) {
    struct Case {
        std::string bytes;
        std::vector<std::string> terminal;
        int lines;
        const char* legend;
    };
    const Case cases[] = {
        {"AB\bC\r", {"AC", ""}, 1, "BS deletes the last character"},
        {"\b\b\bX\r", {"X", ""}, 1, "BS on an empty line does nothing"},
        {"A\nB\r\n", {"AB", ""}, 1, "LF is ignored"},
        {"\r\r", {"", "", ""}, 2, "empty lines count"},
        {std::string("\0\0A\0\r", 5), {"A", ""}, 1, "NUL bytes are dropped by the port"},
        {"x\x01y\r", {"x\x01y", ""}, 1, "control characters stay in the received line"},
        {"Menu:", {"Menu:"}, 0, "a prompt without CR is the line being received"},
        {"\xff\xfe\x80\r", {"\xff\xfe\x80", ""}, 1, "bytes above 127 pass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        InstrumentDialogue d(comm, w, w.WallClock());
        line->Send(c.bytes);
        d.ReceivePump();
        EXPECT_EQ(std::vector<std::string>(d.Terminal().begin(), d.Terminal().end()), c.terminal);
        EXPECT_EQ(d.ReceivedLines(), c.lines);
    }
}

TEST_F(Dialogue, GarbageAndNulRunsNeitherCrashNorLoseTheLinesAround) {
    std::string noise;
    unsigned r = 7;
    for (int i = 0; i < 200000; ++i) {
        r = r * 1103515245u + 12345u;
        const char c = static_cast<char>((r >> 16) & 0xFF);
        noise += c == '\r' ? 'x' : c;
    }
    line->Send("before\r" + noise + std::string(5000, '\0') + "\rafter\r");
    w.Sleep(100);
    EXPECT_EQ(dlg.ReceivedLines(), 3);
    EXPECT_EQ(dlg.LastLines(1), "");
    EXPECT_EQ(dlg.Terminal().back(), "");
    EXPECT_EQ(dlg.LastLines(2), "after");
    const auto& t = dlg.Terminal();
    EXPECT_NE(std::find(t.begin(), t.end(), "before"), t.end());
    for (const std::string& l : t)
        EXPECT_LE(l.size(), InstrumentDialogue::kMaxLineLength);
}

TEST_F(Dialogue, AMegabyteWithoutLineEndIsCutAndTraced) {
    line->Send(std::string(1 << 20, 'x'));
    w.Sleep(100);
    EXPECT_EQ(dlg.Terminal().back().size(), InstrumentDialogue::kMaxLineLength);
    EXPECT_EQ(dlg.ReceivedLines(), 0);
    line->Send(std::string(1 << 20, 'y') + "\rOK\r");
    w.Sleep(100);
    const auto cut = std::count_if(trace.lines.begin(), trace.lines.end(), [](const auto& l) {
        return l.find("line longer than 65536 characters cut") != std::string::npos;
    });
    EXPECT_EQ(cut, 1) << "one trace line per cut line";
    EXPECT_EQ(dlg.ReceivedLines(), 2);
    ASSERT_GE(dlg.Terminal().size(), 3u);
    const std::string& longLine = dlg.Terminal()[dlg.Terminal().size() - 3];
    EXPECT_EQ(longLine, std::string(InstrumentDialogue::kMaxLineLength, 'x'))
        << "the start of the line is kept";
    EXPECT_EQ(dlg.LastLines(2), "OK");
}

TEST_F(Dialogue, TerminalKeepsTheNewestLinesOfItsWindow) {
    struct Case {
        bool fast;
        std::size_t keeps;
    };
    for (const Case c : {Case{false, 100}, Case{true, 900}}) {
        InstrumentDialogue d(comm, w, w.WallClock());
        d.SetFastPC(c.fast);
        std::string text;
        for (int i = 1; i <= 1000; ++i)
            text += "L" + std::to_string(i) + "\r\n";
        line->Send(text);
        d.ReceivePump();
        ASSERT_EQ(d.Terminal().size(), c.keeps);
        EXPECT_EQ(d.Terminal()[0], "L" + std::to_string(1000 - c.keeps + 2));
        EXPECT_EQ(d.LastLines(2), "L1000");
        EXPECT_EQ(d.ReceivedLines(), 1000);
    }
}

TEST_F(Dialogue, LastLinesJoinsTrimsAndTakesProgramLines) {
    line->Send("  one \r\ttwo\r\nthr");
    w.Sleep(100);
    dlg.AddLine("Initialising modem. Please wait.");
    EXPECT_EQ(dlg.LastLines(1), "thr");
    EXPECT_EQ(dlg.LastLines(2), "Initialising modem. Please wait.\r\nthr");
    EXPECT_EQ(dlg.LastLines(3), "two\r\nInitialising modem. Please wait.\r\nthr");
    EXPECT_EQ(dlg.LastLines(0), "");
    EXPECT_EQ(dlg.LastLines(1000), "one \r\n\ttwo\r\nInitialising modem. Please wait.\r\nthr");
}

TEST_F(Dialogue, ReceivedLineCounterWrapsToZero) {
    dlg.SetReceivedLines(std::numeric_limits<std::int32_t>::max() - 1);
    line->Send("a\rb\rc\r");
    w.Sleep(100);
    EXPECT_EQ(dlg.ReceivedLines(), 1) << "max - 1 -> max -> 0 -> 1";
    EXPECT_DOUBLE_EQ(dlg.LastLineTime(), w.WallClock().Now());
}

TEST_F(Dialogue, ModemResultLinesSetTheirFlags) {
    struct Case {
        const char* line;
        bool ok, failed, connected;
    };
    const Case cases[] = {
        {"OK", true, false, false},         {"OK ", false, false, false},
        {"ERROR", false, true, false},      {"BUSY", false, true, false},
        {"NO ANSWER", false, true, false},  {"NO DIAL TONE", false, true, false},
        {"NO CARRIER", false, true, false}, {"NO CARRIERS", false, false, false},
        {"CONNECT", false, false, true},    {"CONNECT 9600/ARQ", false, false, true},
        {"CONNEC", false, false, false},    {"ok", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InstrumentDialogue d(comm, w, w.WallClock());
        int failures = 0;
        d.Hooks.ModemFailure = [&] { ++failures; };
        line->Send(std::string("\r\n") + c.line + "\r\n");
        d.ReceivePump();
        EXPECT_EQ(d.ModemFlags().Ok, c.ok);
        EXPECT_EQ(d.ModemFlags().Failed, c.failed);
        EXPECT_EQ(d.ModemFlags().Connected, c.connected);
        EXPECT_EQ(failures, c.failed ? 1 : 0);
    }
}

TEST_F(Dialogue, DownloadOwnsTheCharactersAndTheTerminalFollowsItsMode) {
    struct Sink : CharacterSink {
        void Chars(std::string_view t) override { got += t; }
        bool Busy() const override { return busy; }
        bool Live() const override { return live; }
        bool Silent() const override { return silent; }
        std::string got;
        bool busy = false, live = false, silent = true;
    } sink;
    std::vector<std::string> handed;
    dlg.Hooks.Line = [&](const std::string& l) { handed.push_back(l); };
    dlg.SetDownload(&sink);

    sink.busy = true;
    line->Send("N00001\r\n");
    w.Sleep(100);
    EXPECT_EQ(sink.got, "") << "a busy download holds reception back";
    EXPECT_EQ(comm.InCount(), 8u);

    sink.busy = false;
    line->Send("N00002\r\n");
    w.Sleep(100);
    EXPECT_EQ(sink.got, "N00001\r\nN00002\r\n");
    EXPECT_EQ(dlg.ReceivedLines(), 2);
    EXPECT_EQ(dlg.Terminal().back(), "N00002") << "a silent download shows only the last line";
    EXPECT_TRUE(handed.empty());

    sink.live = true;
    sink.silent = false;
    line->Send("N00003\r\n");
    w.Sleep(100);
    EXPECT_EQ(handed, std::vector<std::string>{"N00003"}) << "live mode completes lines";
    EXPECT_EQ(dlg.LastLines(1), "");
}

TEST_F(Dialogue, CalculatedValuesAndPrinterEchoFollowEachLine) {
    std::string printed;
    dlg.PrinterEcho = true;
    dlg.Hooks.Printer = [&](std::string_view t) { printed += t; };
    dlg.Hooks.CalculatedLine = [](const std::string& l) -> std::optional<std::string> {
        if (l.rfind("N", 0) == 0)
            return "Dens 1027.1";
        return std::nullopt;
    };
    line->Send("N00001 T 3.2\r\nMenu:\r\n");
    w.Sleep(100);
    ASSERT_GE(dlg.Terminal().size(), 4u);
    const std::vector<std::string> tail(dlg.Terminal().end() - 4, dlg.Terminal().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"N00001 T 3.2", "       Dens 1027.1", "Menu:", ""}));
    EXPECT_EQ(printed, "N00001 T 3.2\r\n          Menu:\r\n          ");
}

TEST_F(Dialogue, PasteGoesOutTenCharactersATickStoppingAfterCr) {
    dlg.StopPump();
    const std::string text = "ABCDE\rFGHIJKLMNOPQRSTUVWX";
    ASSERT_EQ(text.size(), 25u);
    dlg.Paste(text);
    std::vector<std::string> ticks;
    for (int i = 0; i < 4; ++i) {
        dlg.ReceivePump();
        ticks.push_back(line->TakeWritten());
    }
    EXPECT_EQ(ticks, (std::vector<std::string>{"ABCDE\r", "FGHIJKLMNO", "PQRSTUVWX", ""}));
    EXPECT_EQ(dlg.PasteQueued(), 0u);
}

TEST_F(Dialogue, PasteWaitsForAClosedPort) {
    dlg.StopPump();
    comm.Close();
    dlg.Paste("AB");
    dlg.ReceivePump();
    EXPECT_EQ(dlg.PasteQueued(), 2u) << "kept until the port opens";
    EXPECT_EQ(dlg.InstLamp(), Lamp::Red);
    comm.Open();
    dlg.ReceivePump();
    EXPECT_EQ(line->TakeWritten(), "AB");
}

TEST_F(Dialogue, TypedKeysGoOutUpperCased) {
    std::string keys;
    dlg.Hooks.Key = [&](char c) { keys += c; };
    for (const char c : std::string("sf\r"))
        dlg.KeyTyped(c);
    EXPECT_EQ(line->TakeWritten(), "SF\r");
    EXPECT_EQ(keys, "SF\r");
}

// A serial port nothing has opened yet (no download, no wake) is opened by
// the first key, and the lamp says so at once.
TEST_F(Dialogue, AKeyOpensAClosedSerialPort) {
    dlg.StopPump();
    comm.Close();
    dlg.ReceivePump();
    ASSERT_EQ(dlg.InstLamp(), Lamp::Red);
    ASSERT_FALSE(comm.AutoReopen()) << "the pump alone would leave it closed";
    dlg.KeyTyped('i');
    EXPECT_TRUE(comm.IsOpen());
    EXPECT_EQ(dlg.InstLamp(), Lamp::Green);
    EXPECT_EQ(line->TakeWritten(), "I");

    // A port that cannot be opened takes nothing and stays red.
    comm.Close();
    line->SetPresent(false);
    dlg.KeyTyped('i');
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(dlg.InstLamp(), Lamp::Red);
    EXPECT_EQ(line->TakeWritten(), "");
}

TEST_F(Dialogue, LampAndReopenFollowThePort) {
    EXPECT_EQ(dlg.InstLamp(), Lamp::Red) << "before the first tick";
    w.Sleep(100);
    EXPECT_EQ(dlg.InstLamp(), Lamp::Green);
    line->SetPresent(false);
    w.Sleep(100);
    EXPECT_EQ(dlg.InstLamp(), Lamp::Red);
    line->SetPresent(true);
    w.Sleep(100);
    EXPECT_TRUE(comm.IsOpen()) << "reopened while AutoReopen holds";
    w.Sleep(100);
    EXPECT_EQ(dlg.InstLamp(), Lamp::Green);
    comm.Close();
    w.Sleep(300);
    EXPECT_FALSE(comm.IsOpen()) << "a port closed on purpose stays closed";
}

// --- waiting ---------------------------------------------------------------------

TEST_F(Dialogue, WaitLineEndsAtTheFirstLineOrExactlyAtItsLimit) {
    const Millis t0 = w.Now();
    const auto quiet = dlg.WaitLine(3000);
    EXPECT_TRUE(quiet.TimedOut);
    EXPECT_EQ(w.Now() - t0, 3000);

    w.AddTimer(w.Now() + 250, [this] { line->Send("first\r\nsecond\r\n"); });
    const Millis t1 = w.Now();
    const auto got = dlg.WaitLine(3000);
    EXPECT_FALSE(got.TimedOut);
    EXPECT_EQ(got.Lines, "second");
    EXPECT_LE(w.Now() - t1, 250 + InstrumentDialogue::kPumpPeriod) << "seen at the next tick";

    dlg.Abort();
    const Millis t2 = w.Now();
    EXPECT_TRUE(dlg.WaitLine(3000).TimedOut);
    EXPECT_EQ(w.Now(), t2) << "an aborted wait ends at once";
}

TEST_F(Dialogue, SendAndWaitSendsAfter200MsAndMatchesTheLastLine) {
    struct Case {
        std::string reply;  // sent 50 ms after the text arrives; empty: none
        std::string expected;
        bool ok;
        const char* legend;
    };
    const Case cases[] = {
        {"\r\nMenu:", "Menu:", true, "the prompt being received"},
        {"\r\nMenu:\r\n", "Menu:", true, "the last lines (2), trimmed"},
        {"\r\nMenu: \r\n", "Menu:", true, "blanks around do not count"},
        {"\r\nMenu:X\r\n", "Menu:", false, "equality, not containment"},
        {"\r\nanything\r\n", "", true, "no expectation takes any line"},
        {"", "Menu:", false, "silence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        w.Sleep(1000);
        line->TakeWritten();
        Millis sentAt = -1;
        const Millis t0 = w.Now();
        const auto watch = w.AddTicker(1, [&] {
            if (sentAt < 0 && !line->TakeWritten().empty()) {
                sentAt = w.Now();
                if (!c.reply.empty())
                    w.AddTimer(w.Now() + 50, [&] { line->Send(c.reply); });
            }
        });
        EXPECT_EQ(dlg.SendAndWait(" ", c.expected), c.ok);
        w.RemoveTicker(watch);
        // The peer looks every millisecond: it sees the text 1 ms after it went out.
        EXPECT_EQ(sentAt - t0, 201);
        if (!c.ok) {
            EXPECT_EQ(w.Now() - t0, 2200) << "200 ms before, 2 s after";
        }
    }
}

// --- the wake --------------------------------------------------------------------

TEST(DialogueWake, TriesAtMostOneMoreThanItsAttemptsAndLogsEveryStep) {
    struct Case {
        int silentWakes;
        bool woken;
        int attempts;
        const char* legend;
    };
    const Case cases[] = {
        {19, true, 20, "answers the 20th I"},
        {20, false, 21, "answers the 21st, which is beyond the limit"},
        {1000, false, 21, "never answers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Bench b;
        sim::InstrumentOptions o;
        o.faults.silentWakes = c.silentWakes;
        b.Instrument(o);
        EXPECT_EQ(b.dlg.Wake(20, WakeMode::StayInMenu), c.woken);
        const std::vector<std::string> wakes =
            Concat(Repeated("Send I", c.attempts),
                   {"Number of wake attempts:" + std::to_string(c.attempts)});
        if (c.woken) {
            EXPECT_EQ(Without(b.trace.lines, "WaitForMenu: "),
                      Concat(wakes, {"If no command, detected", "Menu end detected"}));
            EXPECT_NE(Without(b.trace.lines, "WaitForMenu: ").size(), b.trace.lines.size());
            EXPECT_EQ(b.glue->AllWritten(), std::string(20, 'I') + "NS");
            EXPECT_EQ(b.instrument->CurrentState(), sim::InstrumentSim::State::Menu);
        } else {
            EXPECT_EQ(b.trace.lines, Concat(wakes, {"Number of wake attempts exceeded"}));
            EXPECT_EQ(b.glue->AllWritten(), std::string(21, 'I'));
            EXPECT_EQ(b.w.Now(), 21 * 290) << "one 290 ms wait per attempt";
        }
    }
}

TEST(DialogueWake, AnswersTheStartUpPromptsByMode) {
    using St = sim::InstrumentSim::State;
    struct Case {
        sim::StartStyle style;
        WakeMode mode;
        std::string written;
        St state;
        const char* logged;
    };
    const Case cases[] = {
        {sim::StartStyle::PressM, WakeMode::StartMeasuring, "INSI", St::Logging,
         "Press <M> for detected"},
        {sim::StartStyle::PressM, WakeMode::StayInMenu, "INSM", St::Menu, "Press <M> for detected"},
        {sim::StartStyle::SensorWarmUp, WakeMode::StartMeasuring, "INSI", St::Logging,
         "Wait 10sec for sensor detected"},
        {sim::StartStyle::SensorWarmUp, WakeMode::StayInMenu, "INSM", St::Menu,
         "Wait 10sec for sensor detected"},
        {sim::StartStyle::WaitForMenu, WakeMode::StayInMenu, "INS", St::Menu, "Menu end detected"},
        {sim::StartStyle::Menu, WakeMode::StartMeasuring, "INS", St::Menu, "Menu end detected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged +
                     std::string(c.mode == WakeMode::StayInMenu ? ", mode 1" : ", mode 0"));
        Bench b;
        sim::InstrumentOptions o;
        o.style = c.style;
        b.Instrument(o);
        EXPECT_TRUE(b.dlg.Wake(20, c.mode));
        b.w.Sleep(500);
        EXPECT_EQ(b.glue->AllWritten(), c.written);
        EXPECT_EQ(b.instrument->CurrentState(), c.state);
        const auto& log = b.trace.lines;
        EXPECT_NE(std::find(log.begin(), log.end(), c.logged), log.end());
    }
}

TEST_F(Dialogue, WakeAtAFreshStartUpPromptSendsNoI) {
    Instrument();
    BringToCountdown();
    Reglue(*instrument);
    trace.lines.clear();
    EXPECT_TRUE(dlg.Wake(20, WakeMode::StayInMenu));
    EXPECT_EQ(glue->AllWritten(), "S");
    EXPECT_EQ(Without(trace.lines, "WaitForMenu: "),
              (std::vector<std::string>{
                  "Ikke send IIII dersom InstrumentStartMenuEnd allerede er mottatt",
                  "If no command, detected", "Menu end detected"}));
}

TEST(DialogueWake, AStartUpPromptOlderThan15SecondsIsWokenAgain) {
    struct Case {
        Millis age;
        bool sendsI;
    };
    for (const Case c : {Case{14999, false}, Case{15000, true}}) {
        SCOPED_TRACE(c.age);
        Bench b;
        b.line->Send("If no command, measurement will start in 10 sec.\r\n");
        b.w.Sleep(100);
        b.w.Sleep(b.dlg.LastLineAt() + c.age - b.w.Now());
        ASSERT_EQ(b.w.Now() - b.dlg.LastLineAt(), c.age);
        b.dlg.Wake(0, WakeMode::StayInMenu);
        EXPECT_EQ(b.line->TakeWritten().rfind("I", 0) == 0, c.sendsI);
    }
}

TEST(DialogueWake, MenuTimeoutTellsASilentEndFromLinesStillArriving) {
    struct Case {
        bool chatty;  // after "S" a line every second, none of them a menu
        bool result;
        Millis after;  // from "S" to the end of the wake
    };
    for (const Case c : {Case{false, true, 3000}, Case{true, false, 15000}}) {
        SCOPED_TRACE(c.chatty ? "chatty" : "silent");
        Bench b;
        std::optional<Waiter::TickerId> talker;
        ScriptedPeer peer(b.w, *b.line,
                          {{'I', "\r\nVX800\r\nChange: Y/N\r\n"},
                           {'N', "If no command, measurement will start in 10 sec.\r\n"}});
        if (c.chatty)
            b.w.AddTimer(0, [&] {
                talker = b.w.AddTicker(1000, [&] {
                    if (peer.SentAt('S') >= 0)
                        b.line->Send("Sensor warm-up\r\n");
                });
            });
        EXPECT_EQ(b.dlg.Wake(20, WakeMode::StayInMenu), c.result);
        EXPECT_EQ(peer.Seen(), "INS");
        EXPECT_EQ(b.w.Now() - peer.SentAt('S'), c.after);
        EXPECT_EQ(Without(b.trace.lines, "WaitForMenu: "),
                  (std::vector<std::string>{"Send I", "Number of wake attempts:1",
                                            "If no command, detected", "Menu Timeout"}));
        if (talker)
            b.w.RemoveTicker(*talker);
    }
}

TEST_F(Dialogue, DataLinesDuringTheWakeLoopAreNoAnswer) {
    // A logging instrument whose line does not hear us: its data lines go on.
    int n = 0;
    const auto logger = w.AddTicker(200, [&] {
        line->Send("N" + std::to_string(10000 + ++n).substr(1) + " T  10.000 P  12.000\r\n");
    });
    EXPECT_FALSE(dlg.Wake(3, WakeMode::StayInMenu));
    w.RemoveTicker(logger);
    EXPECT_GT(n, 4);
    EXPECT_EQ(Without(trace.lines, "Send I"),
              (std::vector<std::string>{"Number of wake attempts:4",
                                        "Number of wake attempts exceeded"}));
}

TEST_F(Dialogue, WakeThatIsAbortedSaysSo) {
    sim::InstrumentOptions o;
    o.faults.silentWakes = 1000;
    Instrument(o);
    w.AddTimer(1000, [this] { dlg.Abort(); });
    EXPECT_FALSE(dlg.Wake(20, WakeMode::StayInMenu));
    EXPECT_EQ(w.Now(), 1000) << "the wait ends with the abort";
    EXPECT_EQ(
        Without(trace.lines, "Send I"),
        (std::vector<std::string>{"Number of wake attempts:4", "Closing or AbortInstSerial"}));
}

TEST_F(Dialogue, WakeOfALoggingInstrumentComesBackToTheMenu) {
    Instrument();
    BringToCountdown();
    w.Sleep(13000);
    ASSERT_EQ(instrument->CurrentState(), sim::InstrumentSim::State::Logging);
    EXPECT_TRUE(dlg.Wake(20, WakeMode::StayInMenu));
    EXPECT_EQ(instrument->CurrentState(), sim::InstrumentSim::State::Menu);
}

// --- readout from the menu -------------------------------------------------------

TEST(DialogueReadout, ReachesTheMenuRunsTheDownloadAndStops) {
    using St = sim::InstrumentSim::State;
    struct Case {
        bool startInMenu;
        DownloadResult download;
        bool read;
        std::string written;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {false, DownloadResult::Ok, true, " INSH", {}},
        {true, DownloadResult::Ok, true, " H", {}},
        {true, DownloadResult::Failed, false, " \x1bH", {"warning:Could not read instrument"}},
        {true, DownloadResult::Aborted, false, " \x1bH", {"warning:Readout aborted"}},
        {true, DownloadResult::NoData, false, " H", {"warning:Could not read instrument"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        Bench b;
        b.Instrument();
        if (c.startInMenu) {
            b.BringToMenu();
            b.Reglue(*b.instrument);
        }
        test::RecordingPrompter prompter;
        b.dlg.SetPrompter(&prompter);
        std::optional<St> stateAtDownload;
        std::string name;
        b.dlg.Hooks.RunDownload = [&](const std::string& file) {
            stateAtDownload = b.instrument->CurrentState();
            name = file;
            return c.download;
        };
        EXPECT_EQ(b.dlg.ReadInstrument("REF01"), c.read);
        b.w.Sleep(500);
        EXPECT_EQ(stateAtDownload, St::Menu);
        EXPECT_EQ(name, "REF01");
        EXPECT_EQ(b.glue->AllWritten(), c.written);
        EXPECT_EQ(b.instrument->CurrentState(), St::Passive);
        EXPECT_EQ(prompter.said, c.said);
    }
}

// --- the call routines -----------------------------------------------------------

TEST_F(Dialogue, StopInstrumentSendsHThenGThenHToASilentInstrument) {
    std::ostringstream captured;
    CaptureWriter capture(captured, w, w.WallClock());
    comm.SetCapture(&capture);
    dlg.StopInstrument();
    EXPECT_EQ(w.Now(), 10000 + 3 * 5000);
    comm.SetCapture(nullptr);
    const CaptureParse parsed = ParseCapture(captured.str());
    ASSERT_TRUE(parsed.Ok()) << parsed.Error;
    std::vector<std::pair<Millis, std::string>> writes;
    for (const CaptureChunk& chunk : parsed.Chunks)
        if (chunk.Dir == CaptureDir::Write)
            writes.emplace_back(chunk.Time, chunk.Bytes);
    EXPECT_EQ(writes, (std::vector<std::pair<Millis, std::string>>{
                          {10000, "H"}, {15000, "G"}, {20000, "H"}}));
}

TEST(DialogueCall, StopInstrumentBringsTheInstrumentToPassiveMode) {
    using St = sim::InstrumentSim::State;
    struct Case {
        bool logging;
        std::string writtenStart;
    };
    for (const Case& c : {Case{false, "H"}, Case{true, "IGIGIG"}}) {
        SCOPED_TRACE(c.writtenStart);
        Bench b;
        b.Instrument();
        if (c.logging) {
            b.BringToCountdown();
            b.w.Sleep(12000);
            ASSERT_EQ(b.instrument->CurrentState(), St::Logging);
        } else {
            b.BringToMenu();
        }
        b.Reglue(*b.instrument);
        std::vector<std::string> statuses;
        b.dlg.Hooks.Status = [&](std::string_view s) { statuses.emplace_back(s); };
        b.dlg.StopInstrument();
        EXPECT_EQ(b.instrument->CurrentState(), St::Passive);
        EXPECT_EQ(b.glue->AllWritten().rfind(c.writtenStart, 0), 0u) << b.glue->AllWritten();
        EXPECT_EQ(statuses, std::vector<std::string>{"Stopping instrument"});
    }
}

TEST_F(Dialogue, StopInstrumentEndsEvenWhenTheLoggingNeverStops) {
    // Deaf to every command, it goes on logging: each phase ends at its limit.
    int n = 0;
    w.AddTicker(1000,
                [&] { line->Send("N" + std::to_string(10000 + ++n).substr(1) + " T 1\r\n"); });
    ScriptedPeer peer(w, *line, {});
    dlg.StopInstrument();
    EXPECT_EQ(w.Now(), 4 * InstrumentDialogue::kPhaseLimit);
    std::string sent = peer.Seen();
    EXPECT_EQ(sent.substr(sent.size() - 3), "HGH");
    sent.resize(sent.size() - 3);
    EXPECT_EQ(sent.size() % 6, 0u);
    EXPECT_EQ(sent.substr(0, 6), "IGIGIG");
}

TEST_F(Dialogue, WakeByIGivesUpAfter101UnansweredI) {
    EXPECT_FALSE(dlg.WakeByI());
    EXPECT_EQ(line->TakeWritten(), std::string(101, 'I'));
    EXPECT_EQ(w.Now(), 101 * 100);
}

TEST_F(Dialogue, WakeByIBringsTheInstrumentToItsMenu) {
    Instrument();
    EXPECT_TRUE(dlg.WakeByI());
    EXPECT_EQ(instrument->CurrentState(), sim::InstrumentSim::State::Menu);
    const std::string sent = glue->AllWritten();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent.substr(sent.size() - 2), "NS") << sent;
    EXPECT_EQ(sent.find_first_not_of('I'), sent.size() - 2) << sent;
}

TEST(DialogueCall, StartInstrumentThroughTheLx560) {
    using St = sim::InstrumentSim::State;
    struct Case {
        bool openCommand;
        int instruments;  // 0: channel A empty, 2: two channels
        StationResult result;
        std::string writtenStart;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {true, 1, StationResult::Ok, "$C", {"Converter menu detected", "Waking Instrument"}},
        {true, 2, StationResult::Ok, "$CA", {"Converter menu detected", "Waking Instrument"}},
        {false, 1, StationResult::Ok, "$VG", {"Converter menu detected", "Wait detected"}},
        {true, 0, StationResult::NoInstrument, "$C", {"Converter menu detected"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writtenStart);
        Bench b;
        b.instrument.emplace(Casts(1, 5));
        b.second.emplace(Casts(1, 5));
        sim::Lx560Options o;
        o.openCommand = c.openCommand;
        b.Converter(c.instruments == 0 ? nullptr : &*b.instrument,
                    c.instruments == 2 ? &*b.second : nullptr, o);
        std::vector<std::string> statuses;
        b.dlg.Hooks.Status = [&](std::string_view s) { statuses.emplace_back(s); };
        EXPECT_EQ(b.dlg.StartInstrument(), c.result);
        // Each step follows the unit's prompts; none waits out a time limit (the
        // shortest is 5 s).
        EXPECT_LT(b.w.Now(), 3000);
        EXPECT_EQ(b.glue->AllWritten().rfind(c.writtenStart, 0), 0u) << b.glue->AllWritten();
        EXPECT_EQ(statuses, c.statuses);
        if (c.result == StationResult::Ok) {
            EXPECT_EQ(b.instrument->CurrentState(), St::Menu);
        }
        EXPECT_FALSE(b.dlg.CallActive()) << "the queue is only kept during the call";
    }
}

TEST_F(Dialogue, StartInstrumentWithoutAnyAnswerReturnsToTheConverterMenu) {
    EXPECT_EQ(dlg.StartInstrument(), StationResult::Failed);
    EXPECT_EQ(line->TakeWritten(), "$\x04");
    EXPECT_EQ(w.Now(), 10000);
    EXPECT_TRUE(dlg.CallTimedOut());
}

TEST(DialogueCall, ReadStationReadsThroughTheLx560AndReportsTheReadout) {
    struct Case {
        int casts;
        StationResult result;
        int report;
        int deleted;
    };
    for (const Case& c :
         {Case{1, StationResult::Ok, 1, 0}, Case{0, StationResult::InstrumentEmpty, 0, 1}}) {
        SCOPED_TRACE(c.casts);
        Bench b;
        b.instrument.emplace(c.casts > 0 ? Casts(c.casts, 20) : sim::InstrumentMemory{});
        b.Converter(&*b.instrument);
        b.line->SetModemStatus(kMsCts);

        // The download: "F", then everything up to the end of the dump.
        struct Dump : CharacterSink {
            void Chars(std::string_view t) override { text += t; }
            bool Done() const {
                return text.find("END OF DATA\r\n") != std::string::npos ||
                       text.find("NO DATA") != std::string::npos;
            }
            std::string text;
        } dump;
        b.dlg.Hooks.RunDownload = [&](const std::string&) {
            b.dlg.SetDownload(&dump);
            b.comm.Write("F");
            b.w.WaitFor([&] { return dump.Done(); }, 30000);
            b.dlg.SetDownload(nullptr);
            if (dump.text.find("NO DATA") != std::string::npos)
                return DownloadResult::NoData;
            return dump.Done() ? DownloadResult::Ok : DownloadResult::Failed;
        };
        int deleted = 0;
        b.dlg.Hooks.DeleteDownloadedFiles = [&] { ++deleted; };

        EXPECT_EQ(b.dlg.ReadStation(), c.result);
        b.w.Sleep(1000);
        EXPECT_EQ(b.unit->LastReport(), c.report);
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(b.instrument->CurrentState(), sim::InstrumentSim::State::Passive);
        EXPECT_EQ(b.unit->ConnectedChannel(), '\0') << "the call closed the connection";
        const std::string sent = b.glue->AllWritten();
        EXPECT_EQ(sent.substr(sent.size() - 3), c.report == 1 ? "$1H" : "$0H") << sent;
        EXPECT_FALSE(b.dlg.CallActive());
    }
}

TEST_F(Dialogue, ReadStationRetriesAFailedStartFiveTimes) {
    EXPECT_EQ(dlg.ReadStation(), StationResult::Failed);
    EXPECT_EQ(line->TakeWritten(), "$\x04$\x04$\x04$\x04$\x04$\x04");
    EXPECT_EQ(w.Now(), 1000 + 6 * 10000);
}

TEST_F(Dialogue, HttpModeStripsMarkupAndEnterRequestsThePage) {
    auto tcp = pipes.AddTcp("127.0.0.1", 80);
    comm.Close();
    comm.SetIPaddress("127.0.0.1");
    comm.SetTCPPort(80);
    comm.SetUseIP(true);
    comm.SetUseHTTP(true);
    for (const char c : std::string("dump.htm\r"))
        dlg.KeyTyped(c);
    // The keys go out as typed; Enter asks for the page instead.
    const std::string request = tcp->TakeWritten();
    EXPECT_EQ(request.find("GET /DUMP.HTM HTTP/1.1\r\n"), 8u) << request;
    EXPECT_EQ(request.substr(0, 8), "DUMP.HTM");
    tcp->Send("<html><body><pre>\r\nN00001 T &lt;1\r\n</pre></body></html>\r\n");
    w.Sleep(100);
    ASSERT_GE(dlg.Terminal().size(), 4u);
    const std::vector<std::string> tail(dlg.Terminal().end() - 4, dlg.Terminal().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"", "N00001 T &lt;1", "", ""}));

    for (const char c : std::string("x\r"))
        dlg.KeyTyped(c);
    const std::string again = tcp->TakeWritten();
    EXPECT_EQ(again.find("GET / HTTP/1.1\r\n"), 1u) << "no .HTM: the empty path";
}

}  // namespace
}  // namespace vx
