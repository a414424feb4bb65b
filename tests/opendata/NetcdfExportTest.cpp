// The NetCDF export read back through the netCDF library itself, value by
// value against the generator that wrote the set and the test's own
// seawater equations.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "opendata/NetcdfExport.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "sim/SampleSet.h"
#include "support/GswReference.h"
#include "support/Recording.h"
#include "support/SeawaterReference.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Seconds since 1970 of a record's date bytes, by the civil calendar.
double EpochSeconds(const DateBytes& d) {
    // tm_year counts from 1900 and the date's year from 2000, hence the 100. tm_mon counts from 0.
    // timegm reads the fields as UTC, so the result does not depend on the machine's time zone.
    std::tm tm{};
    tm.tm_year = 100 + d.Year;
    tm.tm_mon = d.Month - 1;
    tm.tm_mday = d.Day;
    tm.tm_hour = d.Hour;
    tm.tm_min = d.Minute;
    tm.tm_sec = d.Second;
    return static_cast<double>(timegm(&tm));
}

// An open netCDF file and what a reader asks of it.
class Reader {
  public:
    // ok_ is true only when nc_open returns 0, and the destructor closes only a file that was
    // opened.
    explicit Reader(const std::string& path) { ok_ = nc_open(path.c_str(), NC_NOWRITE, &id_) == 0; }
    ~Reader() {
        if (ok_)
            nc_close(id_);
    }
    bool Ok() const { return ok_; }
    std::size_t Dim(const char* name) const {
        int d = -1;
        std::size_t n = 0;
        if (nc_inq_dimid(id_, name, &d) != NC_NOERR || nc_inq_dimlen(id_, d, &n) != NC_NOERR)
            return static_cast<std::size_t>(-1);
        return n;
    }
    bool Has(const std::string& var) const {
        int v = -1;
        return nc_inq_varid(id_, var.c_str(), &v) == NC_NOERR;
    }
    std::string Text(const std::string& var, const char* att) const {
        const int v = Var(var);
        std::size_t n = 0;
        if (nc_inq_attlen(id_, v, att, &n) != NC_NOERR)
            return "(none)";
        // netCDF text attributes carry no terminator, so the string is sized to the exact
        // attribute length.
        std::string out(n, '\0');
        nc_get_att_text(id_, v, att, out.data());
        return out;
    }
    double AttDouble(const std::string& var, const char* att) const {
        // If the read fails, NaN is left, and it compares unequal to every expected value.
        double x = std::nan("");
        nc_get_att_double(id_, Var(var), att, &x);
        return x;
    }
    std::vector<double> Doubles(const std::string& var) const {
        const int v = Var(var);
        int dim = -1;
        std::size_t n = 0;
        // Doubles and DimOf leave room for a single dimension id, so they are only for
        // one-dimensional variables.
        nc_inq_vardimid(id_, v, &dim);
        nc_inq_dimlen(id_, dim, &n);
        std::vector<double> out(n);
        // An empty variable is not read.
        if (n)
            nc_get_var_double(id_, v, out.data());
        return out;
    }
    // The dimension a variable runs along.
    std::string DimOf(const std::string& var) const {
        int dim = -1;
        char name[NC_MAX_NAME + 1] = {};
        nc_inq_vardimid(id_, Var(var), &dim);
        nc_inq_dimname(id_, dim, name);
        return name;
    }

  private:
    // An empty name stands for the file's global attributes, as in Text("", "Conventions").
    int Var(const std::string& var) const {
        if (var.empty())
            return NC_GLOBAL;
        int v = -1;
        nc_inq_varid(id_, var.c_str(), &v);
        return v;
    }
    int id_ = -1;
    bool ok_ = false;
};

class NetcdfExportTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    // The session reports to the recording prompter and trace and reads the fixed clock, so what
    // the export says and stamps does not vary between runs.
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    sim::SampleSpec spec;

    void SetUp() override {
        // Two casts of six records each: 12 observations in two profiles.
        spec.casts = 2;
        spec.recordsPerCast = 6;
        spec.channelFlags = 0xF | ch::Oxygen | ch::Opt1Turbidity;
    }
    // Must run before Write. It writes the synthetic file set, opens it, loads the optional
    // channel headings and selects the whole of series 1.
    void Open() {
        const std::string base = dir / "cast";
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
        SelectWholeSeries(s, 1);
    }
    std::string Write(NetcdfOptions o = {}) {
        const std::string out = dir / "cast.nc";
        o.CreatedUnix = 1796900000;  // 2026-12-10T10:53:20Z
        const FileResult r = WriteNetcdf(s, cat, out, o);
        // EXPECT rather than ASSERT, since the function returns a value. On failure the path is
        // still returned, and the Reader on it reports not Ok.
        EXPECT_TRUE(r) << r.error;
        return out;
    }
};

TEST_F(NetcdfExportTest, EverySeriesIsAProfileWithEveryChannelUnderItsCfName) {
    Open();
    const Reader nc(Write());
    ASSERT_TRUE(nc.Ok());
    // The same spec synthesises the same data again, which gives the expected value for every
    // record.
    const sim::SampleData d = sim::SynthesizeCasts(spec);

    EXPECT_EQ(nc.Dim("profile"), 2u);
    // The observations are one contiguous run, and row_size says six of them belong to each
    // profile.
    EXPECT_EQ(nc.Dim("obs"), 12u);
    EXPECT_EQ(nc.Text("", "Conventions"), "CF-1.8, ACDD-1.3");
    EXPECT_EQ(nc.Text("", "featureType"), "profile");
    EXPECT_EQ(nc.Text("", "source"), "cast.VX8");
    EXPECT_EQ(nc.Text("", "history"), "2026-12-10T10:53:20Z vx800 netcdf cast.VX8");
    EXPECT_EQ(nc.Text("", "instrument"), "SCTDOXOT 810");
    EXPECT_EQ(nc.Text("profile", "cf_role"), "profile_id");
    EXPECT_EQ(nc.Text("row_size", "sample_dimension"), "obs");
    EXPECT_EQ(nc.Doubles("row_size"), (std::vector<double>{6, 6}));
    EXPECT_EQ(nc.Doubles("profile"), (std::vector<double>{1, 2}));

    // Per profile: the first measurement's time and the start position.
    const std::vector<double> time = nc.Doubles("time"), lat = nc.Doubles("lat"),
                              lon = nc.Doubles("lon");
    EXPECT_EQ(nc.Text("time", "units"), "seconds since 1970-01-01 00:00:00");
    EXPECT_EQ(nc.Text("lat", "standard_name"), "latitude");
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(nc.DimOf("time"), "profile");
        // A profile's time is that of its first record, record 6k.
        EXPECT_DOUBLE_EQ(time[k], EpochSeconds(d.records[6 * k].Date));
        EXPECT_DOUBLE_EQ(lat[k], d.series[k].StartLat);
        EXPECT_DOUBLE_EQ(lon[k], d.series[k].StartLon);
    }

    struct Expected {
        const char* name;
        const char* standardName;
        const char* units;
    };
    const Expected vars[] = {
        {"pressure", "sea_water_pressure", "dbar"},
        {"depth", "depth", "m"},
        {"salinity", "sea_water_practical_salinity", "1"},
        {"conductivity", "sea_water_electrical_conductivity", "mS cm-1"},
        {"temperature", "sea_water_temperature", "degree_C"},
        {"oxygen_saturation", "fractional_saturation_of_oxygen_in_sea_water", "percent"},
        {"oxygen", "mass_concentration_of_oxygen_in_sea_water", "mg l-1"},
        {"density", "sea_water_density", "kg m-3"},
    };
    for (const Expected& v : vars) {
        SCOPED_TRACE(v.name);
        ASSERT_TRUE(nc.Has(v.name));
        EXPECT_EQ(nc.DimOf(v.name), "obs");
        EXPECT_EQ(nc.Text(v.name, "standard_name"), v.standardName);
        EXPECT_EQ(nc.Text(v.name, "units"), v.units);
        EXPECT_EQ(nc.AttDouble(v.name, "_FillValue"), -999.0);
    }
    // FTU is no unit UDUNITS knows: turbidity is the dimensionless CF
    // quantity, and its long name keeps the instrument's unit.
    EXPECT_TRUE(nc.Has("turbidity"));
    EXPECT_EQ(nc.Text("turbidity", "standard_name"), "sea_water_turbidity");
    EXPECT_EQ(nc.Text("turbidity", "units"), "1");
    EXPECT_EQ(nc.Text("turbidity", "long_name"), "Turbidity (FTU)");
    EXPECT_EQ(nc.Text("depth", "positive"), "down");

    const auto p = nc.Doubles("pressure"), z = nc.Doubles("depth"), S = nc.Doubles("salinity"),
               C = nc.Doubles("conductivity"), T = nc.Doubles("temperature"),
               sat = nc.Doubles("oxygen_saturation"), ox = nc.Doubles("oxygen"),
               rho = nc.Doubles("density"), turb = nc.Doubles("turbidity"),
               t = nc.Doubles("measurement_time");
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const MeasRecord& r = d.records[i];
        const RefLine& line = d.series[i / 6];
        EXPECT_DOUBLE_EQ(p[i], r.Pressure);
        // Depth comes from the UNESCO formula at the series' start latitude.
        EXPECT_NEAR(z[i], ref::UnescoDepth(line.StartLat, r.Pressure), 1e-6);
        EXPECT_DOUBLE_EQ(S[i], r.Salinity);
        EXPECT_DOUBLE_EQ(C[i], r.Conductivity);
        EXPECT_DOUBLE_EQ(T[i], r.Temperature);
        EXPECT_NEAR(sat[i], d.oxygen[i], 1e-6);
        // The concentration is the saturation percentage over 100, times the solubility for the
        // record's salinity and temperature and the air pressure of its series line.
        EXPECT_NEAR(ox[i],
                    d.oxygen[i] / 100.0 *
                        ref::OxygenSolubilityMgPerL(r.Salinity, r.Temperature, line.AirPressure),
                    1e-3);
        EXPECT_NEAR(rho[i], ref::Density(r.Salinity, r.Temperature, r.Pressure), 1e-3);
        EXPECT_NEAR(turb[i], d.optional[i][0], 1e-6);
        EXPECT_DOUBLE_EQ(t[i], EpochSeconds(r.Date));
    }
}

