// vx800 list: the down/up-cast column follows the selection the desktop
// program makes, with the stored choice of masking the shallow ends.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>

#include "cli/ExportCommand.h"
#include "data/FileSet.h"
#include "data/SettingsStore.h"
#include "sim/SampleSet.h"
#include "support/GswReference.h"
#include "support/ScopedEnv.h"
#include "support/SeawaterReference.h"
#include "support/TempDir.h"

namespace vx {
namespace {

class ListCommandTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    std::string base;
    std::vector<MeasRecord> written;

    // One cast whose first reading, at the surface, has a pressure that is
    // no number: the shallow-depth mask leaves it out of the selection.
    void WriteCastWithDamagedSurfaceReading() {
        sim::SampleSpec spec;
        spec.casts = 1;
        spec.recordsPerCast = 30;
        sim::SampleData data = sim::SynthesizeCasts(spec);
        data.records[0].Pressure = std::numeric_limits<float>::quiet_NaN();
        written = data.records;
        base = dir / "CAST";
        Session s;
        s.Store.FileBase = base;
        sim::LoadIntoSession(data, s);
        ASSERT_TRUE(SaveFileSet(s, false, false));
        ASSERT_TRUE(WriteRefFile(s, base));
    }

    void StoreMaskChoice(bool mask) {
        std::filesystem::create_directories(dir / "config/QXP");
        FileSettingsStore store(dir / "config/QXP/VxInstr.conf");
        store.WriteBool("Select", "Mask0Depth", mask);
        ASSERT_TRUE(store.Flush());
    }

    // The last field of every measurement line of the list.
    std::vector<char> CastColumn() {
        const std::string out = dir / "list.txt";
        EXPECT_EQ(cli::RunList({base, "--series", "1", "--ud", "--out", out}, false), 0);
        std::istringstream in(test::ReadBytes(out));
        std::vector<char> column;
        bool inRecords = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (inRecords && !line.empty())
                column.push_back(line.back());
            inRecords = inRecords || line.rfind("Ser;Meas;", 0) == 0;
        }
        return column;
    }
};

// "1" up to and including record `turn`, "2" after it.
std::vector<char> CastMarks(std::size_t count, std::size_t turn) {
    std::vector<char> marks(count, '2');
    for (std::size_t i = 0; i <= turn; ++i)
        marks[i] = '1';
    return marks;
}

TEST_F(ListCommandTest, TurningPointFollowsTheStoredMaskChoice) {
    WriteCastWithDamagedSurfaceReading();
    std::size_t deepest = 1;
    for (std::size_t i = 1; i < written.size(); ++i) {
        if (written[i].Pressure > written[deepest].Pressure)
            deepest = i;
    }
    ASSERT_GT(deepest, 1u);

    struct Case {
        const char* settings;
        bool writeSettings, mask;
        std::size_t turn;
    };
    // Unmasked, the damaged reading opens the selection; a depth that is no
    // number is never exceeded, so the desktop program's turning point stays
    // on it, and the list's must too.
    const Case cases[] = {
        {"no settings file: masked", false, true, deepest},
        {"mask stored on", true, true, deepest},
        {"mask stored off", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::filesystem::remove_all(dir / "config");
        if (c.writeSettings)
            StoreMaskChoice(c.mask);
        EXPECT_EQ(CastColumn(), CastMarks(written.size(), c.turn));
    }
}

// The list of a set with one temperature and one salinity missing: the
// density and the oxygen concentration of those rows are missing (-999)
// too; every other row has the EOS-80 density of the generator's values.
TEST_F(ListCommandTest, DerivedValuesOfAMissingInputAreMissing) {
    sim::SampleSpec spec;
    spec.casts = 1;
    spec.recordsPerCast = 20;
    sim::SampleData data = sim::SynthesizeCasts(spec);
    data.records[5].Temperature = kMissing;
    data.records[9].Salinity = kMissing;
    base = dir / "CAST";
    {
        Session s;
        s.Store.FileBase = base;
        sim::LoadIntoSession(data, s);
        ASSERT_TRUE(SaveFileSet(s, false, false));
        ASSERT_TRUE(WriteRefFile(s, base));
    }
    const std::string out = dir / "list.txt";
    ASSERT_EQ(cli::RunList({base, "--out", out}, false), 0);

    std::istringstream in(test::ReadBytes(out));
    const auto fields = [](const std::string& line) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ';');)
            f.push_back(cell);
        return f;
    };
    std::vector<std::string> headings;
    std::size_t row = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Ser;Meas;", 0) == 0) {
            headings = fields(line);
            continue;
        }
        if (headings.empty() || line.empty())
            continue;
        const std::vector<std::string> f = fields(line);
        ASSERT_EQ(f.size(), headings.size()) << line;
        std::map<std::string, double> v;
        for (std::size_t k = 2; k < f.size(); ++k)
            v[headings[k]] = std::atof(f[k].c_str());
        ASSERT_LT(row, data.records.size());
        const MeasRecord& r = data.records[row++];
        SCOPED_TRACE("measurement " + f[1]);
        if (row - 1 == 5 || row - 1 == 9) {
            EXPECT_EQ(v.at("Density"), -999.0);
            EXPECT_EQ(v.at("mg/l"), -999.0);
        } else {
            EXPECT_NEAR(v.at("Density"), ref::Density(r.Salinity, r.Temperature, r.Pressure) - 1000,
                        0.0005);
            EXPECT_GT(v.at("mg/l"), 0.0);
        }
    }
    EXPECT_EQ(row, data.records.size());
}

