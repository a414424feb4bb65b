// The profile formats whose receivers take one profile per file or
// datagram, fed a generated cast that goes down and comes back up. The
// generator below knows every depth; the expected rows are its down-cast (or
// up-cast) depths rounded by the test itself to the decimals each format
// writes, each depth once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include "export/ProfileFormats.h"
#include "export/ProfilePlan.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "support/ProfileCast.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Depths in thousandths of a metre plus 0.3 (down) or 0.7 (up): no depth
// lies half-way between two written values at 1, 2, 3 or 4 decimals, and
// steps of 4 to 120 thousandths make neighbours read the same at 1 and 2
// decimals now and then. The down-cast ends at the deepest row, where the
// up-cast starts.
struct GeneratedCast {
    std::vector<double> down, up;  // in the order measured
    std::vector<test::CastRow> rows;
};

GeneratedCast Generate() {
    GeneratedCast g;
    const int downSteps[] = {4, 31, 47, 8, 120, 6};
    const int upSteps[] = {83, 9, 150, 44};
    long long m = 600;
    for (int k = 0; k < 60; ++k) {
        g.down.push_back((static_cast<double>(m) + 0.3) / 1000.0);
        m += downSteps[k % 6];
    }
    g.up.push_back(g.down.back());
    for (long long u = m - 200; u > 900; u -= upSteps[g.up.size() % 4])
        g.up.push_back((static_cast<double>(u) + 0.7) / 1000.0);
    const auto row = [](double p) {
        return test::CastRow{p, 12.0 - 0.2 * p, 34.5 + 0.01 * p, 38.0 - 0.1 * p, 1495.0 - 0.5 * p};
    };
    for (double p : g.down)
        g.rows.push_back(row(p));
    for (std::size_t k = 1; k < g.up.size(); ++k)
        g.rows.push_back(row(g.up[k]));
    return g;
}

// The distinct depths of `depths` as text with `decimals`, shallowest first.
std::vector<std::string> Written(const std::vector<double>& depths, int decimals) {
    std::set<long long> units;
    const double scale = std::pow(10.0, decimals);
    for (double d : depths)
        units.insert(std::llround(d * scale));
    std::vector<std::string> out;
    for (long long u : units) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(u) / scale);
        out.emplace_back(text);
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

std::string Trimmed(const std::string& t) {
    const std::size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Where a format keeps the depth of a row.
using DepthColumn = std::function<std::string(const std::string&)>;
DepthColumn Width(std::size_t n) {
    return [n](const std::string& row) { return Trimmed(row.substr(0, n)); };
}
DepthColumn Before(char separator) {
    return [separator](const std::string& row) { return row.substr(0, row.find(separator)); };
}
DepthColumn LastField() {
    return [](const std::string& row) { return row.substr(row.rfind(',') + 1); };
}

struct Format {
    int index;
    const char* name;
    int decimals;                // of the depth column
    std::size_t head, tail;      // lines before and after the rows
    std::size_t datagramCommas;  // the first row follows this many commas of the header
    DepthColumn depth;
    bool surfaceAndFloor = false;  // the Kongsberg block's added 0 and 12000 m
};

class ProfileOneCastTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    GeneratedCast cast = Generate();

    void SetUp() override {
        const std::string base = dir / "FOLD";
        ASSERT_TRUE(test::WriteCastRows(base, cast.rows));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
        // The catalogue of model 810 writes depths with 2 decimals.
        ASSERT_EQ(cat.Depth.Decimals, 2);
    }
    std::vector<std::string> Depths(const Format& f, bool upCast, ProfileContent content,
                                    bool thin = false) {
        SelectWholeSeries(s, 1);
        s.Sel.UpCast = upCast;
        ComputeSelectionStats(s);
        EXPECT_EQ(s.Sel.TurnIndex, static_cast<int>(cast.down.size()) - 1);
        ProfileOptions o;
        o.Format = f.index;
        PlanRequest r;
        r.Format = f.index;
        r.Content = content;
        r.Thin = thin;
        const std::string text = Concatenated(ProfileOutput(
            s, cat, o, thin ? PlanProfile(s, cat, r).Sent : ProfilePointsOf(s, f.index, content)));
        std::vector<std::string> lines = Lines(text);
        EXPECT_GE(lines.size(), f.head + f.tail) << text;
        if (lines.size() < f.head + f.tail)
            return {};
        lines.erase(lines.end() - static_cast<std::ptrdiff_t>(f.tail), lines.end());
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(f.head));
        if (f.datagramCommas > 0 && !lines.empty()) {
            std::size_t at = 0;
            for (std::size_t k = 0; k < f.datagramCommas; ++k)
                at = lines.front().find(',', at) + 1;
            // The count of rows the datagram announces.
            EXPECT_EQ(std::stoul(lines.front().substr(13, 4)), lines.size()) << lines.front();
            lines.front().erase(0, at);
        }
        std::vector<std::string> depths;
        for (const std::string& row : lines)
            depths.push_back(f.depth(row));
        return depths;
    }
};