TEST_F(NetcdfExportTest, TheDensityChoiceNamesTheDensity) {
    s.Settings.DensityInSitu = false;
    Open();
    const Reader nc(Write());
    ASSERT_TRUE(nc.Ok());
    EXPECT_FALSE(nc.Has("density"));
    EXPECT_EQ(nc.Text("sigma_t", "standard_name"), "sea_water_sigma_t");
    const sim::SampleData d = sim::SynthesizeCasts(spec);
    const auto sigma = nc.Doubles("sigma_t");
    for (std::size_t i = 0; i < sigma.size(); ++i) {
        const MeasRecord& r = d.records[i];
        // Sigma-t is the density at zero pressure minus 1000.
        EXPECT_NEAR(sigma[i], ref::Density(r.Salinity, r.Temperature, 0) - 1000.0, 1e-3) << i;
    }
}

TEST_F(NetcdfExportTest, MissingValuesAndPositionsAreFilled) {
    spec.positions = false;
    Open();
    // Record 2 loses its temperature, and every series loses its position.
    s.Store.RecordAt(2).Temperature = kMissing;
    for (int k = 1; k <= s.Store.RefCount; ++k)
        s.Store.Ref(k).StartLat = s.Store.Ref(k).StartLon = kMissing;
    const Reader nc(Write());
    ASSERT_TRUE(nc.Ok());
    EXPECT_EQ(nc.Doubles("temperature")[2], -999.0);
    // The density of a measurement without temperature is not known either.
    EXPECT_EQ(nc.Doubles("density")[2], -999.0);
    // The next record keeps its density, so only the measurement without temperature is filled.
    EXPECT_NE(nc.Doubles("density")[3], -999.0);
    EXPECT_EQ(nc.Doubles("lat"), (std::vector<double>{-999.0, -999.0}));
    EXPECT_EQ(nc.Text("", "geospatial_lat_min"), "(none)");
    EXPECT_NE(nc.Text("", "comment").find("No known position for profiles 1, 2."),
              std::string::npos)
        << nc.Text("", "comment");
}

