// The download's test bench: the instrument simulator at the end of an
// in-memory serial line, the dialogue with its pump, a session, and a
// download whose dialog side notes what it was asked to show. The test files
// share it; its names live in a namespace of their own, so that the benches
// of other test files do not meet them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SimGlue.h"
#include "data/FileSet.h"
#include "link/Download.h"
#include "link/PipeTransport.h"
#include "sim/InstrumentSim.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx::download_test {

// What the dialog side was asked to show.
class RecordingUi final : public DownloadUi {
  public:
    void Status(std::string_view t) override { statuses.emplace_back(t); }
    void DateLineDialog(DateLineForm& f) override {
        dateForms.push_back(f);
        if (dateAnswer)
            f = *dateAnswer;
    }
    void RefLineDialog(RefLineForm& f) override {
        refForms.push_back(f);
        if (refAnswer)
            f = *refAnswer;
    }
    void ShowErrorList(const std::vector<std::string>& l) override { errorLists.push_back(l); }
    void LiveHeader(const LiveHeaderView& v) override { live = v; }
    void LiveAnalysed(int32_t flags, std::string_view interval) override {
        analysedFlags = flags;
        if (!interval.empty())
            analysedInterval = std::string(interval);
    }
    void LiveRecord(int index) override { liveRecords.push_back(index); }
    void Saved(const std::string& base) override { saved.push_back(base); }

    std::vector<std::string> statuses;
    std::vector<DateLineForm> dateForms;
    std::optional<DateLineForm> dateAnswer;
    std::vector<RefLineForm> refForms;
    std::optional<RefLineForm> refAnswer;
    std::vector<std::vector<std::string>> errorLists;
    std::optional<LiveHeaderView> live;
    int32_t analysedFlags = 0;
    std::string analysedInterval;
    std::vector<int> liveRecords;
    std::vector<std::string> saved;
};

inline sim::InstrumentMemory Casts(int casts, int records, int32_t flags) {
    sim::SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    spec.channelFlags = flags;
    return sim::MemoryFromSample(sim::SynthesizeCasts(spec));
}

// An instrument simulator at the end of an in-memory serial line, the
// dialogue with its pump, a session and a download.
struct Bench {
    explicit Bench(sim::InstrumentMemory memory = Casts(1, 20, 0xF),
                   sim::InstrumentOptions options = {}) {
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
        dlg.SetPrompter(&prompter);
        instrument.emplace(std::move(memory), options);
        glue = std::make_unique<test::SimGlue>(w, *line, *instrument);
    }

    DownloadRequest Interactive() {
        DownloadRequest r;
        r.Folder = dir.Path();
        r.IdleTimeout = 60000;
        return r;
    }
    std::string Base(const std::string& name) const { return dir.Path() + "/" + name; }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    test::RecordingTrace trace;
    test::RecordingPrompter prompter;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock(), &trace};
    std::optional<sim::InstrumentSim> instrument;
    std::unique_ptr<test::SimGlue> glue;
    Session session{prompter, trace, w.WallClock()};
    RecordingUi ui;
    Download download{session, dlg, comm, w, ui};
    test::TempDir dir;
};

// Reads a saved set into a session of its own.
inline std::unique_ptr<Session> Reopen(const std::string& base) {
    auto s = std::make_unique<Session>();
    s->Store.FileBase = base;
    const FileResult r = OpenFileSet(*s);
    EXPECT_TRUE(r) << r.error;
    return s;
}

}  // namespace vx::download_test