const std::vector<Format> kFormats = {
    {profile::Dct, "DCT", 2, 5, 1, 0, Width(11)},
    {profile::Asvp, "ASVP", 1, 1, 0, 0, Before(' ')},
    {profile::AsvpSis, "ASVP SIS", 1, 1, 0, 0, Before(' ')},
    {profile::Ssp, "SSP", 2, 0, 1, 7, Before(',')},
    {profile::Usr, "USR", 2, 1, 0, 0, Before(',')},
    {profile::Pro, "Sonardyne .pro", 4, 5, 0, 0, Width(12)},
    {profile::Cdt, "NavLab CDT", 2, 4, 0, 0, LastField()},
    {profile::S01Block, "Kongsberg.S01", 2, 0, 1, 7, Before(','), true},
};

TEST_F(ProfileOneCastTest, EveryFormatWritesTheCastOnceWhateverTheContent) {
    for (const Format& f : kFormats) {
        for (const auto& [upCast, truth] :
             {std::pair{false, cast.down}, std::pair{true, cast.up}}) {
            std::vector<std::string> want = Written(truth, f.decimals);
            if (f.surfaceAndFloor) {
                want.insert(want.begin(), "0.00");
                want.push_back("12000.00");
            }
            for (ProfileContent content : {ProfileContent::Cast, ProfileContent::All})
                EXPECT_EQ(Depths(f, upCast, content), want)
                    << f.name << (upCast ? ", up-cast" : ", down-cast")
                    << (content == ProfileContent::All ? ", all selected" : "");
        }
    }
}

// The generated sound velocity is linear in pressure: thinned, every format
// writes the first and the last depth of the cast alone (besides the
// Kongsberg block's added ends), and its reader still finds them.
TEST_F(ProfileOneCastTest, ThinnedOutputKeepsItsLayout) {
    for (const Format& f : kFormats) {
        for (const auto& [upCast, truth] :
             {std::pair{false, cast.down}, std::pair{true, cast.up}}) {
            const std::vector<std::string> all = Written(truth, f.decimals);
            std::vector<std::string> want{all.front(), all.back()};
            if (f.surfaceAndFloor) {
                want.insert(want.begin(), "0.00");
                want.push_back("12000.00");
            }
            EXPECT_EQ(Depths(f, upCast, ProfileContent::Cast, true), want)
                << f.name << (upCast ? ", up-cast" : ", down-cast");
        }
    }
}

// The tide file is a time series and the sentence formats one line per
// point: "All selected measurements" still gives them every measurement.
TEST_F(ProfileOneCastTest, TideAndSentencesKeepEveryMeasurement) {
    SelectWholeSeries(s, 1);
    EXPECT_EQ(ProfilePointsOf(s, profile::Tide, ProfileContent::All).size(), cast.rows.size());
    const int echo = profile::FirstSentence + sonar::TryxEcho;
    ProfileOptions o;
    o.Format = echo;
    EXPECT_EQ(ProfileOutput(s, cat, o, ProfilePointsOf(s, echo, ProfileContent::All)).size(),
              cast.rows.size());
}

}  // namespace
}  // namespace vx
