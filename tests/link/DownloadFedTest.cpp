// The download fed with lines where a dump needs to say something a real
// instrument would not: resent lines, gaps, header values, a wrapped memory,
// bad date lines, unknown types and absurd input.
#include "link/Download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DownloadBench.h"
#include "sim/MemoryDump.h"
#include "sim/SampleSet.h"
#include "support/DownloadedSet.h"

namespace vx::download_test {
namespace {

// A download fed line by line, as a station file or a test does.
struct Fed : Bench {
    // Sets Fed on the request, then passes each line with CRLF appended as the instrument would
    // send it. The outcome is read before Close.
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
        // Naming FED.VX8 in the prompter makes the saved set reopenable as Base("FED").
        prompter.saveName = Base("FED.VX8");
        return Feed(lines, Interactive());
    }
};

// Builds a date line, a header, one data line per number and the end marker. For n = 3, the data
// line is "N0003 T 10.030 P    0.300".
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
        // Handshake mode is what lets resent lines be recognised rather than stored again.
        r.IridiumHandshake = true;
        const DownloadOutcome o = f.Feed(c.lines, r);
        ASSERT_TRUE(o.Saved);
        EXPECT_FALSE(o.Error);
        const std::unique_ptr<Session> s = Reopen(f.Base("SAT"));
        // Five records in two series: the second series starts at number 4 and record position 4.
        // Record 2 is dated 12:00:20, that is 12:00:00 plus 2 × 10 s, and pressures 1 to 5 show
        // that nothing was duplicated.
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
    // Number 20 after 3 is a gap. The mask question is asked first, and the error list names the
    // gap once, ending in "3", even though 21 follows.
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
    // The numbers are renumbered 1 to 5. Record 3 carries number 20's values: T = 10 + 20/100 =
    // 10.20.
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
    // 1013.25 hPa becomes about 760 mmHg, and headers without AP give 760. Integration reads NO as
    // 0, an explicit 16 as 16, BURST as -1 and a REF header as -2.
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
        // Only the low 16 flag bits are compared, and bits 0x13 are masked out on both sides.
        EXPECT_EQ(s->Store.Header.ChannelFlags & 0xFFFF & ~0x13, c.flags & ~0x13);
        EXPECT_EQ(s->Store.Header.InstrumentNo, c.instrument);
        EXPECT_EQ(s->Store.Ref(1).Interval, 10);
    }
}

TEST(DownloadFed, ThePrefetchOptionOrdersAWrappedMemory) {
    // The memory is wrapped: 500 to 999 come first, then 1 to 499. With the option in "TD 55 M 1",
    // the saved set is ordered 1 to 999.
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
    // A passive-mode line ends the download as Cancel, with the timeout warning as the only
    // message.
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
    // Month 14 is saved as 12. Day 0, hour 25 and minute 61 are each saved as 1, and an interval
    // of 2 minutes is saved as 120 seconds.
    EXPECT_EQ(s->Store.Ref(1).Start, (DateBytes{97, 12, 1, 1, 1, 7}));
    EXPECT_EQ(s->Store.Ref(1).Interval, 120);
}

TEST(DownloadFed, AnUnknownTypeIsAskedForInTheReferenceDialog) {
    Fed f;
    RefLineForm answer;
    answer.InstrumentNo = "321";
    answer.S = answer.C = true;
    f.ui.refAnswer = answer;
    // "XYZ" names no known type, so the reference dialog opens once with that line. Its answer
    // supplies instrument 321 and the channels, leaving all low four flag bits set.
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
    // A huge measurement number, a line of 10000 fields and a line of 100000 digits are all
    // inserted before "END OF DATA". The download must flag an error yet store no more than 10
    // records.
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

}  // namespace
}  // namespace vx::download_test
