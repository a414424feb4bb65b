// The download in virtual time against the instrument simulator over an
// in-memory line: a readout saved value for value, bad values masked, a
// silent line brought back, and the base name of the saved set.
#include "link/Download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "DownloadBench.h"
#include "data/FileNames.h"
#include "support/DownloadedSet.h"
#include "support/SeawaterReference.h"

namespace vx::download_test {
namespace {

// Linear search over a recorded list, so a status or repair message counts wherever it appears,
// not only in a fixed position.
bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// --- against the simulator -----------------------------------------------------------

TEST(DownloadSim, ASilentLineIsBroughtBackAtMostThreeTimesInARow) {
    // Nothing answers on the line. A connection brought back that still
    // brings nothing is tried again, but not for ever.
    struct Case {
        // Passed to SCOPED_TRACE so a failure names the case that broke.
        const char* legend;
        bool broughtBack;  // what the reconnection reports
        int reconnects;    // asked before the download gives up
    } cases[] = {{"brought back, still silent", true, Download::kMaxSilentReconnects},
                 {"not brought back", false, 1}};
    // Each case builds its own Bench, so the virtual clock, the reconnection count and the dialog
    // state do not carry over from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Bench b;
        // The bench's glue is released before the run; the test then expects the download to hear
        // nothing on the line.
        b.glue.reset();
        DownloadRequest r = b.Interactive();
        // Silent and not saving keeps prompts and files out of the run, so only the silence and
        // the reconnection answers decide how it ends.
        r.Silent = true;
        r.Save = false;
        int asked = 0;
        // Starts true and is ANDed on each call, so a single call made while the dialog still
        // holds the download turns it false for good.
        bool offTheLine = true;
        // Captured by reference: the lambda reads b, c and the counters, which all outlive the Run
        // call that invokes it.
        r.Reconnect = [&] {
            ++asked;
            // The modem's answers must reach the call routines meanwhile.
            offTheLine = offTheLine && b.dlg.Download() == nullptr;
            return c.broughtBack;
        };
        // Virtual time, so the wait below costs no real time.
        const Millis start = b.w.Now();
        const DownloadOutcome o = b.download.Run(r);
        // Both cases end in Cancel; they differ only in how many reconnections were asked for.
        EXPECT_EQ(o.Result, ModalResult::Cancel);
        EXPECT_EQ(asked, c.reconnects);
        EXPECT_TRUE(offTheLine);
        // Each reconnection waited the whole silence again.
        EXPECT_GE(b.w.Now() - start, static_cast<Millis>(c.reconnects) * r.IdleTimeout);
        EXPECT_EQ(b.dlg.Download(), nullptr);
    }
}

// The series lines are changed after Casts, so the two series differ in integration and air
// pressure, and each RefLine field check below can only pass if the right series line went to the
// right ref.
TEST(DownloadSim, ASetComesBackValueForValueWithItsSeriesLines) {
    const int32_t flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x80;  // S C T D OX OT
    sim::InstrumentMemory memory = Casts(2, 40, flags);
    memory.MeasuredAirPressure = true;
    memory.InstrumentNo = 1234;
    memory.Series[0].Integration = 0;
    memory.Series[0].AirPressure = 755.5f;
    memory.Series[1].Integration = 3;
    memory.Series[1].TimeZone = 0;
    Bench b(memory);
    b.prompter.saveName = b.Base("CAST.VX8");

    // Run drives the whole readout in virtual time and returns only once it has ended.
    const DownloadOutcome o = b.download.Run(b.Interactive());

    ASSERT_EQ(o.Result, ModalResult::Ok);
    EXPECT_TRUE(o.Saved);
    EXPECT_FALSE(o.Error);
    EXPECT_EQ(o.SavedBase, b.Base("CAST"));
    // The save dialog is the only prompt; the name it returns loses its extension to give
    // SavedBase.
    EXPECT_EQ(b.prompter.said,
              (std::vector<std::string>{"save:" + std::string(dlmsg::kSaveTitle)}));
    EXPECT_EQ(b.ui.saved, (std::vector<std::string>{b.Base("CAST")}));
    // The instrument was asleep: the start timer woke it and asked again.
    EXPECT_TRUE(Contains(b.ui.statuses, dlmsg::kStarting));

    // The set is read back from disk, so every check below is against what was written, not what
    // stayed in memory.
    auto s = Reopen(b.Base("CAST"));
    const MeasStore& st = s->Store;
    EXPECT_EQ(st.Header.InstrumentNo, 1234);
    EXPECT_EQ(st.Header.ChannelFlags, flags | 0x10) << "sound velocity derived";
    EXPECT_EQ(st.Header.HeaderOptions & 1, 1);
    // i runs over the saved records in order across both series, so the store must hold the first
    // series' samples followed by the second's.
    int i = 0;
    for (const sim::MemorySeries& series : memory.Series)
        for (const sim::MemorySample& m : series.Samples) {
            SCOPED_TRACE(i);
            ASSERT_LT(i, st.Count());
            const MeasRecord& r = st.RecordAt(i);
            EXPECT_EQ(r.MeasNo, m.MeasNo);
            // Half a step of the third decimal plus slack for floating rounding; salinity and
            // conductivity get half a step of the second decimal.
            EXPECT_NEAR(r.Temperature, m.Temperature, 0.0005 + 1e-9);
            EXPECT_NEAR(r.Pressure, m.Pressure, 0.0005 + 1e-9);
            EXPECT_NEAR(r.Salinity, m.Salinity, 0.005 + 1e-9);
            EXPECT_NEAR(r.Conductivity, m.Conductivity, 0.005 + 1e-9);
            EXPECT_NEAR(st.Oxygen(i), m.Oxygen, 0.005 + 1e-6);
            EXPECT_NEAR(s->Optional.Raw1(i), m.Opt1, 0.0005 + 1e-6);
            // Compared with the reference computed from the saved salinity, temperature and
            // pressure, so it checks the derivation rather than the memory.
            EXPECT_NEAR(r.SoundVel, ref::SoundVelocity(r.Salinity, r.Temperature, r.Pressure),
                        1e-6);
            ++i;
        }
    EXPECT_EQ(st.Count(), i);
    // One ref line per series, numbered from 1.
    ASSERT_EQ(st.RefCount, 2);
    for (int k = 1; k <= 2; ++k) {
        const sim::MemorySeries& ms = memory.Series[k - 1];
        const RefLine& l = st.Ref(k);
        EXPECT_EQ(l.StartMeasNo, ms.Samples.front().MeasNo);
        EXPECT_EQ(l.Start, ms.Start);
        EXPECT_EQ(l.Interval, ms.Interval);
        EXPECT_NEAR(l.AirPressure, ms.AirPressure, 0.01);
        EXPECT_EQ(l.Integration, ms.Integration);
        EXPECT_EQ(l.TimeZone, ms.TimeZone);
    }
    // Every record has its time: the series start plus its number's steps.
    const RefLine& second = st.Ref(2);
    const int last = st.Count() - 1;
    const std::optional<TDateTime> t = st.DateTimeOf(last);
    const std::optional<TDateTime> t0 = DateTimeFromBytes(second.Start);
    ASSERT_TRUE(t && t0);
    // Days times kSecondsPerDay gives seconds: if the last MeasNo were 10 past StartMeasNo with an
    // interval of 2, the record must lie 20 s after the series start, within 0.5 s.
    EXPECT_NEAR((*t - *t0) * kSecondsPerDay,
                double(st.RecordAt(last).MeasNo - second.StartMeasNo) * second.Interval, 0.5);
}

// Every instrument type: the saved set holds salinity, conductivity and
// sound velocity where they can be derived, and its header says so.
TEST(DownloadSim, EveryInstrumentTypeSavesItsDerivedChannels) {
    // A fresh bench per type, so no type's flags or files leak into the next.
    for (const test::InstrumentType& type : test::InstrumentTypes()) {
        SCOPED_TRACE(type.Legend);
        const sim::SampleSpec source = test::DownloadSource(type.Channels);
        Bench b(sim::MemoryFromSample(sim::SynthesizeCasts(source)));
        b.prompter.saveName = b.Base("TYPE.VX8");
        const DownloadOutcome o = b.download.Run(b.Interactive());
        ASSERT_TRUE(o.Saved) << testing::PrintToString(b.prompter.said);
        test::ExpectDownloadedSet(b.Base("TYPE"), source, type.SavedFlags);
        // The store shown afterwards agrees with the disk.
        EXPECT_EQ(b.session.Store.Header.ChannelFlags, type.SavedFlags);
    }
}

TEST(DownloadSim, AnEmptyInstrumentSaysSoUnlessSilent) {
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent);
        Bench b(sim::InstrumentMemory{});
        DownloadRequest r = b.Interactive();
        r.Silent = silent;
        // A target base is given so the test can check that no file appeared under it.
        r.TargetBase = b.Base("EMPTY");
        const DownloadOutcome o = b.download.Run(r);
        EXPECT_EQ(o.Result, ModalResult::Cancel);
        EXPECT_TRUE(o.Empty);
        EXPECT_FALSE(o.Saved);
        // Only the run that is not silent tells the user; the silent one says nothing at all.
        EXPECT_EQ(b.prompter.said, silent ? std::vector<std::string>{}
                                          : std::vector<std::string>{"info:Instrument empty"});
        EXPECT_FALSE(FileExists(b.Base("EMPTY.VX8")));
    }
}

