// The list export's quality-flag columns against faults the test put into
// a generated cast.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "data/FileSet.h"
#include "export/ListExport.h"
#include "processing/QcFile.h"
#include "seawater/SelectionOps.h"
#include "support/CastGenerator.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Splits at every ';' with no quoting. A line without ';' gives one field, and a trailing ';'
// gives an empty last field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::string f;
    for (const char c : line) {
        if (c == ';') {
            out.push_back(f);
            f.clear();
        } else {
            f += c;
        }
    }
    out.push_back(f);
    return out;
}

class ListQcFlags : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    test::GeneratedCast g;
    // These are indices into g.Samples; g.Number turns an index into the measurement number the
    // list shows.
    int spike = 0, missing = 0;  // sample indices

    void SetUp() override {
        test::CastRecipe r;
        // Air periods and the loop are turned off and noise is kept small, so the flags checked
        // below come from the planted spike, the missing value and the hand flag.
        r.AirSeconds = r.AirAfterSeconds = 0;
        r.LoopAt = 0;
        r.SensorNoise = 0.003;
        g = test::GenerateCast(r);
        // The spike is a 4-degree temperature jump 40 samples into the down cast. The missing
        // conductivity sits 20 samples before it.
        spike = g.Down.First - g.FirstNumber + 40;
        g.Samples[spike].T += 4.0;
        missing = spike - 20;
        g.Samples[missing].C = kMissing;  // missing: 9, never hidden
        const std::string base = dir / "cast";
        ASSERT_TRUE(test::WriteCasts(base, {g}));
        QcFile kept;  // the user calls one pressure suspect
        // The hand flag is saved in the set's QC file before opening; the pressure column of
        // sample 3 later shows it.
        SetHandFlag(kept, 1, {QcChannel::Pressure, {g.Number(3), g.Number(3)}, qcflag::Suspect});
        ASSERT_TRUE(WriteQcFile(base, kept));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
        SelectWholeSeries(s, 1);
    }
    // Every generated measurement but those of the samples given.
    std::vector<int> AllBut(std::vector<int> samples) const {
        std::vector<int> out;
        for (std::size_t k = 0; k < g.Samples.size(); ++k)
            if (std::find(samples.begin(), samples.end(), static_cast<int>(k)) == samples.end())
                out.push_back(g.Number(k));
        return out;
    }
};

TEST_F(ListQcFlags, FlagColumnsPerChannelAndTheWorst) {
    ExportFormat f;
    f.DecimalSeparator = '.';
    ListOptions o;
    o.Last = s.Store.Count() - 1;
    // Without QcFlags the list has no QF: columns at all.
    const std::string plain = ListText(s, cat, o, f);
    EXPECT_EQ(plain.find("QF:"), std::string::npos);
    o.QcFlags = true;
    // Lines are split on LF and the CR is dropped. The heading is the line containing QF:worst,
    // and each line after it is one sample in generated order.
    std::istringstream text(ListText(s, cat, o, f));
    std::vector<std::vector<std::string>> lines;
    std::size_t heading = 0;
    for (std::string line; std::getline(text, line, '\n');) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("QF:worst") != std::string::npos)
            heading = lines.size();
        lines.push_back(Fields(line));
    }
    const std::vector<std::string>& h = lines[heading];
    ASSERT_GE(h.size(), 5u);
    // The flag columns come last. In each case below, the worst is the largest of the four channel
    // flags (4, 9 and 3).
    EXPECT_EQ(std::vector<std::string>(h.end() - 5, h.end()),
              (std::vector<std::string>{"QF:salinity", "QF:conductivity", "QF:temperature",
                                        "QF:pressure", "QF:worst"}));
    ASSERT_EQ(lines.size(), heading + 1 + g.Samples.size());
    const auto flags = [&](int sample) {
        const std::vector<std::string>& l = lines[heading + 1 + sample];
        EXPECT_EQ(l.size(), h.size());
        return std::vector<std::string>(l.end() - 5, l.end());
    };
    using V = std::vector<std::string>;
    // The warm spike also makes the water lighter than above it: salinity
    // is flagged by the density test.
    EXPECT_EQ(flags(spike), (V{"4", "1", "4", "1", "4"}));
    // Three samples after the spike, every flag is back to 1.
    EXPECT_EQ(flags(spike + 3), (V{"1", "1", "1", "1", "1"}));
    // A missing value gets 9 on its channel and as the worst, while its other channels still pass.
    EXPECT_EQ(flags(missing), (V{"1", "9", "1", "1", "9"}));
    // The hand flag shows as 3 on pressure alone and makes 3 the worst.
    EXPECT_EQ(flags(3), (V{"1", "1", "1", "3", "3"}));
}

// The measurement number of every line after the heading (the second
// field of the standard layout, the third of the fixed one).
std::vector<int> ListedNumbers(const std::string& text, bool msdos) {
    std::vector<int> out;
    std::istringstream in(text);
    bool data = false;
    for (std::string line; std::getline(in, line, '\n');) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> f = Fields(line);
        // Lines with fewer than four fields are skipped. The number is field 2 of the fixed layout
        // or field 1 of the standard one, counting from zero.
        if (data && f.size() > 3)
            out.push_back(std::stoi(f[msdos ? 2 : 1]));
        // The heading is found by the word FileName or Meas, and collecting starts on the next
        // line.
        data = data || line.find(msdos ? "FileName" : "Meas") != std::string::npos;
    }
    return out;
}

TEST_F(ListQcFlags, TheSuspectAndFailedMeasurementsAreLeftOutOfBothLayouts) {
    ExportFormat f;
    f.DecimalSeparator = '.';
    for (const bool msdos : {false, true}) {
        SCOPED_TRACE(msdos ? "fixed columns" : "standard");
        ListOptions o;
        o.Msdos = msdos;
        o.Last = s.Store.Count() - 1;
        // Without HideFlagged every sample is listed. With it, the suspect pressure of sample 3
        // and the failed spike are dropped from both layouts, while the missing-value sample
        // stays.
        EXPECT_EQ(ListedNumbers(ListText(s, cat, o, f), msdos), AllBut({}));
        o.HideFlagged = true;
        EXPECT_EQ(ListedNumbers(ListText(s, cat, o, f), msdos), AllBut({3, spike}));
    }
}

TEST_F(ListQcFlags, FlagsGivenByTheCallerAreHiddenByInsteadOfTheTests) {
    // What the views show: only measurement 10 failed (the tests, which
    // would find the spike, do not run).
    SeriesQc shown;
    // Numbers lists every generated measurement in order, so index 10 of the flag vector is sample
    // 10.
    shown.Series = 1;
    shown.FirstRecord = 0;
    for (std::size_t k = 0; k < g.Samples.size(); ++k)
        shown.Numbers.push_back(g.Number(k));
    shown.Flags[static_cast<int>(QcChannel::Temperature)].assign(g.Samples.size(), qcflag::Pass);
    shown.Flags[static_cast<int>(QcChannel::Temperature)][10] = qcflag::Fail;
    const std::vector<SeriesQc> given{shown};
    ExportFormat f;
    f.DecimalSeparator = '.';
    ListOptions o;
    o.Last = s.Store.Count() - 1;
    o.HideFlagged = true;
    // Flags supplied through Qc replace the tests: only sample 10 is hidden, and the spike the
    // tests would flag stays in the list.
    o.Qc = &given;
    EXPECT_EQ(ListedNumbers(ListText(s, cat, o, f), false), AllBut({10}));
}

}  // namespace
}  // namespace vx
