// The dialogue's test bench: a port on an in-memory line, the dialogue with
// its pump running, the instrument or LX560 simulator at the far end, and a
// far end that answers from a table. The test files share it; its names
// live in a namespace of their own, so that the benches of other test files
// do not meet them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimGlue.h"
#include "link/Dialogue.h"
#include "link/PipeTransport.h"
#include "sim/InstrumentSim.h"
#include "sim/Lx560Sim.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"

namespace vx::dialogue_test {

inline sim::InstrumentMemory Casts(int casts, int records) {
    sim::SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    return sim::MemoryFromSample(sim::SynthesizeCasts(spec));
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

}  // namespace vx::dialogue_test