// vx800 list --teos10: SA, CT, sigma0 and N2 of every measurement as gsw
// computes them from the generator's values; the cast without a position has
// SA = SR and a line says so. Without the option the list has none of it.
TEST_F(ListCommandTest, Teos10ColumnsAgreeWithGswAndSayWhenSaIsSr) {
    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 16;
    spec.positions = false;
    sim::SampleData data = sim::SynthesizeCasts(spec);
    ASSERT_EQ(data.series.size(), 2u);
    // Off Bergen, where the atlas gives SA > SR; the second cast has no position.
    data.series[0].StartLat = 60.39, data.series[0].StartLon = 5.32;
    data.series[1].StartLat = data.series[1].StartLon = kMissing;
    data.series[1].EndLat = data.series[1].EndLon = kMissing;
    base = dir / "CAST";
    {
        Session s;
        s.Store.FileBase = base;
        sim::LoadIntoSession(data, s);
        ASSERT_TRUE(SaveFileSet(s, false, false));
        ASSERT_TRUE(WriteRefFile(s, base));
    }
    const std::string plain = dir / "plain.txt", teos = dir / "teos.txt";
    ASSERT_EQ(cli::RunList({base, "--out", plain}, false), 0);
    ASSERT_EQ(cli::RunList({base, "--teos10", "--out", teos}, false), 0);
    EXPECT_EQ(test::ReadBytes(plain).find("SA"), std::string::npos);
    EXPECT_EQ(cli::RunList({base, "--teos10", "--msdos"}, false), 2);

    // What gsw makes of the values as the file stores them.
    Session stored;
    stored.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(stored));
    ASSERT_EQ(stored.Store.Count(), static_cast<int>(data.records.size()));
    std::string rows;
    char row[256];
    for (int i = 0; i < stored.Store.Count(); ++i) {
        const MeasRecord& r = stored.Store.RecordAt(i);
        const bool first = i < 16;
        std::snprintf(row, sizeof row, "%d %.17g %.17g %.17g %.17g %.17g\n", first ? 1 : 2,
                      r.Salinity, r.Temperature, r.Pressure, first ? data.series[0].StartLon : NAN,
                      first ? data.series[0].StartLat : NAN);
        rows += row;
    }
    const std::vector<std::array<double, 4>> want = test::GswColumns(rows);
    ASSERT_EQ(want.size(), data.records.size());

    std::istringstream in(test::ReadBytes(teos));
    std::vector<std::string> headings;
    std::size_t line = 0;
    bool noted = false;
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        noted = noted || text == "SA = SR (no position): series 2";
        std::vector<std::string> f;
        std::istringstream cells(text);
        for (std::string cell; std::getline(cells, cell, ';');)
            f.push_back(cell);
        if (text.rfind("Ser;Meas;", 0) == 0) {
            headings = f;
            ASSERT_GE(f.size(), 4u);
            EXPECT_EQ(std::vector<std::string>(f.end() - 4, f.end()),
                      (std::vector<std::string>{"SA (g/kg)",
                                                "CT (\xB0"
                                                "C)",
                                                "sigma0 (kg/m\xB3)", "N\xB2 (1/s\xB2)"}));
            continue;
        }
        if (headings.empty() || text.empty())
            continue;
        ASSERT_LT(line, want.size());
        SCOPED_TRACE("line " + std::to_string(line));
        const std::array<double, 4>& w = want[line++];
        const std::size_t n = headings.size();
        ASSERT_EQ(f.size() + (text.back() == ';' ? 1 : 0), n) << text;
        EXPECT_NEAR(std::atof(f[n - 4].c_str()), w[0], 0.00006);
        EXPECT_NEAR(std::atof(f[n - 3].c_str()), w[1], 0.00006);
        EXPECT_NEAR(std::atof(f[n - 2].c_str()), w[2], 0.00006);
        if (std::isnan(w[3]))
            EXPECT_TRUE(f.size() < n || f[n - 1].empty()) << text;
        else
            EXPECT_NEAR(std::atof(f[n - 1].c_str()), w[3], std::fabs(w[3]) * 1e-4 + 1e-12);
    }
    EXPECT_EQ(line, data.records.size());
    EXPECT_TRUE(noted);
}

}  // namespace
}  // namespace vx