TEST_F(NetcdfExportTest, APositionGivenByTheUserGoesToTheSeriesWithout) {
    Open();
    // Series 1 keeps the position it was recorded with; series 2 has none.
    s.Store.Ref(2).StartLat = s.Store.Ref(2).StartLon = kMissing;
    NetcdfOptions o;
    o.Position = GivenPosition{-33.9, 18.42};
    const Reader nc(Write(o));
    ASSERT_TRUE(nc.Ok());
    const sim::SampleData d = sim::SynthesizeCasts(spec);
    EXPECT_EQ(nc.Doubles("lat"), (std::vector<double>{d.series[0].StartLat, -33.9}));
    EXPECT_EQ(nc.Doubles("lon"), (std::vector<double>{d.series[0].StartLon, 18.42}));
    const std::string comment = nc.Text("", "comment");
    EXPECT_NE(comment.find("position of profile 2 was given by the user"), std::string::npos)
        << comment;
    EXPECT_EQ(comment.find("No known position"), std::string::npos) << comment;
    EXPECT_NE(nc.Text("lat", "comment").find("profile 2"), std::string::npos);
    // The depth of the given latitude.
    const auto p = nc.Doubles("pressure"), z = nc.Doubles("depth");
    // Index 6 is the first record of series 2, and its depth uses the given latitude.
    EXPECT_NEAR(z[6], ref::UnescoDepth(-33.9, p[6]), 1e-6);
}