TEST(DownloadSim, ABadValueIsMaskedOnlyWhenTheUserSaysSoAndNeverSilently) {
    struct Case {
        bool silent;
        bool answer;
        bool saved;
    };
    // Silent with answer true still saves nothing: the mask question is never asked, so the queued
    // answer is never used.
    for (const Case c :
         {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.silent << c.answer);
        sim::InstrumentOptions options;
        options.faults.dump.badValueAt = 5;  // its temperature reads "023"
        Bench b(Casts(1, 20, 0xF), options);
        b.prompter.saveName = b.Base("BAD.VX8");
        b.prompter.answers = {c.answer};
        DownloadRequest r = b.Interactive();
        r.Silent = c.silent;
        r.TargetBase = b.Base("BAD");
        const DownloadOutcome o = b.download.Run(r);
        // The readout reports an error in every case, including the one that masks and saves.
        EXPECT_TRUE(o.Error);
        EXPECT_EQ(o.Saved, c.saved);
        EXPECT_EQ(FileExists(b.Base("BAD.VX8")), c.saved);
        if (c.silent) {
            EXPECT_TRUE(b.prompter.said.empty());
            continue;
        }
        EXPECT_EQ(b.prompter.said.front(), "yesno:" + std::string(dlmsg::kAskMask));
        if (!c.answer) {
            // Declining the mask leaves a warning as the last prompt and no file.
            EXPECT_EQ(b.prompter.said.back(), "warning:" + std::string(dlmsg::kCheckConnections));
            continue;
        }
        // The bad temperature was recovered from its neighbours and listed.
        ASSERT_EQ(b.ui.errorLists.size(), 1u);
        // Index 4 is the record named in the recovery line.
        const int no = b.instrument->Memory().Series[0].Samples[4].MeasNo;
        EXPECT_TRUE(Contains(b.ui.errorLists[0],
                             "Recovering temperature in measurement nr. " + std::to_string(no)));
        auto s = Reopen(b.Base("BAD"));
        const double t = s->Store.RecordAt(4).Temperature;
        const double before = s->Store.RecordAt(3).Temperature;
        const double after = s->Store.RecordAt(5).Temperature;
        // The repaired value is the mean of its neighbours: neighbours of 12.0 and 12.2 would give
        // 12.1.
        EXPECT_NEAR(t, (before + after) / 2, 1e-9);
    }
}

