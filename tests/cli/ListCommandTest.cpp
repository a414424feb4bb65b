// vx800 list: the down/up-cast column follows the selection the desktop
// program makes, with the stored choice of masking the shallow ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>

#include "cli/ExportCommand.h"
#include "data/FileSet.h"
#include "data/SettingsStore.h"
#include "sim/SampleSet.h"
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

}  // namespace
}  // namespace vx