// TEOS-10 variables only when asked for, under their CF names and units,
// with comments that name TEOS-10 and the series whose SA = SR; the values
// are gsw's for the values the set holds.
TEST_F(NetcdfExportTest, Teos10VariablesAreOptInAndAgreeWithGsw) {
    spec.positions = false;  // the series' start position is the place
    Open();
    s.Store.Ref(1).StartLat = 60.39, s.Store.Ref(1).StartLon = 5.32;  // off Bergen
    {
        // In its own block, so the plain reader closes the file before the second Write replaces
        // it at the same path.
        const Reader plain(Write());
        ASSERT_TRUE(plain.Ok());
        EXPECT_FALSE(plain.Has("absolute_salinity"));
        EXPECT_FALSE(plain.Has("sigma0"));
    }
    NetcdfOptions o;
    o.Teos10 = true;
    const Reader nc(Write(o));
    ASSERT_TRUE(nc.Ok());
    struct Variable {
        const char* name;
        const char* standardName;
        const char* units;
    } variables[] = {
        {"absolute_salinity", "sea_water_absolute_salinity", "g kg-1"},
        {"conservative_temperature", "sea_water_conservative_temperature", "degree_C"},
        {"sigma0", "sea_water_sigma_theta", "kg m-3"},
    };
    for (const Variable& v : variables) {
        EXPECT_EQ(nc.Text(v.name, "standard_name"), v.standardName);
        EXPECT_EQ(nc.Text(v.name, "units"), v.units);
        const std::string comment = nc.Text(v.name, "comment");
        EXPECT_NE(comment.find("TEOS-10"), std::string::npos) << comment;
        // Series 2 has no position, so each TEOS-10 comment names it as the series where SA equals
        // SR.
        EXPECT_NE(comment.find("SA = SR (no position) in series 2"), std::string::npos) << comment;
    }
    EXPECT_NE(nc.Text("", "history").find("--teos10"), std::string::npos);

    std::string rows;
    char row[256];
    for (int i = 0; i < s.Store.Count(); ++i) {
        const MeasRecord& r = s.Store.RecordAt(i);
        const bool first = i < spec.recordsPerCast;
        // One row per record: the series number, salinity, temperature, pressure, longitude and
        // latitude. The position is NaN for series 2. %.17g keeps enough digits to read each
        // double back exactly.
        std::snprintf(row, sizeof row, "%d %.17g %.17g %.17g %.17g %.17g\n", first ? 1 : 2,
                      r.Salinity, r.Temperature, r.Pressure, first ? s.Store.Ref(1).StartLon : NAN,
                      first ? s.Store.Ref(1).StartLat : NAN);
        rows += row;
    }
    // GswColumns gives the reference SA, CT and sigma0 for each row, and they are compared column
    // by column.
    const auto want = test::GswColumns(rows);
    ASSERT_EQ(want.size(), static_cast<std::size_t>(s.Store.Count()));
    const auto SA = nc.Doubles("absolute_salinity"), CT = nc.Doubles("conservative_temperature"),
               sigma0 = nc.Doubles("sigma0");
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(SA[i], want[i][0], 1.3e-10) << i;
        EXPECT_NEAR(CT[i], want[i][1], 6.3e-10) << i;
        EXPECT_NEAR(sigma0[i], want[i][2], 3e-10) << i;
    }
}

// The time-zone marker of a series line: 0 is GMT, anything else (-999
// when nothing was said) local time; an offset from the user makes local
// times UTC and leaves GMT alone.
TEST_F(NetcdfExportTest, AnyMarkerButZeroIsLocalTimeAndAGivenOffsetMakesItUtc) {
    struct Case {
        int16_t marker;
        std::optional<int> offsetMinutes;
        double shiftSeconds;  // added to the clock's reading
        bool utc;
        const char* said;  // in the time variable's comment
    };
    // A local clock with a UTC+02:00 offset runs two hours ahead, so -7200 s is added. With
    // UTC-03:30, +12600 s is added. A GMT marker is never shifted, even when an offset is given.
    const Case cases[] = {
        {0, std::nullopt, 0, true, "the instrument clock kept GMT"},
        {-999, std::nullopt, 0, false, "Local time of the instrument clock in profiles 1, 2"},
        {60, std::nullopt, 0, false, "offset from UTC is not known"},
        {-999, 120, -7200, true, "converted to UTC with the offset UTC+02:00"},
        {3, -210, 12600, true, "converted to UTC with the offset UTC-03:30"},
        {0, 120, 0, true, "the instrument clock kept GMT"},
    };
    Open();
    const sim::SampleData d = sim::SynthesizeCasts(spec);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.marker) + " " + std::to_string(c.offsetMinutes.value_or(0)));
        // Every series line gets the case's marker, and each case rewrites the same file.
        for (int k = 1; k <= s.Store.RefCount; ++k)
            s.Store.Ref(k).TimeZone = c.marker;
        NetcdfOptions o;
        o.UtcOffsetMinutes = c.offsetMinutes;
        // The reader closes at the end of each iteration, before the next case writes over the
        // file.
        const Reader nc(Write(o));
        ASSERT_TRUE(nc.Ok());
        const auto time = nc.Doubles("time"), t = nc.Doubles("measurement_time");
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_DOUBLE_EQ(t[i], EpochSeconds(d.records[i].Date) + c.shiftSeconds) << i;
        EXPECT_DOUBLE_EQ(time[1], EpochSeconds(d.records[6].Date) + c.shiftSeconds);
        EXPECT_NE(nc.Text("time", "comment").find(c.said), std::string::npos)
            << nc.Text("time", "comment");
        EXPECT_EQ(nc.Text("measurement_time", "comment"), nc.Text("time", "comment"));
        // ACDD coverage: ISO 8601, with "Z" only for UTC.
        const std::time_t first =
            static_cast<std::time_t>(EpochSeconds(d.records[0].Date) + c.shiftSeconds);
        std::tm tm{};
        gmtime_r(&first, &tm);
        char start[32];
        std::strftime(start, sizeof start, c.utc ? "%Y-%m-%dT%H:%M:%SZ" : "%Y-%m-%dT%H:%M:%S", &tm);
        EXPECT_EQ(nc.Text("", "time_coverage_start"), start);
        const std::string comment = nc.Text("", "comment");
        // The global comment mentions local time whenever the marker is non-zero, even when the
        // times were converted to UTC.
        EXPECT_EQ(comment.find("local time") != std::string::npos, c.marker != 0) << comment;
    }
}

