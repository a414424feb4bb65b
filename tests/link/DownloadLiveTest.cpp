// The download's live log in virtual time: what the instrument measures
// now, recorded against the simulator until Stop, and the start lines that
// fill the entry page.
#include "link/Download.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "DownloadBench.h"
#include "data/FileNames.h"
#include "support/RawFileSet.h"
#include "support/SeawaterReference.h"

namespace vx::download_test {
namespace {

TEST(DownloadSim, AliveLogRecordsWhatTheInstrumentMeasuresUntilStop) {
    // This firmware starts measuring after its sensor warm-up.
    sim::InstrumentOptions options;
    options.style = sim::StartStyle::SensorWarmUp;
    Bench b(Casts(1, 20, 0xF), options);
    DownloadRequest r = b.Interactive();
    r.Live = true;
    b.prompter.saveName = b.Base("LIVE.VX8");
    b.download.Start(r);
    b.download.StartLive();
    b.w.Sleep(15000);
    // The instrument's own date and header lines filled the live page.
    ASSERT_TRUE(b.ui.live);
    EXPECT_EQ(b.ui.live->InstrumentNo, 1234);
    EXPECT_EQ(b.ui.live->TypeName, "SCTD");
    EXPECT_EQ(b.ui.live->Interval, "1 Sec");
    Download::LiveEntry e;
    e.Type = "SCTD";
    e.InstrumentNo = "77";
    e.Interval = "1 sec";
    e.Date = "26-05-14";
    e.Time = "12-00-00";
    ASSERT_TRUE(b.download.AcceptLiveEntry(e, b.dir.Path()));
    const std::string log = b.download.LiveLogFile();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(FileNameOnly(log).rfind("vx800logtemp77SCTD", 0), 0u);
    b.w.Sleep(10500);
    {
        std::ifstream in(log, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(
            text.str().rfind("DATE 26-05-14 TIME 12-00-00 INTV 1SEC\r\nSCTD REF NO 77\r\nN", 0),
            0u);
    }
    b.download.Stop();
    b.w.WaitFor([&] { return b.download.Ended(); }, 5000);
    const DownloadOutcome o = b.download.Outcome();
    b.download.Close();
    ASSERT_TRUE(o.Saved) << testing::PrintToString(b.prompter.said);
    EXPECT_FALSE(FileExists(log));
    EXPECT_GE(b.ui.liveRecords.size(), 9u);
    auto s = Reopen(b.Base("LIVE"));
    EXPECT_GE(s->Store.Count(), 9);
    EXPECT_EQ(s->Store.Header.InstrumentNo, 77);
    // On disk, with the sound velocity of what was measured.
    const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(b.Base("LIVE"));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->ChannelFlags, 0x1F);
    for (const test::RawRecord& rec : raw->Records)
        EXPECT_NEAR(rec.SoundVel, ref::SoundVelocity(rec.Salinity, rec.Temperature, rec.Pressure),
                    1e-6);
    EXPECT_EQ(s->Store.Ref(1).Start, (DateBytes{26, 5, 14, 12, 0, 0}));
    b.w.Sleep(100);
    EXPECT_NE(b.glue->AllWritten().find('G'), std::string::npos);
}

TEST(DownloadLive, TheStartLinesNameTheChannelsAndTheInterval) {
    Bench b;
    DownloadRequest r = b.Interactive();
    r.Live = true;
    r.Fed = true;
    b.download.Start(r);
    b.download.Chars("Interval 1 sec\r\n");
    b.download.Chars("N0001 T 11.9 P 0.3 OX 98.0\r\n");
    b.w.Sleep(10400);
    b.download.Chars("N0002 T 11.9 P 0.3 OX 98.0\r\n");
    EXPECT_EQ(b.ui.analysedFlags, 0x4 | 0x8 | 0x20);
    EXPECT_EQ(b.ui.analysedInterval, "10 sec");
    b.download.Close();
}

}  // namespace
}  // namespace vx::download_test
