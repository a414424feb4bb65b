// The instrument dialogue in virtual time, its call routines: starting,
// waking, stopping and reading an instrument through the LX560 simulator.
#include "link/Dialogue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DialogueBench.h"
#include "link/Capture.h"

namespace vx::dialogue_test {
namespace {

// --- the call routines -----------------------------------------------------------

TEST_F(Dialogue, StopInstrumentSendsHThenGThenHToASilentInstrument) {
    // The capture writer stamps each chunk with its virtual time, so the test can check both what
    // StopInstrument sent and when; with no simulator attached, nothing ever answers.
    std::ostringstream captured;
    CaptureWriter capture(captured, w, w.WallClock());
    comm.SetCapture(&capture);
    dlg.StopInstrument();
    // With no answer, the first H goes out at 10000 ms and each of the three writes is followed by
    // 5000 ms, so the call returns at 25000 ms.
    EXPECT_EQ(w.Now(), 10000 + 3 * 5000);
    // The port holds a pointer to the local capture writer, which is destroyed at the end of the
    // test while the port lives on, so it is detached here.
    comm.SetCapture(nullptr);
    const CaptureParse parsed = ParseCapture(captured.str());
    ASSERT_TRUE(parsed.Ok()) << parsed.Error;
    std::vector<std::pair<Millis, std::string>> writes;
    // Only the chunks written to the line are kept; anything read would not belong in the expected
    // list.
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
    // The first write depends on where the instrument stands: in its menu it gets H, while logging
    // it gets IGIGIG.
    for (const Case& c : {Case{false, "H"}, Case{true, "IGIGIG"}}) {
        SCOPED_TRACE(c.writtenStart);
        Bench b;
        b.Instrument();
        if (c.logging) {
            b.BringToCountdown();
            // After the countdown prompt, 12 s of virtual time let the instrument go on into
            // logging.
            b.w.Sleep(12000);
            ASSERT_EQ(b.instrument->CurrentState(), St::Logging);
        } else {
            b.BringToMenu();
        }
        // Reglue forgets the I, N and M written during set-up, so the prefix check below sees only
        // what StopInstrument wrote.
        b.Reglue(*b.instrument);
        std::vector<std::string> statuses;
        b.dlg.Hooks.Status = [&](std::string_view s) { statuses.emplace_back(s); };
        b.dlg.StopInstrument();
        EXPECT_EQ(b.instrument->CurrentState(), St::Passive);
        // rfind with position 0 returns 0 only when the written text begins with the expected
        // prefix.
        EXPECT_EQ(b.glue->AllWritten().rfind(c.writtenStart, 0), 0u) << b.glue->AllWritten();
        EXPECT_EQ(statuses, std::vector<std::string>{"Stopping instrument"});
    }
}

TEST_F(Dialogue, StopInstrumentEndsEvenWhenTheLoggingNeverStops) {
    // Deaf to every command, it goes on logging: each phase ends at its limit.
    int n = 0;
    // Every second a data line goes out: 10000 + n as text, less its leading 1, gives the four
    // digits, so n = 1 sends "N0001 T 1".
    w.AddTicker(1000,
                [&] { line->Send("N" + std::to_string(10000 + ++n).substr(1) + " T 1\r\n"); });
    ScriptedPeer peer(w, *line, {});
    dlg.StopInstrument();
    EXPECT_EQ(w.Now(), 4 * InstrumentDialogue::kPhaseLimit);
    std::string sent = peer.Seen();
    // Whatever happened before, the call ends with H, G, H.
    EXPECT_EQ(sent.substr(sent.size() - 3), "HGH");
    sent.resize(sent.size() - 3);
    // Everything before that comes in whole groups of six characters, the first group being
    // IGIGIG.
    EXPECT_EQ(sent.size() % 6, 0u);
    EXPECT_EQ(sent.substr(0, 6), "IGIGIG");
}

TEST_F(Dialogue, WakeByIGivesUpAfter101UnansweredI) {
    EXPECT_FALSE(dlg.WakeByI());
    EXPECT_EQ(line->TakeWritten(), std::string(101, 'I'));
    // 101 I's, one every 100 ms, end the attempt at 10100 ms.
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
    // The cases vary whether the unit takes the open command and how many of its channels have an
    // instrument; each case gives the prefix of what was written and the status lines expected.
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
        // Zero instruments leaves channel A empty; only the two-instrument case attaches the
        // second simulator to channel B.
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
    // With no answer, one "$\x04" goes out and the call fails after 10000 ms, flagged as timed
    // out.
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
    // A cast in memory gives Ok and a report of 1; an empty memory gives InstrumentEmpty, a report
    // of 0 and one call to delete the downloaded files.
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
        // The download hook attaches the sink, asks for the dump with F, waits up to 30 s for its
        // end, and detaches the sink again.
        b.dlg.Hooks.RunDownload = [&](const std::string&) {
            b.dlg.SetDownload(&dump);
            b.comm.Write("F");
            b.w.WaitFor([&] { return dump.Done(); }, 30000);
            b.dlg.SetDownload(nullptr);
            // NO DATA must be checked first, since Done is also true for it and would otherwise
            // give Ok.
            if (dump.text.find("NO DATA") != std::string::npos)
                return DownloadResult::NoData;
            return dump.Done() ? DownloadResult::Ok : DownloadResult::Failed;
        };
        int deleted = 0;
        b.dlg.Hooks.DeleteDownloadedFiles = [&] { ++deleted; };

        EXPECT_EQ(b.dlg.ReadStation(), c.result);
        // One more second of virtual time before the simulators' state is read.
        b.w.Sleep(1000);
        EXPECT_EQ(b.unit->LastReport(), c.report);
        EXPECT_EQ(deleted, c.deleted);
        EXPECT_EQ(b.instrument->CurrentState(), sim::InstrumentSim::State::Passive);
        EXPECT_EQ(b.unit->ConnectedChannel(), '\0') << "the call closed the connection";
        const std::string sent = b.glue->AllWritten();
        // The last three characters written are $1H or $0H, matching the report.
        EXPECT_EQ(sent.substr(sent.size() - 3), c.report == 1 ? "$1H" : "$0H") << sent;
        EXPECT_FALSE(b.dlg.CallActive());
    }
}

TEST_F(Dialogue, ReadStationRetriesAFailedStartFiveTimes) {
    EXPECT_EQ(dlg.ReadStation(), StationResult::Failed);
    // Six "$\x04" writes: the first start plus five retries.
    EXPECT_EQ(line->TakeWritten(), "$\x04$\x04$\x04$\x04$\x04$\x04");
    // 1000 ms plus six attempts of 10000 ms each gives 61000 ms.
    EXPECT_EQ(w.Now(), 1000 + 6 * 10000);
}

}  // namespace
}  // namespace vx::dialogue_test
