// vx800 download against the vx800sim program in real time, for every
// instrument type and over every way in (a pseudo-terminal, TCP, the
// converter's HTTP page, a live recording): the saved set, read back from
// disk, holds the generator's values and the derived channels computed by
// the tests' own equations, and its header names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SampleSet.h"
#include "support/DownloadedSet.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#if !defined(VX800_PATH) || !defined(VX800SIM_PATH)
#error "VX800_PATH and VX800SIM_PATH name the programs"
#endif

namespace vx {
namespace {

// The pseudo-terminal has no speed of its own: the line is set as the
// simulator paces it.
const std::vector<std::string> kSerial = {"--baud", "115200", "--parity", "n", "--bits", "8"};

struct Source {
    explicit Source(int32_t channels) : spec(test::DownloadSource(channels)) {
        EXPECT_TRUE(sim::WriteSampleFileSet(dir / "src", spec));
    }
    test::TempDir dir;
    sim::SampleSpec spec;
};

test::ProgramRun Download(std::vector<std::string> args) {
    args.insert(args.begin(), "download");
    for (const char* a : {"--timeout", "20"})
        args.emplace_back(a);
    return test::RunProgram(VX800_PATH, args);
}

TEST(DownloadCommand, EveryInstrumentTypeGivesASetWithItsDerivedChannels) {
    for (const test::InstrumentType& type : test::InstrumentTypes()) {
        SCOPED_TRACE(type.Legend);
        Source src(type.Channels);
        test::SimProcess sim(VX800SIM_PATH,
                             {"instrument", "--file", src.dir / "src.VX8", "--baud", "115200"});
        const std::optional<std::string> pty = sim.Announced("pty");
        ASSERT_TRUE(pty);
        std::vector<std::string> args = {"--port", *pty, "--out", src.dir / "got"};
        args.insert(args.end(), kSerial.begin(), kSerial.end());
        const test::ProgramRun run = Download(args);
        ASSERT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(run.Output, "40 measurements saved to " + (src.dir / "got.VX8") + "\n");
        test::ExpectDownloadedSet(src.dir / "got", src.spec, type.SavedFlags);
    }
}

TEST(DownloadCommand, OverTcpAndTheHttpPageTheSetIsTheSame) {
    Source src(0x0E);  // C, T, P
    test::SimProcess sim(VX800SIM_PATH, {"instrument", "--tcp", "0", "--file", src.dir / "src.VX8",
                                         "--baud", "115200"});
    const std::optional<std::string> address = sim.Announced("tcp");
    ASSERT_TRUE(address);
    for (const bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP page" : "raw TCP");
        const std::string out = src.dir / (http ? "http" : "tcp");
        std::vector<std::string> args = {"--port", *address, "--out", out};
        if (http)
            args.emplace_back("--http");
        const test::ProgramRun run = Download(args);
        ASSERT_EQ(run.Status, 0) << run.Output;
        test::ExpectDownloadedSet(out, src.spec, 0x1F);
    }
}

TEST(DownloadCommand, ALiveRecordingSavesItsDerivedChannels) {
    Source src(0x0E);  // C, T, P
    test::SimProcess sim(VX800SIM_PATH,
                         {"instrument", "--file", src.dir / "src.VX8", "--baud", "115200"});
    const std::optional<std::string> pty = sim.Announced("pty");
    ASSERT_TRUE(pty);
    std::vector<std::string> args = {"--live", "--seconds",     "3", "--port", *pty,
                                     "--out",  src.dir / "live"};
    args.insert(args.end(), kSerial.begin(), kSerial.end());
    const test::ProgramRun run = Download(args);
    ASSERT_EQ(run.Status, 0) << run.Output;

    const std::optional<test::RawFileSet> got = test::ReadRawFileSet(src.dir / "live");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->ChannelFlags, 0x1F);
    ASSERT_FALSE(got->Records.empty());
    // While logging, the simulated sensors follow a cast of their own; its
    // measurements take the numbers after the forty in memory.
    sim::SampleSpec live;
    live.casts = 1;
    live.recordsPerCast = 600;
    live.channelFlags = 0x0E;
    live.instrumentNo = src.spec.instrumentNo;
    live.positions = false;
    live.seed = 1 + 17;
    const sim::SampleData measured = sim::SynthesizeCasts(live);
    for (std::size_t i = 0; i < got->Records.size(); ++i) {
        const std::size_t k = static_cast<std::size_t>(got->Records[i].MeasNo - 41);
        ASSERT_LT(k, measured.records.size());
        MeasRecord generated = measured.records[k];
        generated.MeasNo = got->Records[i].MeasNo;
        test::ExpectRecord(*got, i, generated, measured.oxygen[k], measured.optional[k], 0x0E,
                           0x1F);
    }
}

}  // namespace
}  // namespace vx