// Characters are dropped at a fixed spacing through a long dump, so damage lands in many lines.
TEST(DownloadSim, DroppedCharactersEndInAMaskedFileWithEveryNumber) {
    sim::InstrumentOptions options;
    options.faults.dropEvery = 97;
    Bench b(Casts(1, 200, 0xF), options);
    b.prompter.saveName = b.Base("DROP.VX8");
    const DownloadOutcome o = b.download.Run(b.Interactive());
    ASSERT_TRUE(o.Saved) << testing::PrintToString(b.prompter.said);
    // Whether the damage read as an error or only as missing values, the
    // user was told and the repairs were listed.
    ASSERT_FALSE(b.ui.errorLists.empty());
    EXPECT_FALSE(b.ui.errorLists[0].empty());
    auto s = Reopen(b.Base("DROP"));
    const MeasStore& st = s->Store;
    // Each number follows the previous by exactly one: no gaps and no duplicates survive the
    // repairs.
    for (int i = 1; i < st.Count(); ++i)
        ASSERT_EQ(st.RecordAt(i).MeasNo, st.RecordAt(i - 1).MeasNo + 1) << i;
    for (int i = 0; i < st.Count(); ++i) {
        // No record may keep a temperature or pressure at or below -100.
        ASSERT_GT(st.RecordAt(i).Temperature, -100.0) << i;
        ASSERT_GT(st.RecordAt(i).Pressure, -100.0) << i;
    }
}

