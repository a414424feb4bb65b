// The quality flags in the open-data exports: NetCDF flag variables read
// back through the netCDF library, ODV's QF columns, against faults the
// test put into a generated cast.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/FileSet.h"
#include "opendata/NetcdfExport.h"
#include "opendata/OdvExport.h"
#include "processing/QcFile.h"
#include "seawater/SelectionOps.h"
#include "support/CastGenerator.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Generates one cast with a temperature spike and a missing salinity at known indices and writes
// it as a file set. Tests that need a QC file write it before calling Open.
class QcFlagsExportTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    std::string base;
    test::GeneratedCast g;
    // 0-based indices into g.Samples, set in SetUp.
    int spike = 0, missing = 0;  // sample indices

    void SetUp() override {
        test::CastRecipe r;
        r.AirSeconds = r.AirAfterSeconds = 0;
        r.LoopAt = 0;
        // The checks expect every sample but the planted ones to pass, so the recipe keeps noise
        // small and sets the air and loop settings to zero.
        r.SensorNoise = 0.003;
        g = test::GenerateCast(r);
        // Subtracting FirstNumber turns a scan number into an index into Samples. The spike is 40
        // samples into the down cast and the missing salinity 20; with Down.First 1010 and
        // FirstNumber 1000 the spike index is 50.
        spike = g.Down.First - g.FirstNumber + 40;
        missing = g.Down.First - g.FirstNumber + 20;
        g.Samples[spike].T += 4.0;
        g.Samples[missing].S = kMissing;
        base = dir / "cast";
        ASSERT_TRUE(test::WriteCasts(base, {g}));
    }
    // Must run after any WriteQcFile, since the hand flags are read when the file set is opened.
    void Open() {
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
        SelectWholeSeries(s, 1);
    }
};

// Returns "(none)" when the attribute is absent, so a failed comparison shows a readable value.
std::string Att(int nc, int var, const char* name) {
    std::size_t n = 0;
    if (nc_inq_attlen(nc, var, name, &n) != NC_NOERR)
        return "(none)";
    std::string out(n, '\0');
    nc_get_att_text(nc, var, name, out.data());
    return out;
}

