// The instrument dialogue in virtual time, its waits for the instrument:
// a line, an expected answer, the wake against the instrument simulator and
// scripted far ends, and the readout from the menu.
#include "link/Dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "DialogueBench.h"
#include "support/Recording.h"

namespace vx::dialogue_test {
namespace {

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

// --- waiting ---------------------------------------------------------------------

TEST_F(Dialogue, WaitLineEndsAtTheFirstLineOrExactlyAtItsLimit) {
    // With nothing on the line, the wait runs to its full 3000 ms limit on the virtual clock and
    // no further.
    const Millis t0 = w.Now();
    const auto quiet = dlg.WaitLine(3000);
    EXPECT_TRUE(quiet.TimedOut);
    EXPECT_EQ(w.Now() - t0, 3000);

    // Two lines arrive in one batch 250 ms from now. The wait reports "second", the last complete
    // line of the batch. It ends no later than the first pump tick after the send, which bounds
    // the elapsed time to 250 plus one pump period.
    w.AddTimer(w.Now() + 250, [this] { line->Send("first\r\nsecond\r\n"); });
    const Millis t1 = w.Now();
    const auto got = dlg.WaitLine(3000);
    EXPECT_FALSE(got.TimedOut);
    EXPECT_EQ(got.Lines, "second");
    EXPECT_LE(w.Now() - t1, 250 + InstrumentDialogue::kPumpPeriod) << "seen at the next tick";

    // After Abort, a later WaitLine returns TimedOut without advancing the clock, so the abort
    // still holds for waits that start after it.
    dlg.Abort();
    const Millis t2 = w.Now();
    EXPECT_TRUE(dlg.WaitLine(3000).TimedOut);
    EXPECT_EQ(w.Now(), t2) << "an aborted wait ends at once";
}

TEST_F(Dialogue, SendAndWaitSendsAfter200MsAndMatchesTheLastLine) {
    // Each row sends one " " and checks whether the reply, as scripted, satisfies the expected
    // last line.
    struct Case {
        std::string reply;  // sent 50 ms after the text arrives; empty: none
        std::string expected;
        bool ok;
        const char* legend;
    };
    // The rows cover a prompt with no line end, trailing CRLF and blanks being trimmed, exact
    // equality rather than containment, an empty expectation accepting anything, and silence.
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
        // The one-second gap separates the cases, and TakeWritten empties the line. The ticker
        // below then sees only this case's text.
        w.Sleep(1000);
        line->TakeWritten();
        Millis sentAt = -1;
        const Millis t0 = w.Now();
        // A 1 ms ticker plays the far end. The first time it finds written text, it notes the time
        // and schedules the reply 50 ms later.
        const auto watch = w.AddTicker(1, [&] {
            if (sentAt < 0 && !line->TakeWritten().empty()) {
                sentAt = w.Now();
                if (!c.reply.empty())
                    w.AddTimer(w.Now() + 50, [&] { line->Send(c.reply); });
            }
        });
        EXPECT_EQ(dlg.SendAndWait(" ", c.expected), c.ok);
        // The ticker captures this iteration's locals by reference, so it must be removed before
        // the loop moves on.
        w.RemoveTicker(watch);
        // The peer looks every millisecond: it sees the text 1 ms after it went out.
        EXPECT_EQ(sentAt - t0, 201);
        // A failed match costs 200 ms before sending plus 2000 ms of waiting after it: 2200 ms in
        // all.
        if (!c.ok) {
            EXPECT_EQ(w.Now() - t0, 2200) << "200 ms before, 2 s after";
        }
    }
}

// --- the wake --------------------------------------------------------------------

TEST(DialogueWake, TriesAtMostOneMoreThanItsAttemptsAndLogsEveryStep) {
    // silentWakes is how many wake characters the simulator ignores. attempts is how many "Send I"
    // lines the trace must show.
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
        // The expected trace starts with one "Send I" per attempt, followed by the attempt count,
        // for example "Number of wake attempts:20".
        const std::vector<std::string> wakes =
            Concat(Repeated("Send I", c.attempts),
                   {"Number of wake attempts:" + std::to_string(c.attempts)});
        // On success the written text is the I's followed by N and S. The scripted peer in the
        // menu-timeout test shows these answering the "Change: Y/N" prompt and the countdown
        // prompt.
        if (c.woken) {
            EXPECT_EQ(Without(b.trace.lines, "WaitForMenu: "),
                      Concat(wakes, {"If no command, detected", "Menu end detected"}));
            // Some "WaitForMenu: " lines must have been logged, so filtering them out above really
            // removed something.
            EXPECT_NE(Without(b.trace.lines, "WaitForMenu: ").size(), b.trace.lines.size());
            EXPECT_EQ(b.glue->AllWritten(), std::string(20, 'I') + "NS");
            EXPECT_EQ(b.instrument->CurrentState(), sim::InstrumentSim::State::Menu);
        } else {
            EXPECT_EQ(b.trace.lines, Concat(wakes, {"Number of wake attempts exceeded"}));
            EXPECT_EQ(b.glue->AllWritten(), std::string(21, 'I'));
            // A failed wake spends 290 ms per attempt: 21 × 290 = 6090 ms of virtual time.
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
        // Half a second lets the simulator act on the last character written before its state is
        // read.
        b.w.Sleep(500);
        EXPECT_EQ(b.glue->AllWritten(), c.written);
        EXPECT_EQ(b.instrument->CurrentState(), c.state);
        const auto& log = b.trace.lines;
        // Only the presence of the style's detection line is checked, not its position in the
        // trace.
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
        // The 100 ms sleep lets the pump read the prompt so that LastLineAt is set. The next sleep
        // then lands exactly `age` after that line.
        b.w.Sleep(100);
        b.w.Sleep(b.dlg.LastLineAt() + c.age - b.w.Now());
        ASSERT_EQ(b.w.Now() - b.dlg.LastLineAt(), c.age);
        // With zero attempts, only the first character written matters here; the result is not
        // checked.
        b.dlg.Wake(0, WakeMode::StayInMenu);
        EXPECT_EQ(b.line->TakeWritten().rfind("I", 0) == 0, c.sendsI);
    }
}

// Both cases log "Menu Timeout". A silent instrument after S lets the wake succeed 3000 ms later.
// A line every second keeps the wait alive until 15000 ms and then fails it.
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
        // The ticker captures the bench and peer by reference, so it must go before they are
        // destroyed.
        if (talker)
            b.w.RemoveTicker(*talker);
    }
}

