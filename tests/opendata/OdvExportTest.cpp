// The ODV spreadsheet against the layout of the generic spreadsheet format:
// comment lines first, then the labels line with the metavariables in their
// documented spelling, then one tab-separated line per measurement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "opendata/OdvExport.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Splits a line on sep. getline drops a trailing empty field, so one is added back; "a\tb\t" gives
// "a", "b", "". A row ending in an empty field then still has one field per label. An empty line
// gives no fields.
std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, sep))
        out.push_back(field);
    if (!line.empty() && line.back() == sep)
        out.push_back("");
    return out;
}

// Writes two generated casts of four records each and exports them with an offset of 60 minutes.
// It then checks the comment block, the labels line and every data line against the records that
// SynthesizeCasts makes from the same spec.
TEST(OdvExport, TheGenericSpreadsheetLayout) {
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 4;
    spec.channelFlags = 0xF | ch::Oxygen;
    const std::string base = dir / "Fjord";
    ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    LoadOptionalHeadings(cat, s, base);
    SelectWholeSeries(s, 1);
    // Record 1 is the second data line; the checks after the loop expect its salinity field to be
    // empty and the next line's to be filled.
    s.Store.RecordAt(1).Salinity = kMissing;
    // Series 1 was timed in GMT, series 2 by a local clock an hour ahead of UTC.
    s.Store.Ref(1).TimeZone = 0;
    s.Store.Ref(2).TimeZone = -999;
    OdvOptions o;
    // These 60 minutes are what the header spells as UTC+01:00, and what the loop takes off series
    // 2 (k == 1) as one hour.
    o.UtcOffsetMinutes = 60;

    const std::string out = dir / "fjord.txt";
    ASSERT_TRUE(WriteOdv(s, cat, out, o));
    std::ifstream file(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 2u);
    // labels ends as the index of the first line not starting with "//", which must be the labels
    // line.
    std::size_t labels = 0;
    while (labels < lines.size() && lines[labels].rfind("//", 0) == 0)
        ++labels;
    ASSERT_GT(labels, 0u) << "comment lines first";
    EXPECT_EQ(lines[1], "//<Encoding>UTF-8</Encoding>");
    EXPECT_NE(std::find(lines.begin(), lines.begin() + labels,
                        "//Times of stations 2 were kept in local time and are converted to UTC "
                        "with the offset UTC+01:00 given at export"),
              lines.begin() + labels);
    const std::vector<std::string> head = Split(lines[labels], '\t');
    const std::vector<std::string> meta = {"Cruise",
                                           "Station",
                                           "Type",
                                           "yyyy-mm-ddThh:mm:ss",
                                           "Longitude [degrees_east]",
                                           "Latitude [degrees_north]",
                                           "Bot. Depth [m]"};
    ASSERT_GT(head.size(), meta.size());
    // The seven metavariables come first in this order, then pressure and depth at columns 7 and
    // 8.
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 7), meta);
    EXPECT_EQ(head[7], "Pressure [dbar]");
    EXPECT_EQ(head[8], "Depth [m]");
    EXPECT_NE(std::find(head.begin(), head.end(), "Temperature [°C]"), head.end());

    const sim::SampleData d = sim::SynthesizeCasts(spec);
    // One data line per record and nothing after them: 2 casts x 4 records gives 8 lines after the
    // labels.
    ASSERT_EQ(lines.size(), labels + 1 + d.records.size());
    for (std::size_t i = 0; i < d.records.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string> f = Split(lines[labels + 1 + i], '\t');
        ASSERT_EQ(f.size(), head.size());
        // recordsPerCast is 4, so records 0 to 3 belong to station "1" and records 4 to 7 to
        // station "2".
        const std::size_t k = i / 4;
        // Each measurement's own time; series 2 less the hour of its clock.
        const DateBytes& t = d.records[i].Date;
        std::tm tm{};
        // tm_year counts from 1900, so Year counts from 2000 here; Year 5 gives 105, which is
        // 2005.
        tm.tm_year = 100 + t.Year;
        tm.tm_mon = t.Month - 1;
        tm.tm_mday = t.Day;
        // An hour of -1 is allowed: timegm normalises it, so 00:30 on the 1st becomes 23:30 on the
        // last day of the month before.
        tm.tm_hour = t.Hour - (k == 1 ? 1 : 0);
        tm.tm_min = t.Minute;
        tm.tm_sec = t.Second;
        const std::time_t utc = timegm(&tm);
        gmtime_r(&utc, &tm);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tm);
        EXPECT_EQ(f[0], "Fjord");
        EXPECT_EQ(f[1], std::to_string(k + 1));
        EXPECT_EQ(f[2], "C");
        EXPECT_EQ(f[3], when);
        // Every line of a station carries that series' start position.
        EXPECT_NEAR(std::stod(f[4]), d.series[k].StartLon, 5e-6);
        EXPECT_NEAR(std::stod(f[5]), d.series[k].StartLat, 5e-6);
        EXPECT_EQ(f[6], "");  // bottom depth not known
        EXPECT_NEAR(std::stod(f[7]), d.records[i].Pressure, 0.005);
    }
    // A missing value is an empty field.
    const std::size_t salinity = static_cast<std::size_t>(
        std::find(head.begin(), head.end(), "Salinity [psu]") - head.begin());
    ASSERT_LT(salinity, head.size());
    EXPECT_EQ(Split(lines[labels + 2], '\t')[salinity], "");
    EXPECT_NE(Split(lines[labels + 3], '\t')[salinity], "");
}

}  // namespace
}  // namespace vx
