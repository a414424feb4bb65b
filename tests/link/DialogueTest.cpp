// The instrument dialogue in virtual time, its receive side: the prompt
// helpers, the pump and the terminal, the lamps, and the keys and pasted
// text that go out.
#include "link/Dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "DialogueBench.h"

namespace vx::dialogue_test {
namespace {

// NumberAt2To5 reads the second to fifth characters as a number: in "N00012" those are "0001",
// giving 1. IsDataLine also needs an N first and a number that is not negative.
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
    // The length is given so that the leading NUL byte stays in the string; from a plain char
    // pointer the string would end at it.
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
    // CR ends a line and LF is ignored; the last entry of each expected terminal is the line still
    // being received, which ReceivedLines does not count.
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
        // A fresh dialogue for each case starts with an empty terminal and a line count of zero; a
        // single ReceivePump call handles the bytes just sent.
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
    // A fixed-seed linear congruential generator gives the same 200000 bytes on every run; any CR
    // is replaced by x so the noise stays within one line.
    for (int i = 0; i < 200000; ++i) {
        r = r * 1103515245u + 12345u;
        const char c = static_cast<char>((r >> 16) & 0xFF);
        noise += c == '\r' ? 'x' : c;
    }
    line->Send("before\r" + noise + std::string(5000, '\0') + "\rafter\r");
    w.Sleep(100);
    // Three completed lines: before, the noise line and after; the 5000 NUL bytes add none.
    EXPECT_EQ(dlg.ReceivedLines(), 3);
    EXPECT_EQ(dlg.LastLines(1), "");
    // The newest entry is the empty line being received, so after shows up only in LastLines(2).
    EXPECT_EQ(dlg.Terminal().back(), "");
    EXPECT_EQ(dlg.LastLines(2), "after");
    const auto& t = dlg.Terminal();
    EXPECT_NE(std::find(t.begin(), t.end(), "before"), t.end());
    for (const std::string& l : t)
        EXPECT_LE(l.size(), InstrumentDialogue::kMaxLineLength);
}

TEST_F(Dialogue, AMegabyteWithoutLineEndIsCutAndTraced) {
    // A megabyte without CR stays in the line being received, cut to kMaxLineLength, and no line
    // is counted.
    line->Send(std::string(1 << 20, 'x'));
    w.Sleep(100);
    EXPECT_EQ(dlg.Terminal().back().size(), InstrumentDialogue::kMaxLineLength);
    EXPECT_EQ(dlg.ReceivedLines(), 0);
    // The y's reach a line that is already full, so they are dropped; the CR ends it and OK is a
    // second line, giving two counted lines.
    line->Send(std::string(1 << 20, 'y') + "\rOK\r");
    w.Sleep(100);
    const auto cut = std::count_if(trace.lines.begin(), trace.lines.end(), [](const auto& l) {
        return l.find("line longer than 65536 characters cut") != std::string::npos;
    });
    // The cut line grew past the limit with both megabytes, yet only one trace line is written.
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
    // A slow PC keeps 100 terminal entries and a fast one 900.
    for (const Case c : {Case{false, 100}, Case{true, 900}}) {
        InstrumentDialogue d(comm, w, w.WallClock());
        d.SetFastPC(c.fast);
        std::string text;
        for (int i = 1; i <= 1000; ++i)
            text += "L" + std::to_string(i) + "\r\n";
        line->Send(text);
        d.ReceivePump();
        ASSERT_EQ(d.Terminal().size(), c.keeps);
        // The newest entry is the empty line being received, so 100 entries hold L902 to L1000:
        // 1000 - 100 + 2 = 902.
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
    // A line added by the program goes in before the line being received, which still counts as
    // the newest line.
    EXPECT_EQ(dlg.LastLines(3), "two\r\nInitialising modem. Please wait.\r\nthr");
    EXPECT_EQ(dlg.LastLines(0), "");
    // The joined text is trimmed only at its two ends: the leading blanks of one go, while its
    // trailing blank and the tab before two stay.
    EXPECT_EQ(dlg.LastLines(1000), "one \r\n\ttwo\r\nInitialising modem. Please wait.\r\nthr");
}

TEST_F(Dialogue, ReceivedLineCounterWrapsToZero) {
    dlg.SetReceivedLines(std::numeric_limits<std::int32_t>::max() - 1);
    line->Send("a\rb\rc\r");
    w.Sleep(100);
    // Three lines from max - 1 wrap to zero after max and end at 1.
    EXPECT_EQ(dlg.ReceivedLines(), 1) << "max - 1 -> max -> 0 -> 1";
    EXPECT_DOUBLE_EQ(dlg.LastLineTime(), w.WallClock().Now());
}

TEST_F(Dialogue, ModemResultLinesSetTheirFlags) {
    struct Case {
        const char* line;
        bool ok, failed, connected;
    };
    // Only exact result words count: a trailing blank, lower case or an extra S matches nothing,
    // while CONNECT may be followed by more text.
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
        // The failure hook is called once for each failure line.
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
    // The eight bytes of the held-back line stay waiting in the port.
    EXPECT_EQ(comm.InCount(), 8u);

    sink.busy = false;
    line->Send("N00002\r\n");
    w.Sleep(100);
    EXPECT_EQ(sink.got, "N00001\r\nN00002\r\n");
    EXPECT_EQ(dlg.ReceivedLines(), 2);
    // A silent download passes the lines on to the sink and counts them, but shows only the newest
    // in the terminal and calls no line hook.
    EXPECT_EQ(dlg.Terminal().back(), "N00002") << "a silent download shows only the last line";
    EXPECT_TRUE(handed.empty());

    sink.live = true;
    sink.silent = false;
    line->Send("N00003\r\n");
    w.Sleep(100);
    EXPECT_EQ(handed, std::vector<std::string>{"N00003"}) << "live mode completes lines";
    // In live mode the completed line goes to the line hook, and the line being received is empty
    // again.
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
    // The calculated value becomes its own terminal line, indented by seven blanks, after the line
    // it was computed from.
    EXPECT_EQ(tail, (std::vector<std::string>{"N00001 T 3.2", "       Dens 1027.1", "Menu:", ""}));
    // The printer gets each received line followed by CRLF and ten blanks; the calculated line is
    // not printed.
    EXPECT_EQ(printed, "N00001 T 3.2\r\n          Menu:\r\n          ");
}

TEST_F(Dialogue, PasteGoesOutTenCharactersATickStoppingAfterCr) {
    // With the pump stopped, each ReceivePump call below is exactly one tick.
    dlg.StopPump();
    const std::string text = "ABCDE\rFGHIJKLMNOPQRSTUVWX";
    ASSERT_EQ(text.size(), 25u);
    dlg.Paste(text);
    std::vector<std::string> ticks;
    for (int i = 0; i < 4; ++i) {
        dlg.ReceivePump();
        ticks.push_back(line->TakeWritten());
    }
    // Each tick sends at most ten characters and stops after a CR: 6, then 10, then the remaining
    // 9, then nothing.
    EXPECT_EQ(ticks, (std::vector<std::string>{"ABCDE\r", "FGHIJKLMNO", "PQRSTUVWX", ""}));
    EXPECT_EQ(dlg.PasteQueued(), 0u);
}

TEST_F(Dialogue, PasteWaitsForAClosedPort) {
    dlg.StopPump();
    comm.Close();
    dlg.Paste("AB");
    dlg.ReceivePump();
    // On a closed port the pasted text stays queued and the lamp is red; the next tick after
    // opening sends it.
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
    // The key hook sees each character after it has been upper-cased.
    EXPECT_EQ(keys, "SF\r");
}

// A serial port nothing has opened yet (no download, no wake) is opened by
// the first key, and the lamp says so at once.
TEST_F(Dialogue, AKeyOpensAClosedSerialPort) {
    dlg.StopPump();
    comm.Close();
    dlg.ReceivePump();
    ASSERT_EQ(dlg.InstLamp(), Lamp::Red);
    // After a deliberate close the pump alone would not reopen the port, so only the key can open
    // it here.
    ASSERT_FALSE(comm.AutoReopen()) << "the pump alone would leave it closed";
    dlg.KeyTyped('i');
    EXPECT_TRUE(comm.IsOpen());
    EXPECT_EQ(dlg.InstLamp(), Lamp::Green);
    EXPECT_EQ(line->TakeWritten(), "I");

    // A port that cannot be opened takes nothing and stays red.
    comm.Close();
    // With the line absent, opening fails, so the key is neither written nor queued, and the lamp
    // stays red.
    line->SetPresent(false);
    dlg.KeyTyped('i');
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(dlg.InstLamp(), Lamp::Red);
    EXPECT_EQ(line->TakeWritten(), "");
}

TEST_F(Dialogue, LampAndReopenFollowThePort) {
    // The lamp follows the port only once a pump tick has run.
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
    // After a deliberate close, three ticks pass and the port stays closed.
    w.Sleep(300);
    EXPECT_FALSE(comm.IsOpen()) << "a port closed on purpose stays closed";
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
    // Typed keys are written upper-cased as they come, so the eight characters of DUMP.HTM come
    // before the GET request that Enter sends.
    EXPECT_EQ(request.find("GET /DUMP.HTM HTTP/1.1\r\n"), 8u) << request;
    EXPECT_EQ(request.substr(0, 8), "DUMP.HTM");
    tcp->Send("<html><body><pre>\r\nN00001 T &lt;1\r\n</pre></body></html>\r\n");
    w.Sleep(100);
    ASSERT_GE(dlg.Terminal().size(), 4u);
    const std::vector<std::string> tail(dlg.Terminal().end() - 4, dlg.Terminal().end());
    // Tags are removed while the entity is left as it is; the markup-only lines become empty
    // entries.
    EXPECT_EQ(tail, (std::vector<std::string>{"", "N00001 T &lt;1", "", ""}));

    for (const char c : std::string("x\r"))
        dlg.KeyTyped(c);
    const std::string again = tcp->TakeWritten();
    // Only X was typed before Enter, a single character ahead of the request; with no .HTM in the
    // typed text, the path is empty.
    EXPECT_EQ(again.find("GET / HTTP/1.1\r\n"), 1u) << "no .HTM: the empty path";
}

}  // namespace
}  // namespace vx::dialogue_test