TEST(DownloadSim, ACircularMemoryReadIsStoredInAscendingOrder) {
    sim::InstrumentOptions options;
    options.faults.dump.circular = true;
    Bench b(Casts(1, 60, 0xF), options);
    b.prompter.saveName = b.Base("CIRC.VX8");
    const DownloadOutcome o = b.download.Run(b.Interactive());
    ASSERT_TRUE(o.Saved);
    auto s = Reopen(b.Base("CIRC"));
    const std::vector<sim::MemorySample>& samples = b.instrument->Memory().Series[0].Samples;
    // Same count as the memory: the wrap lost or doubled nothing.
    ASSERT_EQ(s->Store.Count(), static_cast<int>(samples.size()));
    for (int i = 0; i < s->Store.Count(); ++i) {
        EXPECT_EQ(s->Store.RecordAt(i).MeasNo, samples[i].MeasNo);
        EXPECT_NEAR(s->Store.RecordAt(i).Temperature, samples[i].Temperature, 0.0005 + 1e-9);
    }
    // The ref line starts at the series start, not at wherever the circular read began.
    EXPECT_EQ(s->Store.Ref(1).Start, b.instrument->Memory().Series[0].Start);
}

TEST(DownloadSim, ASilentReadoutFromTheMenuWritesTheFileWithoutAWord) {
    const sim::SampleSpec source = test::DownloadSource(0x0E);  // C, T, P
    Bench b(sim::MemoryFromSample(sim::SynthesizeCasts(source)));
    // The hook makes ReadInstrument run the silent download; the lambda captures the bench by
    // reference and is only used within this test.
    b.dlg.Hooks.RunDownload = [&](const std::string& file) {
        return RunSilentDownload(b.session, b.dlg, b.comm, b.w, file);
    };
    EXPECT_TRUE(b.dlg.ReadInstrument(b.Base("SILENT")));
    EXPECT_TRUE(b.prompter.said.empty());
    // The source has flags 0x0E, but the saved set is expected to carry 0x1F, so the derived
    // channels were added.
    test::ExpectDownloadedSet(b.Base("SILENT"), source, 0x1F);
}

TEST(DownloadName, TheBaseNameKeepsLongExtensions) {
    EXPECT_EQ(DownloadBaseName("/d/CAST.VX8"), "/d/CAST");
    EXPECT_EQ(DownloadBaseName("/d/CAST"), "/d/CAST");
    // Only a short suffix such as ".VX8" is dropped; a four-character suffix stays part of the
    // name, and a dot in the directory is never taken as an extension.
    EXPECT_EQ(DownloadBaseName("/d/CAST.2026"), "/d/CAST.2026");
    EXPECT_EQ(DownloadBaseName("/d.x/CAST"), "/d.x/CAST");
}

}  // namespace
}  // namespace vx::download_test
