// The instrument windows' surroundings in virtual time: an in-memory serial
// line (with the instrument simulator at its far end when a test wants
// one), the dialogue with its receive pump, a session that records what it
// asked, and settings pointing into a temporary folder.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/instrument/InstrumentLinks.h"
#include "link/PipeTransport.h"
#include "link/SimGlue.h"
#include "sim/InstrumentSim.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx::test {

inline sim::InstrumentMemory Casts(int casts, int records) {
    sim::SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    spec.channelFlags = 0xF;
    return sim::MemoryFromSample(sim::SynthesizeCasts(spec));
}

struct InstrumentBench {
    InstrumentBench() {
        comm.SetPort(1);
        comm.Open();
        dialogue.SetPrompter(&prompter);
        dialogue.StartPump();
        values.Vx800Directory = dir.Path();
    }

    // The simulator answers on the line from now on.
    void AttachSimulator(sim::InstrumentMemory memory, sim::InstrumentOptions options = {}) {
        instrument.emplace(std::move(memory), options);
        glue = std::make_unique<SimGlue>(w, *line, *instrument);
    }

    InstrumentLinks Links() { return InstrumentLinks{session, dialogue, comm, w, values}; }
    std::string Path(const std::string& name) const { return dir.Path() + "/" + name; }
    // What the program wrote when no simulator takes it.
    std::string Written() { return line->TakeWritten(); }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    RecordingTrace trace;
    RecordingPrompter prompter;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dialogue{comm, w, w.WallClock(), &trace};
    Session session{prompter, trace, w.WallClock()};
    AppSettings values;
    TempDir dir;
    std::optional<sim::InstrumentSim> instrument;
    std::unique_ptr<SimGlue> glue;
};

}  // namespace vx::test
