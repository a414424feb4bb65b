// The download in virtual time: against the instrument simulator over an
// in-memory line, and fed with lines where a dump needs to say something a
// real instrument would not.
#include "link/Download.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "SimGlue.h"
#include "data/FileNames.h"
#include "data/FileSet.h"
#include "link/PipeTransport.h"
#include "sim/InstrumentSim.h"
#include "sim/MemoryDump.h"
#include "sim/SampleSet.h"
#include "support/DownloadedSet.h"
#include "support/Recording.h"
#include "support/SeawaterReference.h"
#include "support/TempDir.h"

namespace vx {
namespace {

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

sim::InstrumentMemory Casts(int casts, int records, int32_t flags) {
    sim::SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    spec.channelFlags = flags;
    return sim::MemoryFromSample(sim::SynthesizeCasts(spec));
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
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
std::unique_ptr<Session> Reopen(const std::string& base) {
    auto s = std::make_unique<Session>();
    s->Store.FileBase = base;
    const FileResult r = OpenFileSet(*s);
    EXPECT_TRUE(r) << r.error;
    return s;
}

// --- against the simulator -----------------------------------------------------------

TEST(DownloadSim, ASilentLineIsBroughtBackAtMostThreeTimesInARow) {
    // Nothing answers on the line. A connection brought back that still
    // brings nothing is tried again, but not for ever.
    struct Case {
        const char* legend;
        bool broughtBack;  // what the reconnection reports
        int reconnects;    // asked before the download gives up
    } cases[] = {{"brought back, still silent", true, Download::kMaxSilentReconnects},
                 {"not brought back", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Bench b;
        b.glue.reset();
        DownloadRequest r = b.Interactive();
        r.Silent = true;
        r.Save = false;
        int asked = 0;
        bool offTheLine = true;
        r.Reconnect = [&] {
            ++asked;
            // The modem's answers must reach the call routines meanwhile.
            offTheLine = offTheLine && b.dlg.Download() == nullptr;
            return c.broughtBack;
        };
        const Millis start = b.w.Now();
        const DownloadOutcome o = b.download.Run(r);
        EXPECT_EQ(o.Result, ModalResult::Cancel);
        EXPECT_EQ(asked, c.reconnects);
        EXPECT_TRUE(offTheLine);
        // Each reconnection waited the whole silence again.
        EXPECT_GE(b.w.Now() - start, static_cast<Millis>(c.reconnects) * r.IdleTimeout);
        EXPECT_EQ(b.dlg.Download(), nullptr);
    }
}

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

    const DownloadOutcome o = b.download.Run(b.Interactive());

    ASSERT_EQ(o.Result, ModalResult::Ok);
    EXPECT_TRUE(o.Saved);
    EXPECT_FALSE(o.Error);
    EXPECT_EQ(o.SavedBase, b.Base("CAST"));
    EXPECT_EQ(b.prompter.said,
              (std::vector<std::string>{"save:" + std::string(dlmsg::kSaveTitle)}));
    EXPECT_EQ(b.ui.saved, (std::vector<std::string>{b.Base("CAST")}));
    // The instrument was asleep: the start timer woke it and asked again.
    EXPECT_TRUE(Contains(b.ui.statuses, dlmsg::kStarting));

    auto s = Reopen(b.Base("CAST"));
    const MeasStore& st = s->Store;
    EXPECT_EQ(st.Header.InstrumentNo, 1234);
    EXPECT_EQ(st.Header.ChannelFlags, flags | 0x10) << "sound velocity derived";
    EXPECT_EQ(st.Header.HeaderOptions & 1, 1);
    int i = 0;
    for (const sim::MemorySeries& series : memory.Series)
        for (const sim::MemorySample& m : series.Samples) {
            SCOPED_TRACE(i);
            ASSERT_LT(i, st.Count());
            const MeasRecord& r = st.RecordAt(i);
            EXPECT_EQ(r.MeasNo, m.MeasNo);
            EXPECT_NEAR(r.Temperature, m.Temperature, 0.0005 + 1e-9);
            EXPECT_NEAR(r.Pressure, m.Pressure, 0.0005 + 1e-9);
            EXPECT_NEAR(r.Salinity, m.Salinity, 0.005 + 1e-9);
            EXPECT_NEAR(r.Conductivity, m.Conductivity, 0.005 + 1e-9);
            EXPECT_NEAR(st.Oxygen(i), m.Oxygen, 0.005 + 1e-6);
            EXPECT_NEAR(s->Optional.Raw1(i), m.Opt1, 0.0005 + 1e-6);
            EXPECT_NEAR(r.SoundVel, ref::SoundVelocity(r.Salinity, r.Temperature, r.Pressure),
                        1e-6);
            ++i;
        }
    EXPECT_EQ(st.Count(), i);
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
    EXPECT_NEAR((*t - *t0) * kSecondsPerDay,
                double(st.RecordAt(last).MeasNo - second.StartMeasNo) * second.Interval, 0.5);
}

// Every instrument type: the saved set holds salinity, conductivity and
// sound velocity where they can be derived, and its header says so.
TEST(DownloadSim, EveryInstrumentTypeSavesItsDerivedChannels) {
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
        r.TargetBase = b.Base("EMPTY");
        const DownloadOutcome o = b.download.Run(r);
        EXPECT_EQ(o.Result, ModalResult::Cancel);
        EXPECT_TRUE(o.Empty);
        EXPECT_FALSE(o.Saved);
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
        EXPECT_TRUE(o.Error);
        EXPECT_EQ(o.Saved, c.saved);
        EXPECT_EQ(FileExists(b.Base("BAD.VX8")), c.saved);
        if (c.silent) {
            EXPECT_TRUE(b.prompter.said.empty());
            continue;
        }
        EXPECT_EQ(b.prompter.said.front(), "yesno:" + std::string(dlmsg::kAskMask));
        if (!c.answer) {
            EXPECT_EQ(b.prompter.said.back(), "warning:" + std::string(dlmsg::kCheckConnections));
            continue;
        }
        // The bad temperature was recovered from its neighbours and listed.
        ASSERT_EQ(b.ui.errorLists.size(), 1u);
        const int no = b.instrument->Memory().Series[0].Samples[4].MeasNo;
        EXPECT_TRUE(Contains(b.ui.errorLists[0],
                             "Recovering temperature in measurement nr. " + std::to_string(no)));
        auto s = Reopen(b.Base("BAD"));
        const double t = s->Store.RecordAt(4).Temperature;
        const double before = s->Store.RecordAt(3).Temperature;
        const double after = s->Store.RecordAt(5).Temperature;
        EXPECT_NEAR(t, (before + after) / 2, 1e-9);
    }
}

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
    for (int i = 1; i < st.Count(); ++i)
        ASSERT_EQ(st.RecordAt(i).MeasNo, st.RecordAt(i - 1).MeasNo + 1) << i;
    for (int i = 0; i < st.Count(); ++i) {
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
    ASSERT_EQ(s->Store.Count(), static_cast<int>(samples.size()));
    for (int i = 0; i < s->Store.Count(); ++i) {
        EXPECT_EQ(s->Store.RecordAt(i).MeasNo, samples[i].MeasNo);
        EXPECT_NEAR(s->Store.RecordAt(i).Temperature, samples[i].Temperature, 0.0005 + 1e-9);
    }
    EXPECT_EQ(s->Store.Ref(1).Start, b.instrument->Memory().Series[0].Start);
}

TEST(DownloadSim, ASilentReadoutFromTheMenuWritesTheFileWithoutAWord) {
    const sim::SampleSpec source = test::DownloadSource(0x0E);  // C, T, P
    Bench b(sim::MemoryFromSample(sim::SynthesizeCasts(source)));
    b.dlg.Hooks.RunDownload = [&](const std::string& file) {
        return RunSilentDownload(b.session, b.dlg, b.comm, b.w, file);
    };
    EXPECT_TRUE(b.dlg.ReadInstrument(b.Base("SILENT")));
    EXPECT_TRUE(b.prompter.said.empty());
    test::ExpectDownloadedSet(b.Base("SILENT"), source, 0x1F);
}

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

// --- fed lines -------------------------------------------------------------------------

// A download fed line by line, as a station file or a test does.
struct Fed : Bench {
    DownloadOutcome Feed(const std::vector<std::string>& lines, DownloadRequest r) {
        r.Fed = true;
        download.Start(r);
        for (const std::string& l : lines)
            download.Chars(l + "\r\n");
        const DownloadOutcome o = download.Outcome();
        download.Close();
        return o;
    }
    DownloadOutcome Feed(const std::vector<std::string>& lines) {
        prompter.saveName = Base("FED.VX8");
        return Feed(lines, Interactive());
    }
};

std::vector<std::string> Dump(const std::string& header, const std::vector<int>& numbers,
                              const std::string& date = "DATE 24-02-20 TIME 12:00:00 INTV 10 S") {
    std::vector<std::string> lines{date, header};
    for (const int n : numbers) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "N%04d T %6.3f P %8.3f", n, 10.0 + n / 100.0, n / 10.0);
        lines.emplace_back(buf);
    }
    lines.emplace_back("END OF DATA");
    return lines;
}