TEST_F(NetcdfExportTest, OneSeriesAndTheRefusals) {
    Open();
    NetcdfOptions o;
    o.Series = 2;
    {
        const Reader nc(Write(o));
        ASSERT_TRUE(nc.Ok());
        // Series 2 alone gives one profile of six observations.
        EXPECT_EQ(nc.Dim("profile"), 1u);
        EXPECT_EQ(nc.Dim("obs"), 6u);
        EXPECT_EQ(nc.Doubles("profile"), (std::vector<double>{2}));
    }
    // A folder that does not exist: the error names the file, nothing is left.
    const std::string out = dir / "missing/x.nc";
    const FileResult r = WriteNetcdf(s, cat, out, {});
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(out), std::string::npos) << r.error;
    o.Series = 3;
    // There is no series 3, so the export fails and leaves no file behind.
    EXPECT_FALSE(WriteNetcdf(s, cat, dir / "y.nc", o));
    EXPECT_FALSE(std::filesystem::exists(dir / "y.nc"));
}

// A profile made by processing (bins) says what was done, by which command,
// and how many measurements each row averages; a plain export has none of it.
TEST_F(NetcdfExportTest, AProcessedProfileSaysWhatWasDone) {
    Open();
    {
        const Reader plain(Write());
        EXPECT_FALSE(plain.Has("sample_count"));
        // A plain export has no processing attribute at all.
        EXPECT_EQ(plain.Text("", "processing"), "(none)");
        EXPECT_EQ(plain.Text("measurement_number", "long_name"),
                  "measurement number in the instrument's memory");
    }
    NetcdfOptions o;
    o.Processing = "1 dbar pressure bins of the down-cast of series 1 (loops left out)";
    o.HistoryCommand = "bin cast.VX8 --out cast.nc";
    // Twelve counts, one for each of the 12 observation rows.
    for (int k = 1; k <= 12; ++k)
        o.RowCounts.push_back(k);
    const Reader nc(Write(o));
    ASSERT_TRUE(nc.Ok());
    EXPECT_EQ(nc.Text("", "processing"), o.Processing);
    EXPECT_EQ(nc.Text("", "history"), "2026-12-10T10:53:20Z vx800 bin cast.VX8 --out cast.nc");
    EXPECT_EQ(nc.Text("measurement_number", "long_name"), "row number of the processed profile");
    ASSERT_TRUE(nc.Has("sample_count"));
    EXPECT_EQ(nc.DimOf("sample_count"), "obs");
    EXPECT_EQ(nc.Doubles("sample_count"),
              (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Counts that do not match the rows are not written.
    o.RowCounts.pop_back();
    const Reader short_(Write(o));
    EXPECT_FALSE(short_.Has("sample_count"));
}

}  // namespace
}  // namespace vx