TEST_F(Dialogue, DataLinesDuringTheWakeLoopAreNoAnswer) {
    // A logging instrument whose line does not hear us: its data lines go on.
    int n = 0;
    // A data line every 200 ms is numbered with four digits. For example, n = 1 gives
    // "10001".substr(1), which is "0001".
    const auto logger = w.AddTicker(200, [&] {
        line->Send("N" + std::to_string(10000 + ++n).substr(1) + " T  10.000 P  12.000\r\n");
    });
    // Three attempts allow four I's. n > 4 shows data kept arriving throughout without counting as
    // an answer.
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
    // With 290 ms per attempt, I's go out at 0, 290, 580 and 870 ms. That makes four attempts
    // before the abort at 1000 ms ends the wake on the spot.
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
    // Thirteen seconds after the countdown prompt, the simulator has begun logging, as the
    // assertion requires before the wake.
    w.Sleep(13000);
    ASSERT_EQ(instrument->CurrentState(), sim::InstrumentSim::State::Logging);
    EXPECT_TRUE(dlg.Wake(20, WakeMode::StayInMenu));
    EXPECT_EQ(instrument->CurrentState(), sim::InstrumentSim::State::Menu);
}

// --- readout from the menu -------------------------------------------------------

TEST(DialogueReadout, ReachesTheMenuRunsTheDownloadAndStops) {
    using St = sim::InstrumentSim::State;
    // written is everything sent. It starts with the " " of the first exchange. From outside the
    // menu the wake's "INS" precedes H, and Failed or Aborted downloads add an escape before H.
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
        // The hook records the simulator state and file name at the moment of the download and
        // returns the case's result. The download must run in Menu under the given name.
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
        // Every outcome leaves the simulator Passive, including failed and aborted readouts.
        EXPECT_EQ(b.instrument->CurrentState(), St::Passive);
        EXPECT_EQ(prompter.said, c.said);
    }
}

}  // namespace
}  // namespace vx::dialogue_test