TEST(DownloadFed, LinesSentAgainByAResumedSatelliteLinkStartNoSecondSeries) {
    // In handshake mode a resumed link sends again the lines since its last
    // acknowledgement, which may reach back over the start of a series.
    const std::string date1 = "DATE 24-02-20 TIME 12:00:00 INTV 10 S";
    const std::string date2 = "DATE 24-02-20 TIME 12:10:00 INTV 10 S";
    struct Case {
        const char* legend;
        std::vector<std::string> lines;
    } cases[] = {
        {"broke off after the new series' first line",
         {date1, "TD 55", "N0001 T 10.0 P 1.0", "N0002 T 10.0 P 2.0", "N0003 T 10.0 P 3.0", date2,
          "TD 55", "N0004 T 10.0 P 4.0", "N0003 T 10.0 P 3.0", date2, "TD 55", "N0004 T 10.0 P 4.0",
          "N0005 T 10.0 P 5.0", "END OF DATA"}},
        {"broke off between the date line and the first line",
         {date1, "TD 55", "N0001 T 10.0 P 1.0", "N0002 T 10.0 P 2.0", "N0003 T 10.0 P 3.0", date2,
          "TD 55", "N0003 T 10.0 P 3.0", date2, "TD 55", "N0004 T 10.0 P 4.0", "N0005 T 10.0 P 5.0",
          "END OF DATA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Fed f;
        f.prompter.saveName = f.Base("SAT.VX8");
        DownloadRequest r = f.Interactive();
        r.IridiumHandshake = true;
        const DownloadOutcome o = f.Feed(c.lines, r);
        ASSERT_TRUE(o.Saved);
        EXPECT_FALSE(o.Error);
        const std::unique_ptr<Session> s = Reopen(f.Base("SAT"));
        ASSERT_EQ(s->Store.Count(), 5);
        ASSERT_EQ(s->Store.RefCount, 2);
        EXPECT_EQ(s->Store.Ref(2).StartMeasNo, 4);
        EXPECT_EQ(s->Store.Ref(2).RecordPos, 4);
        EXPECT_EQ(s->Store.RecordAt(2).Date, (DateBytes{24, 2, 20, 12, 0, 20}));
        EXPECT_EQ(s->Store.RecordAt(3).Date, (DateBytes{24, 2, 20, 12, 10, 0}));
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(s->Store.RecordAt(i).Pressure, i + 1.0, 1e-3) << "record " << i;
    }
}

TEST(DownloadFed, FedLinesSaveTheDerivedChannelsToo) {
    const sim::SampleSpec source = test::DownloadSource(0x0E);  // C, T, P
    Fed f;
    const DownloadOutcome o =
        f.Feed(sim::DumpLines(sim::MemoryFromSample(sim::SynthesizeCasts(source))));
    ASSERT_TRUE(o.Saved) << testing::PrintToString(f.prompter.said);
    test::ExpectDownloadedSet(f.Base("FED"), source, 0x1F);
}

TEST(DownloadFed, ANumberTooFarAheadBecomesTheNextAndIsListedOnce) {
    Fed f;
    const DownloadOutcome o = f.Feed(Dump("TD 55", {1, 2, 3, 20, 21}));
    EXPECT_TRUE(o.Error);
    EXPECT_EQ(f.prompter.said.front(), "yesno:" + std::string(dlmsg::kAskMask));
    ASSERT_EQ(f.ui.errorLists.size(), 1u);
    EXPECT_EQ(f.ui.errorLists[0].front(), std::string(dlmsg::kLargeGap) + "3");
    EXPECT_EQ(std::count_if(f.ui.errorLists[0].begin(), f.ui.errorLists[0].end(),
                            [](const std::string& l) { return l.rfind("Large gap", 0) == 0; }),
              1);
    auto s = Reopen(f.Base("FED"));
    ASSERT_EQ(s->Store.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s->Store.RecordAt(i).MeasNo, i + 1);
    EXPECT_NEAR(s->Store.RecordAt(3).Temperature, 10.20, 1e-9);  // number 20's values
}

TEST(DownloadFed, HeaderValuesGoToTheSeriesLine) {
    struct Case {
        const char* header;
        float air;
        int16_t integration;
        int32_t flags;
        long instrument;
    };
    const Case cases[] = {
        {"SCTD 1234 AP 1013.25 INTEGRATION NO", 759.9999f, 0, 0xF, 1234},
        {"TD 9 INTEGRATION: 16", 760.0f, 16, 0xC, 9},
        {"SCTDOX 42 BURST MODE", 760.0f, -1, 0x2F, 42},
        {"REF 7", 760.0f, -2, 13, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Fed f;
        const DownloadOutcome o = f.Feed(Dump(c.header, {1, 2, 3}));
        ASSERT_TRUE(o.Saved) << testing::PrintToString(f.prompter.said);
        auto s = Reopen(f.Base("FED"));
        EXPECT_NEAR(s->Store.Ref(1).AirPressure, c.air, 1e-4);
        EXPECT_EQ(s->Store.Ref(1).Integration, c.integration);
        EXPECT_EQ(s->Store.Header.ChannelFlags & 0xFFFF & ~0x13, c.flags & ~0x13);
        EXPECT_EQ(s->Store.Header.InstrumentNo, c.instrument);
        EXPECT_EQ(s->Store.Ref(1).Interval, 10);
    }
}

TEST(DownloadFed, ThePrefetchOptionOrdersAWrappedMemory) {
    std::vector<int> numbers;
    for (int n = 500; n <= 999; ++n)
        numbers.push_back(n);
    for (int n = 1; n <= 499; ++n)
        numbers.push_back(n);
    Fed f;
    const DownloadOutcome o = f.Feed(Dump("TD 55 M 1", numbers));
    ASSERT_TRUE(o.Saved) << testing::PrintToString(f.prompter.said);
    auto s = Reopen(f.Base("FED"));
    ASSERT_EQ(s->Store.Count(), 999);
    for (int i = 0; i < 999; ++i)
        ASSERT_EQ(s->Store.RecordAt(i).MeasNo, i + 1);
    // Number 1 is the memory start: the series starts at the date line's time.
    EXPECT_EQ(s->Store.Ref(1).Start, (DateBytes{24, 2, 20, 12, 0, 0}));
}

TEST(DownloadFed, APassiveInstrumentEndsTheWait) {
    Fed f;
    const DownloadOutcome o = f.Feed({"- passive mode -"});
    EXPECT_EQ(o.Result, ModalResult::Cancel);
    EXPECT_EQ(f.prompter.said,
              (std::vector<std::string>{"warning:" + std::string(dlmsg::kTimeout)}));
}

TEST(DownloadFed, ABadDateLineIsCorrectedInItsDialogWhileTheInstrumentWaits) {
    Fed f;
    DateLineForm answer;
    answer.Year = "x";  // not a number: 97
    answer.Month = "14";
    answer.Day = "0";
    answer.Hour = "25";
    answer.Minute = "61";
    answer.Second = "7";
    answer.Interval = "2";
    answer.Minutes = true;
    f.ui.dateAnswer = answer;
    const DownloadOutcome o =
        f.Feed(Dump("TD 55", {1, 2, 3}, "DATE 24-xx-20 TIME 12:00:00 INTV 10 S"));
    ASSERT_EQ(f.ui.dateForms.size(), 1u);
    EXPECT_EQ(f.ui.dateForms[0].Line, "DATE 24-xx-20 TIME 12:00:00 INTV 10 S");
    EXPECT_EQ(f.ui.dateForms[0].NextMeasNo, 1);
    ASSERT_TRUE(o.Saved);
    auto s = Reopen(f.Base("FED"));
    EXPECT_EQ(s->Store.Ref(1).Start, (DateBytes{97, 12, 1, 1, 1, 7}));
    EXPECT_EQ(s->Store.Ref(1).Interval, 120);
}

TEST(DownloadFed, AnUnknownTypeIsAskedForInTheReferenceDialog) {
    Fed f;
    RefLineForm answer;
    answer.InstrumentNo = "321";
    answer.S = answer.C = true;
    f.ui.refAnswer = answer;
    const DownloadOutcome o = f.Feed(Dump("XYZ", {1, 2, 3}));
    ASSERT_EQ(f.ui.refForms.size(), 1u);
    EXPECT_EQ(f.ui.refForms[0].Line, "XYZ");
    ASSERT_TRUE(o.Saved);
    auto s = Reopen(f.Base("FED"));
    EXPECT_EQ(s->Store.Header.InstrumentNo, 321);
    EXPECT_EQ(s->Store.Header.ChannelFlags & 0xF, 0xF);
}

TEST(DownloadFed, AbsurdInputIsBounded) {
    Fed f;
    std::vector<std::string> lines = Dump("TD 55", {1, 2});
    lines.insert(lines.end() - 1, "N2000000000 T 1.0 P 2.0");
    std::string wide = "N0004";
    for (int k = 0; k < 10000; ++k)
        wide += " T 1.0";
    lines.insert(lines.end() - 1, wide);
    lines.insert(lines.end() - 1, std::string(100000, '9'));
    const DownloadOutcome o = f.Feed(lines);
    EXPECT_TRUE(o.Error);
    EXPECT_LE(f.session.Store.Count(), 10);
}

TEST(DownloadName, TheBaseNameKeepsLongExtensions) {
    EXPECT_EQ(DownloadBaseName("/d/CAST.VX8"), "/d/CAST");
    EXPECT_EQ(DownloadBaseName("/d/CAST"), "/d/CAST");
    EXPECT_EQ(DownloadBaseName("/d/CAST.2026"), "/d/CAST.2026");
    EXPECT_EQ(DownloadBaseName("/d.x/CAST"), "/d.x/CAST");
}

}  // namespace
}  // namespace vx