TEST_F(QcFlagsExportTest, NetcdfHasAFlagVariableBesideEveryVariable) {
    Open();
    const std::string plain = dir / "plain.nc", flagged = dir / "flagged.nc";
    NetcdfOptions o;
    ASSERT_TRUE(WriteNetcdf(s, cat, plain, o));
    o.QcFlags = true;
    ASSERT_TRUE(WriteNetcdf(s, cat, flagged, o));

    int nc = -1, var = -1;
    ASSERT_EQ(nc_open(plain.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    EXPECT_NE(nc_inq_varid(nc, "temperature_qc", &var), NC_NOERR);  // only when asked
    nc_close(nc);

    ASSERT_EQ(nc_open(flagged.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    const std::size_t n = g.Samples.size();
    // Reads a whole flag variable as n bytes, one per sample. It uses EXPECT rather than ASSERT
    // because gtest's ASSERT needs a function returning void.
    const auto flags = [&](const std::string& name) {
        int v = -1;
        std::vector<signed char> out(n, 0);
        EXPECT_EQ(nc_inq_varid(nc, name.c_str(), &v), NC_NOERR) << name;
        nc_type type = NC_NAT;
        nc_inq_vartype(nc, v, &type);
        EXPECT_EQ(type, NC_BYTE) << name;
        nc_get_var_schar(nc, v, out.data());
        return out;
    };
    for (const char* name : {"pressure", "depth", "salinity", "conductivity", "temperature"}) {
        SCOPED_TRACE(name);
        int data = -1, flag = -1;
        const std::string qc = std::string(name) + "_qc";
        ASSERT_EQ(nc_inq_varid(nc, name, &data), NC_NOERR);
        ASSERT_EQ(nc_inq_varid(nc, qc.c_str(), &flag), NC_NOERR);
        EXPECT_EQ(Att(nc, data, "ancillary_variables"), qc);
        EXPECT_EQ(Att(nc, flag, "standard_name"), "status_flag");
        EXPECT_EQ(Att(nc, flag, "flag_meanings"), "pass not_evaluated suspect fail missing");
        std::size_t count = 0;
        nc_type type = NC_NAT;
        ASSERT_EQ(nc_inq_att(nc, flag, "flag_values", &type, &count), NC_NOERR);
        EXPECT_EQ(type, NC_BYTE);
        std::vector<signed char> values(count);
        nc_get_att_schar(nc, flag, "flag_values", values.data());
        // In order, these values match the meanings pass, not_evaluated, suspect, fail and
        // missing.
        EXPECT_EQ(values, (std::vector<signed char>{1, 2, 3, 4, 9}));
    }
    const std::vector<signed char> t = flags("temperature_qc"), sal = flags("salinity_qc"),
                                   p = flags("pressure_qc"), d = flags("depth_qc");
    // Temperature fails only at the spike; pressure and depth pass at every sample.
    for (std::size_t k = 0; k < n; ++k) {
        EXPECT_EQ(t[k], static_cast<int>(k) == spike ? 4 : 1) << k;
        EXPECT_EQ(p[k], 1) << k;
        EXPECT_EQ(d[k], 1) << k;
    }
    // The missing salinity is flagged 9, and a sample two further on passes.
    EXPECT_EQ(sal[missing], 9);
    EXPECT_EQ(sal[missing + 2], 1);
    // Density is computed from the spiked temperature: it inherits the fail.
    const std::vector<signed char> rho = flags("density_qc");
    EXPECT_EQ(rho[spike], 4);
    EXPECT_EQ(rho[missing], 9);  // no salinity: no density
    // The sample three after the spike passes, so the inherited fail stays on the spiked sample.
    EXPECT_EQ(rho[spike + 3], 1);
    nc_close(nc);
}

TEST_F(QcFlagsExportTest, OdvHasAQualityColumnAfterEveryValue) {
    // The user marks a pressure suspect by hand.
    QcFile kept;
    // Series 1, pressure, a range from g.Number(5) to itself, which is a single sample.
    SetHandFlag(kept, 1, {QcChannel::Pressure, {g.Number(5), g.Number(5)}, qcflag::Suspect});
    ASSERT_TRUE(WriteQcFile(base, kept));
    Open();
    OdvOptions o;
    o.QcFlags = true;
    std::istringstream text(OdvText(s, cat, o));
    std::vector<std::vector<std::string>> rows;
    // Lines starting with "//" are skipped, so rows[0] is the labels line. A trailing tab adds an
    // empty field, as in Split.
    for (std::string line; std::getline(text, line);) {
        if (line.rfind("//", 0) == 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, '\t');)
            fields.push_back(f);
        if (!line.empty() && line.back() == '\t')
            fields.push_back("");
        rows.push_back(fields);
    }
    // The labels row plus one row per sample.
    ASSERT_EQ(rows.size(), g.Samples.size() + 1);
    const std::vector<std::string>& labels = rows[0];
    // Returns the first label starting with prefix. If none does, it records a failure and returns
    // 0, since ASSERT cannot be used in a lambda that returns a value.
    const auto column = [&labels](const std::string& prefix) {
        for (std::size_t c = 0; c < labels.size(); ++c)
            if (labels[c].rfind(prefix, 0) == 0)
                return c;
        ADD_FAILURE() << prefix;
        return std::size_t{0};
    };
    const std::size_t pressure = column("Pressure"), temperature = column("Temperature"),
                      salinity = column("Salinity");
    // Each QF column sits right after its value column.
    for (const std::size_t c : {pressure, temperature, salinity})
        EXPECT_EQ(labels[c + 1], "QF");
    // ODV's generic flags: 0 good, 4 questionable, 8 bad, 1 unknown.
    EXPECT_EQ(rows[1 + spike][temperature + 1], "8");
    EXPECT_EQ(rows[1 + spike + 5][temperature + 1], "0");
    EXPECT_EQ(rows[1 + 5][pressure + 1], "4");
    // The missing salinity is an empty field with flag 1.
    EXPECT_EQ(rows[1 + missing][salinity], "");
    EXPECT_EQ(rows[1 + missing][salinity + 1], "1");

    o.QcFlags = false;
    EXPECT_EQ(OdvText(s, cat, o).find("\tQF"), std::string::npos);
}

// The pressures of the ODV data lines, in order.
std::vector<double> OdvPressures(const std::string& text) {
    std::vector<double> out;
    std::istringstream in(text);
    std::size_t column = std::string::npos;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("//", 0) == 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream f(line);
        for (std::string field; std::getline(f, field, '\t');)
            fields.push_back(field);
        // The first line that is not a comment is the labels line. The column kept is the last
        // label starting with "Pressure", because the loop does not stop at a match.
        if (column == std::string::npos) {
            for (std::size_t c = 0; c < fields.size(); ++c)
                if (fields[c].rfind("Pressure", 0) == 0)
                    column = c;
            continue;
        }
        // at() throws if a data line has fewer fields than the pressure column needs.
        out.push_back(std::stod(fields.at(column)));
    }
    return out;
}

TEST_F(QcFlagsExportTest, HiddenMeasurementsAreLeftOutOfOdvAndNetcdf) {
    QcFile kept;  // the user calls one pressure suspect
    SetHandFlag(kept, 1, {QcChannel::Pressure, {g.Number(5), g.Number(5)}, qcflag::Suspect});
    ASSERT_TRUE(WriteQcFile(base, kept));
    Open();
    // Expected: the generator's pressures but those of sample 5 and the
    // spike; the missing salinity stays.
    std::vector<double> expected;
    // Only sample 5 (suspect by hand) and the spike (fail) drop out; the row with the missing
    // salinity stays.
    for (std::size_t k = 0; k < g.Samples.size(); ++k)
        if (static_cast<int>(k) != 5 && static_cast<int>(k) != spike)
            expected.push_back(g.Samples[k].P);
    OdvOptions odv;
    odv.HideFlagged = true;
    const std::vector<double> got = OdvPressures(OdvText(s, cat, odv));
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], expected[k], 0.01) << k;

    const std::string file = dir / "hidden.nc";
    NetcdfOptions o;
    o.HideFlagged = true;
    o.QcFlags = true;
    ASSERT_TRUE(WriteNetcdf(s, cat, file, o));
    int nc = -1, dim = -1, var = -1;
    ASSERT_EQ(nc_open(file.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    std::size_t obs = 0;
    ASSERT_EQ(nc_inq_dimid(nc, "obs", &dim), NC_NOERR);
    nc_inq_dimlen(nc, dim, &obs);
    // The obs dimension and the single row_size of the one cast both count only the rows kept.
    EXPECT_EQ(obs, expected.size());
    int rowSize = 0;
    ASSERT_EQ(nc_inq_varid(nc, "row_size", &var), NC_NOERR);
    nc_get_var_int(nc, var, &rowSize);
    EXPECT_EQ(rowSize, static_cast<int>(expected.size()));
    std::vector<signed char> worst(obs);
    ASSERT_EQ(nc_inq_varid(nc, "temperature_qc", &var), NC_NOERR);
    nc_get_var_schar(nc, var, worst.data());
    // With the spike hidden, every temperature flag left is a pass.
    for (const signed char f : worst)
        EXPECT_EQ(f, 1);
    // The global history attribute records the --hide-flagged option.
    EXPECT_NE(Att(nc, NC_GLOBAL, "history").find("--hide-flagged"), std::string::npos);
    nc_close(nc);
}

}  // namespace
}  // namespace vx
