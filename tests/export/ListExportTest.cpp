/*
 * Tests the list export. ListText builds a list from the open file set, ListOptions picks the
 * series, range, layout, separator and extra columns, and ExportFormat pins the decimal separator
 * and date and time formats so output does not follow the machine's locale. Each test opens a
 * generated cast set the way the program does. It then checks the text twice: against a checked-in
 * golden file, and field by field against values recomputed from the generator's data with the
 * test's own seawater equations. Further tests cover the number, date and position formatters,
 * file writing, and the export command and dialog.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "data/FileNames.h"
#include "export/ExportCommands.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/SeawaterReference.h"
#include "support/TempDir.h"

#ifndef VX_GOLDEN_DIR
#error "VX_GOLDEN_DIR names the folder of the expected files"
#endif

namespace vx {
namespace {

// Compares with a checked-in file; VX_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const std::string& name, const std::string& bytes) {
    // Any value of VX_UPDATE_GOLDEN, even an empty one, rewrites the file and passes, so such a
    // run compares nothing.
    const std::string path = std::string(VX_GOLDEN_DIR) + "/" + name;
    if (std::getenv("VX_UPDATE_GOLDEN")) {
        test::WriteBytes(path, bytes);
        return;
    }
    ASSERT_TRUE(FileExists(path)) << path << " is missing; run with VX_UPDATE_GOLDEN=1 once";
    EXPECT_EQ(bytes, test::ReadBytes(path)) << "differs from " << path;
}

// The fields of the lines after the line that begins with `headingStart`.
std::vector<std::vector<std::string>> DataFields(const std::string& text,
                                                 const std::string& headingStart, char sep) {
    // Lines are split on CRLF. Every line after the one starting with headingStart is split on
    // sep, including any trailing non-data lines. A text ending in CRLF yields no empty last row,
    // because the loop stops at text.size().
    std::vector<std::vector<std::string>> rows;
    bool data = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        if (data) {
            std::vector<std::string> fields;
            for (std::size_t from = 0;;) {
                const std::size_t next = line.find(sep, from);
                fields.push_back(line.substr(from, next - from));
                if (next == std::string::npos)
                    break;
                from = next + 1;
            }
            rows.push_back(fields);
        }
        // The flag is set after the check above, so the heading line itself is never a row.
        // rfind(prefix, 0) == 0 only tests whether the line begins with the prefix.
        data = data || line.rfind(headingStart, 0) == 0;
    }
    return rows;
}

// A field shows `want` to the precision of its decimals.
void ExpectShown(const std::string& field, double want, int decimals, const char* what) {
    // The tolerance is half a unit of the last shown decimal plus a little slack; for 2 decimals
    // that is 0.005 + 1e-9. A correctly rounded field passes, and one a unit off in the last place
    // fails.
    EXPECT_NEAR(std::stod(field), want, 0.5 * std::pow(10.0, -decimals) + 1e-9)
        << what << ": " << field;
}

std::string Two(int v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// "60° 23.4000' N" in Windows-1252.
std::string DegreesMinutes(double x, const char* letters) {
    // Takes whole degrees of the absolute value and the rest as minutes to four decimals; the
    // letter comes from the sign, and zero takes the first letter. E.g. -59.2057599 gives 59 and
    // 12.3456 minutes with the second letter.
    const double degrees = std::floor(std::fabs(x));
    char text[40];
    std::snprintf(text, sizeof text, "%.0f\xB0 %.4f' %c", degrees, (std::fabs(x) - degrees) * 60.0,
                  x >= 0 ? letters[0] : letters[1]);
    return text;
}

constexpr double kDefaultLatitude = 45.508368287;

// Fixing the decimal point, a day.month.year date and 24-hour time makes the text identical on
// every machine. DateTimeStyles shows that style 2 switches to month/day/year with a 12-hour
// clock.
ExportFormat Pinned(int style) {
    ExportFormat f;
    f.DecimalSeparator = '.';
    f.ShortDateFormat = "%d.%m.%Y";
    f.LongTimeFormat = "%H:%M:%S";
    f.DateTimeStyle = style;
    return f;
}

class ListExportTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    // Repeats the program's opening steps in this order so that the selection, depths and
    // statistics the export reads are all set.
    void Open(sim::SampleSpec spec, const std::string& name = "cast") {
        const std::string base = dir / name;
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
        SelectWholeSeries(s, 1);
        RecomputeProfileDepths(s);
        ComputeSelectionStats(s);
    }
    // Two casts of six records: records 0 to 5 are series 1 and 6 to 11 series 2, which the
    // per-row checks rely on.
    static sim::SampleSpec Small(int32_t flags) {
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 6;
        spec.channelFlags = flags;
        return spec;
    }
    // Last is a record index, so Count() - 1 lists every record.
    ListOptions All() const {
        ListOptions o;
        o.Last = s.Store.Count() - 1;
        return o;
    }
};

// Lists CTD channels plus oxygen and one optional turbidity channel, with positions. Series 2's
// chart datum of 1.25 is added to the pressure before its depths are computed.
TEST_F(ListExportTest, CtdWithOxygenAndPositions) {
    s.Settings.GpsDisplay = true;
    s.Settings.DepthType = 1;
    Open(Small(0xF | ch::Oxygen | ch::Opt1Turbidity));
    s.Store.Ref(2).ChartDatum = 1.25;
    ListOptions o = All();
    o.IncludeGps = true;
    const std::string text = ListText(s, cat, o, Pinned(1));
    ExpectGolden("ctd_standard.txt", text);

    // Every value, from the generator and the equations of the test's own.
    const sim::SampleData d = sim::SynthesizeCasts(Small(0xF | ch::Oxygen | ch::Opt1Turbidity));
    const auto rows = DataFields(text, "Ser;Meas;", ';');
    ASSERT_EQ(rows.size(), d.records.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>& f = rows[i];
        ASSERT_EQ(f.size(), 14u);
        const int series = i < 6 ? 1 : 2;
        const RefLine& line = d.series[series - 1];
        const MeasRecord& r = d.records[i];
        const double chartDatum = series == 2 ? 1.25 : 0.0;
        EXPECT_EQ(f[0], std::to_string(series));
        EXPECT_EQ(f[1], std::to_string(r.MeasNo));
        ExpectShown(f[2], r.Salinity, 2, "salinity");
        ExpectShown(f[3], r.Conductivity, 2, "conductivity");
        ExpectShown(f[4], r.Temperature, 3, "temperature");
        // Oxygen in mg/l is the saturation percentage times the solubility at the record's
        // salinity and temperature and the series' air pressure.
        ExpectShown(f[5], d.oxygen[i], 2, "saturation");
        ExpectShown(f[6],
                    d.oxygen[i] / 100.0 *
                        ref::OxygenSolubilityMgPerL(r.Salinity, r.Temperature, line.AirPressure),
                    2, "mg/l");
        ExpectShown(f[7], d.optional[i][0], 2, "turbidity");
        // Density is shown minus 1000 to three decimals. Depth uses the UNESCO formula at the
        // series' start latitude.
        ExpectShown(f[8], ref::Density(r.Salinity, r.Temperature, r.Pressure) - 1000.0, 3,
                    "in-situ density");
        ExpectShown(f[9], ref::UnescoDepth(line.StartLat, r.Pressure + chartDatum), 2, "depth");
        // The generator's two-digit year is shown with a "20" prefix.
        EXPECT_EQ(f[10], Two(r.Date.Day) + "." + Two(r.Date.Month) + ".20" + Two(r.Date.Year));
        EXPECT_EQ(f[11], Two(r.Date.Hour) + ":" + Two(r.Date.Minute) + ":" + Two(r.Date.Second));
        EXPECT_EQ(f[12], DegreesMinutes(d.positions[i].Lat, "NS"));
        EXPECT_EQ(f[13], DegreesMinutes(d.positions[i].Lon, "EW"));
    }
    EXPECT_NE(text.find("\r\n2;1;;1011.92;;1.250\r\n"), std::string::npos)
        << "air pressure 759 mm Hg in mbar, the chart datum";
    // The position lines: start, mid-point and end of each series.
    const auto positions = DataFields(text, "Ser;Point;", ';');
    // The "Ser;Point;" heading is followed by three lines per series: start, mid-point and end.
    // Series k therefore owns rows 3k to 3k+2. The mid-point is the plain average of the two ends,
    // and the decimal fields carry N and E letters here.
    for (std::size_t k = 0; k < d.series.size(); ++k) {
        const RefLine& l = d.series[k];
        const double points[3][2] = {{l.StartLat, l.StartLon},
                                     {(l.StartLat + l.EndLat) / 2, (l.StartLon + l.EndLon) / 2},
                                     {l.EndLat, l.EndLon}};
        const char* names[3] = {"Start:", "Mid:", "End:"};
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(std::string(names[p]) + " of series " + std::to_string(k + 1));
            const std::vector<std::string>& f = positions.at(3 * k + static_cast<std::size_t>(p));
            ASSERT_EQ(f.size(), 14u);
            EXPECT_EQ(f[0], std::to_string(k + 1));
            EXPECT_EQ(f[1], names[p]);
            EXPECT_EQ(f[2], DegreesMinutes(points[p][0], "NS"));
            EXPECT_EQ(f[3], DegreesMinutes(points[p][1], "EW"));
            ExpectShown(f[10], points[p][0], 5, "decimal latitude");
            EXPECT_EQ(f[11], "N");
            ExpectShown(f[12], points[p][1], 5, "decimal longitude");
            EXPECT_EQ(f[13], "E");
        }
    }
}

// The fixed-column layout uses spaces between fields. Each data line starts with the file base,
// and the sound velocity shows 0.00 when none is recorded.
TEST_F(ListExportTest, CtdInMsdosLayout) {
    Open(Small(0xF | ch::Oxygen));
    s.Store.FileBase = "cast";  // the layout writes the base; keep it independent of the folder
    ListOptions o = All();
    o.Msdos = true;
    o.Separator = ' ';
    const std::string text = ListText(s, cat, o, Pinned(1));
    ExpectGolden("ctd_msdos.prn", text);

    const sim::SampleData d = sim::SynthesizeCasts(Small(0xF | ch::Oxygen));
    const auto rows = DataFields(text, "FileName ", ' ');
    ASSERT_EQ(rows.size(), d.records.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>& f = rows[i];
        ASSERT_EQ(f.size(), 16u);
        const MeasRecord& r = d.records[i];
        const RefLine& line = d.series[i < 6 ? 0 : 1];
        EXPECT_EQ(f[0], "cast");
        EXPECT_EQ(f[2], std::to_string(r.MeasNo));
        ExpectShown(f[3], r.Salinity, 2, "salinity");
        ExpectShown(f[4], r.Temperature, 3, "temperature");
        ExpectShown(f[5], d.oxygen[i], 2, "saturation");
        ExpectShown(f[6],
                    d.oxygen[i] / 100.0 *
                        ref::OxygenSolubilityMgPerL(r.Salinity, r.Temperature, line.AirPressure),
                    2, "mg/l");
        ExpectShown(f[7], ref::Density(r.Salinity, r.Temperature, r.Pressure) - 1000.0, 3,
                    "in-situ density");
        EXPECT_EQ(f[8], "0.00") << "no sound velocity recorded";
        ExpectShown(f[9], r.Pressure, 2, "pressure");
        // The four-digit year has a field of its own, and the seconds come last without zero
        // padding.
        EXPECT_EQ(f[10], "20" + Two(r.Date.Year));
        EXPECT_EQ(f[15], std::to_string(r.Date.Second));
    }
}

// A temperature-depth set has no salinity, so density uses each series' reference salinity, and
// depth is pressure over density times gravity.
TEST_F(ListExportTest, TemperatureDepthFileUsesTheReferenceSalinity) {
    s.Settings.ShowCalcdensity = true;
    s.Settings.DepthType = 2;
    sim::SampleSpec spec = Small(0xC);
    spec.positions = false;
    Open(spec);
    s.Store.Ref(1).RefSalinity = -999;  // stands for 35
    s.Store.Ref(2).RefSalinity = 30;
    s.Store.Ref(2).Integration = -1;
    ListOptions o = All();
    o.Separator = '\t';
    const std::string text = ListText(s, cat, o, Pinned(2));
    // Each series' settings line shows its air pressure and the reference salinity actually used
    // (35.00 for series 1), followed by the per-mille byte.
    EXPECT_NE(text.find("1\t1\t\t1010.58\t35.00\x89\t\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2\t1\t\t1011.92\t30.00\x89\t\r\n"), std::string::npos) << text;
    ExpectGolden("td_standard.txt", text);

    // Density from the reference salinity of each series; depth from
    // pressure, that density and the gravity of the default latitude.
    const sim::SampleData d = sim::SynthesizeCasts(spec);
    const auto rows = DataFields(text, "Ser\tMeas\t", '\t');
    ASSERT_EQ(rows.size(), d.records.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>& f = rows[i];
        ASSERT_EQ(f.size(), 7u);
        const MeasRecord& r = d.records[i];
        const double salinity = i < 6 ? 35.0 : 30.0;
        const double rho = ref::Density(salinity, r.Temperature, r.Pressure);
        ExpectShown(f[2], r.Temperature, 3, "temperature");
        ExpectShown(f[3], rho - 1000.0, 3, "in-situ density");
        // Worked example: 100 in pressure, rho 1028 and g 9.81 give 1000000 / 10084.68, about
        // 99.16.
        ExpectShown(f[4], 10000.0 * r.Pressure / (rho * ref::Gravity(kDefaultLatitude, r.Pressure)),
                    2, "depth");
        EXPECT_EQ(f[5], Two(r.Date.Month) + "/" + Two(r.Date.Day) + "/20" + Two(r.Date.Year));
        // Hours 0 and 12 both show as 12, with AM before noon; style 2 puts the month first.
        const int hour12 = r.Date.Hour % 12 == 0 ? 12 : r.Date.Hour % 12;
        EXPECT_EQ(f[6], Two(hour12) + ":" + Two(r.Date.Minute) + ":" + Two(r.Date.Second) +
                            (r.Date.Hour < 12 ? " AM" : " PM"));
    }
}

// The density column says which density it holds, in both layouts, and
// holds it: sigma-t ignores the pressure, in-situ density does not.
TEST_F(ListExportTest, TheDensityHeadingFollowsTheChoice) {
    struct Case {
        const char* legend;
        bool inSitu;
        int32_t flags;
        const char* standard;  // heading field of the standard layout
        const char* msdos;
    };
    const Case cases[] = {
        {"in-situ density", true, 0xF, "Density", "Density"},
        {"sigma-t", false, 0xF, "Sig T", "Sigma T"},
        {"in-situ, reference salinity", true, 0xC, "Density *", "Density *"},
        {"sigma-t, reference salinity", false, 0xC, "Sig T *", "Sigma T *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        s.Settings.DensityInSitu = c.inSitu;
        s.Settings.ShowCalcdensity = true;
        Open(Small(c.flags));
        const std::string text = ListText(s, cat, All(), Pinned(1));
        // Flags 0x3 decide whether the salinity and conductivity columns exist. With only 0xC the
        // list starts at temperature, and the asterisk marks density from the reference salinity.
        const std::string heading = c.flags & 0x3 ? "Ser;Meas;Sal.;Cond.;Temp;" : "Ser;Meas;Temp;";
        EXPECT_NE(text.find(heading + c.standard + ";Press;"), std::string::npos) << text;
        ListOptions o = All();
        o.Msdos = true;
        const std::string msdos = ListText(s, cat, o, Pinned(1));
        EXPECT_NE(msdos.find(std::string(";mg/l;") + c.msdos + ";SounVel;"), std::string::npos)
            << msdos;

        const MeasRecord r = sim::SynthesizeCasts(Small(c.flags)).records[2];
        const double salinity = c.flags & 0x3 ? r.Salinity : 35.0;
        // Sigma-t is density at zero pressure, so 0.0 reproduces it. The checked field is column 5
        // of row 2 with salinity columns, or column 3 without.
        const double want = ref::Density(salinity, r.Temperature, c.inSitu ? r.Pressure : 0.0);
        const auto rows = DataFields(text, "Ser;Meas;", ';');
        ASSERT_GT(rows.size(), 2u);
        ExpectShown(rows[2][c.flags & 0x3 ? 5 : 3], want - 1000.0, 3, "density");
    }
}

TEST_F(ListExportTest, OneSeriesWithTheCastColumn) {
    Open(Small(0xF));
    // Reselecting series 2 and recomputing the statistics sets the turn index that the cast column
    // needs.
    SelectWholeSeries(s, 2);
    ComputeSelectionStats(s);
    ListOptions o;
    o.Series = 2;
    o.First = s.Store.Ref(2).StartMeasNo;
    o.Last = o.First + 5;
    o.WithUD = true;
    const std::string text = ListText(s, cat, o, Pinned(1));
    EXPECT_EQ(text.find("\r\n1;"), std::string::npos) << "only series 2";
    EXPECT_NE(text.find(";Dc/Uc\r\n"), std::string::npos);
    // Six records down to the turn and up again: the deepest is the fourth.
    EXPECT_EQ(s.Sel.TurnIndex, 6 + 3);
    // The Dc/Uc value is still 1 on the deepest record (measurement 10) and becomes 2 from the
    // next line on.
    EXPECT_NE(text.find(";1\r\n2;11;"), std::string::npos) << text;
    EXPECT_NE(text.find(";2\r\n2;12;"), std::string::npos) << text;
}

TEST_F(ListExportTest, NamesAreWrittenAsWindows1252) {
    // The base name arrives as UTF-8, but the list must write its single Windows-1252 byte and pad
    // by characters, so three characters get five spaces.
    Open(Small(0xF), "st\xC3\xA5");  // "stå"
    const std::string text = ListText(s, cat, All(), Pinned(1));
    EXPECT_EQ(text.rfind("From file: st\xE5     ;", 0), 0u)
        << "padded to 8 characters, one byte each";
    ListOptions o = All();
    o.Msdos = true;
    EXPECT_NE(ListText(s, cat, o, Pinned(1)).find("st\xE5;1;1;"), std::string::npos);
}

TEST_F(ListExportTest, DateTimeStyles) {
    // Formats the same moment in every style: 0 and 1 give the same day-first 24-hour text, and 2
    // gives month first with a 12-hour clock.
    const TDateTime t = *EncodeDateTime({2026, 3, 4, 15, 6, 7, 0});
    struct Case {
        int style;
        const char* want;
    } cases[] = {
        {0, "04.03.2026 15:06:07"}, {1, "04.03.2026 15:06:07"}, {2, "03/04/2026 03:06:07 PM"}};
    for (const auto& c : cases) {
        std::string out;
        AppendDate(out, t, Pinned(c.style));
        out += ' ';
        AppendTime(out, t, Pinned(c.style));
        EXPECT_EQ(out, c.want) << c.style;
    }
    std::string midnight;
    // One second after midnight shows as 12 with AM.
    AppendTime(midnight, *EncodeDateTime({2026, 3, 4, 0, 0, 1, 0}), Pinned(2));
    EXPECT_EQ(midnight, "12:00:01 AM");
}

TEST_F(ListExportTest, UndecodableDateAndEquatorPosition) {
    s.Settings.GpsDisplay = true;
    Open(Small(0xF));
    // An impossible date makes both date and time fields show "-". A position on the equator half
    // a degree west shows 0 degrees N and 30 minutes W.
    s.Store.RecordAt(2).Date = {26, 2, 30, 0, 0, 0};
    s.Store.SetPosition(2, {0.0, -0.5});
    const std::string text = ListText(s, cat, All(), Pinned(1));
    EXPECT_NE(text.find(";-;-;0\xB0 0.0000' N;0\xB0 30.0000' W\r\n"), std::string::npos) << text;

    EXPECT_EQ(DegreeMinuteText(0.0, "NS", ','), "0° 0,0000' N");
    EXPECT_EQ(DegreeMinuteText(-59.2057599, "NS", '.'), "59° 12.3456' S");
    // An out-of-range value such as 181 gives a dash padded with spaces instead of a number.
    EXPECT_EQ(DegreeMinuteText(181, "EW", '.'), "     -           ");
    s.Store.Ref(1).StartLat = 0;
    s.Store.Ref(1).StartLon = 10;
    s.Store.Ref(1).EndLat = s.Store.Ref(1).EndLon = -999;
    ListOptions o = All();
    o.IncludeGps = true;
    o.Series = 1;
    o.First = 1;
    o.Last = 2;
    EXPECT_NE(ListText(s, cat, o, Pinned(1)).find(";0.00000;S;10.00000;E\r\n"), std::string::npos)
        << "the equator counts as south in the decimal fields";
}

// Longitudes 179 and -179 are two degrees apart across the date line. A plain average would give
// 0, but the mid-point must come out at 180 E.
TEST_F(ListExportTest, MidPointAcrossTheDateLine) {
    Open(Small(0xF));
    RefLine& l = s.Store.Ref(1);
    l.StartLat = 10;
    l.EndLat = 20;
    l.StartLon = 179;
    l.EndLon = -179;
    ListOptions o = All();
    o.IncludeGps = true;
    const std::string text = ListText(s, cat, o, Pinned(1));
    EXPECT_NE(text.find("1;Mid:;15\xB0 0.0000' N;180\xB0 0.0000' E"), std::string::npos) << text;
}

TEST_F(ListExportTest, NumbersFollowTheSeparatorAndPrecision) {
    struct Case {
        double v;
        int decimals;
        char sep;
        const char* want;
    } cases[] = {{3.14159, 2, ',', "3,14"},
                 {-0.001, 2, '.', "0.00"},
                 {-999, 3, '.', "-999.000"},
                 {12345678901.5, 2, '.', "1.234567890E+10"},
                 {2.5, 0, '.', "3"}};  // halves round away from zero
    // Rounds to the requested decimals with the chosen separator. A negative value that rounds to
    // zero loses its sign, and this large value switches to exponent form.
    for (const auto& c : cases) {
        std::string out;
        AppendFixed(out, c.v, c.decimals, c.sep);
        EXPECT_EQ(out, c.want) << c.v;
    }
}

// Writing fails both when the target is a folder (the error names the file) and when its folder is
// missing. Afterwards no file whose name contains "~" may remain in the folder.
TEST_F(ListExportTest, WriteFailureLeavesNoPartialFile) {
    Open(Small(0xF));
    std::filesystem::create_directory(dir / "target.txt");
    const FileResult r = WriteList(s, cat, dir / "target.txt", All(), Pinned(1));
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("target.txt"), std::string::npos) << r.error;
    EXPECT_FALSE(FileExists(dir / "nofolder/x.txt"));
    EXPECT_FALSE(WriteList(s, cat, dir / "nofolder/x.txt", All(), Pinned(1)));
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().string().find("~"), std::string::npos) << e.path();
}

TEST_F(ListExportTest, SeparateSeriesFilesAreNumberedWithTwoDigits) {
    sim::SampleSpec spec = Small(0xF);
    spec.casts = 10;
    spec.recordsPerCast = 3;
    Open(spec);
    // The series number goes before the extension as _Ser and two digits; a dot in a folder name
    // is not taken for an extension.
    EXPECT_EQ(SeriesFileName("/d/cast.txt", 3), "/d/cast_Ser03.txt");
    EXPECT_EQ(SeriesFileName("/d/cast.txt", 10), "/d/cast_Ser10.txt");
    EXPECT_EQ(SeriesFileName("/d/cast.data", 3), "/d/cast_Ser03.data");
    EXPECT_EQ(SeriesFileName("/d.x/cast", 3), "/d.x/cast_Ser03");
    prompter.saveName = dir / "out";  // no extension: ".txt" is added
    ExportChoices c;
    c.Contents = ExportContents::SeparateSeries;
    c.WithUD = true;
    // SeparateSeries writes one file per series, 1 to 10, whatever series was selected, and
    // restores the selection of series 4 afterwards.
    s.Sel.SelSeries = 4;
    ASSERT_EQ(ExportListCommand(s, cat, c, Pinned(1)), CommandResult::Done);
    for (int k = 1; k <= 10; ++k)
        EXPECT_TRUE(FileExists(SeriesFileName(dir / "out.txt", k))) << k;
    EXPECT_EQ(s.Sel.SelSeries, 4) << "the selection is restored";
    // Series 7 of three-record casts starts at measurement 19, showing that each file holds only
    // its own series.
    EXPECT_NE(test::ReadBytes(dir / "out_Ser07.txt").find(";Dc/Uc\r\n7;19;"), std::string::npos);

    prompter.answer = false;  // existing files: the question, and No ends it
    EXPECT_EQ(ExportListCommand(s, cat, c, Pinned(1)), CommandResult::Cancelled);
    EXPECT_EQ(prompter.said.back(), "yesno:Overwrite existing export files?");
}

TEST_F(ListExportTest, ExportDialogRules) {
    Open(Small(0xF));
    ExportChoices c;
    c.IncludeGps = true;
    // In the standard layout the GPS box is enabled and stays checked; the MS-DOS layout disables
    // and clears it. The up/down cast box is disabled for the default contents and enabled for the
    // selection.
    ExportDialogState d = ExportDialogFor(s, c);
    EXPECT_TRUE(d.GpsEnabled && d.GpsChecked);
    EXPECT_FALSE(d.UDEnabled);
    c.Msdos = true;
    d = ExportDialogFor(s, c);
    EXPECT_FALSE(d.GpsEnabled || d.GpsChecked);
    c.Contents = ExportContents::Selected;
    EXPECT_TRUE(ExportDialogFor(s, c).UDEnabled);
}

}  // namespace
}  // namespace vx
