// The list export's quality-flag columns against faults the test put into
// a generated cast.
#include <gtest/gtest.h>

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

TEST(ListQcFlags, FlagColumnsPerChannelAndTheWorst) {
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    test::CastRecipe r;
    r.AirSeconds = r.AirAfterSeconds = 0;
    r.LoopAt = 0;
    r.SensorNoise = 0.003;
    test::GeneratedCast g = test::GenerateCast(r);
    const int spike = g.Down.First - g.FirstNumber + 40;
    const int missing = g.Down.First - g.FirstNumber + 20;
    g.Samples[spike].T += 4.0;
    g.Samples[missing].C = kMissing;
    const std::string base = dir / "cast";
    ASSERT_TRUE(test::WriteCasts(base, {g}));
    QcFile kept;  // the user calls one pressure suspect
    SetHandFlag(kept, 1, {QcChannel::Pressure, {g.Number(3), g.Number(3)}, qcflag::Suspect});
    ASSERT_TRUE(WriteQcFile(base, kept));
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    LoadOptionalHeadings(cat, s, base);
    SelectWholeSeries(s, 1);

    ExportFormat f;
    f.DecimalSeparator = '.';
    ListOptions o;
    o.Last = s.Store.Count() - 1;
    const std::string plain = ListText(s, cat, o, f);
    EXPECT_EQ(plain.find("QF:"), std::string::npos);
    o.QcFlags = true;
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
    EXPECT_EQ(flags(spike + 3), (V{"1", "1", "1", "1", "1"}));
    EXPECT_EQ(flags(missing), (V{"1", "9", "1", "1", "9"}));
    EXPECT_EQ(flags(3), (V{"1", "1", "1", "3", "3"}));
}

}  // namespace
}  // namespace vx
