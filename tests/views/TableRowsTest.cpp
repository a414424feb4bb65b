/*
 * Tests TableRows, which turns StandardTables into headings and text cells for three kinds of
 * table: standard temperatures, standard depths and sectioned rows. The Cast fixture builds one
 * down-cast with linear salinity and sound velocity profiles and selects series 1. It then
 * computes the statistics, selects catalogue entries and builds the tables. Headings and Page set
 * the kind, rebuild the rows and walk them with StartPage and Next. Tables must be built from the
 * selection before the rows are rebuilt, and the rows are rebuilt after every change of kind or
 * option. Expected values come from interpolating the profiles, from the equation library or from
 * a GSW reference run.
 */
#include "views/TableRows.h"

#include <gtest/gtest.h>

#include <map>

#include "equations/Equations.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"
#include "support/GswReference.h"

namespace vx {
namespace {

// Uses printf rounding to the given decimals, the same form as the tables' fixed cells.
std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// One down-cast of four measurements from 4 to 20 dbar (depth type
// pressure), with oxygen and sound velocity; salinity 35 + p / 100, sound
// velocity 1480 + p, oxygen 90, 92, 94, 96 %.
struct Cast {
    Session s;
    ChannelCatalogue cat;
    StandardTables tables;
    TableSettings settings;
    ViewState view;
    // rows holds the four members declared above it, which the declaration order constructs first.
    TableRows rows{s, cat, tables, settings};

    // Temperatures are taken by index modulo their count, so a single value such as {10} gives a
    // constant temperature.
    explicit Cast(std::vector<double> pressures = {4, 6, 12, 20},
                  std::vector<double> temps = {12.5, 11.5, 9.5, 8.5}) {
        MeasStore& st = s.Store;
        st.Header.FileType = 12;
        st.Header.ChannelFlags = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure |
                                 ch::SoundVel | ch::Oxygen;
        RefLine line;
        line.RecordPos = 1;
        line.StartMeasNo = 1;
        line.Interval = 1;
        line.AirPressure = 760;
        // Fields run year, month, day, hour, minute, second, which the multi-pass test reads back
        // as "04.Mar-26" and "05:06:07".
        line.Start = {26, 3, 4, 5, 6, 7};
        st.Ref(1) = line;
        st.RefCount = 1;
        st.RefLinesLoaded = true;
        const TDateTime start = *DateTimeFromBytes(line.Start);
        for (std::size_t i = 0; i < pressures.size(); ++i) {
            MeasRecord r;
            r.MeasNo = static_cast<int>(i) + 1;
            // Each record is one second after the one before, expressed as i / kSecondsPerDay
            // days.
            r.Date = BytesFromDateTime(start + static_cast<double>(i) / kSecondsPerDay);
            r.Pressure = pressures[i];
            r.Temperature = temps[i % temps.size()];
            // Salinity is 35.04 at 4 dbar and 35.06 at 6 dbar, so the 5 dbar rows expect 35.05.
            r.Salinity = 35 + pressures[i] / 100;
            r.Conductivity = 40;
            r.SoundVel = 1480 + pressures[i];
            st.Append(r);
            st.SetOxygen(static_cast<int>(i), static_cast<float>(90 + 2 * i));
        }
        st.Loaded = true;
        s.DeriveFlags();
        s.Sel.MaskShallow = false;
        // The standard temperatures 12 and 9 are crossed, 30 is not.
        settings.StdTemps.fill(40);
        settings.StdTemps[0] = 12;
        settings.StdTemps[1] = 30;
        settings.StdTemps[2] = 9;
        Select();
    }

    // The order matters: the selection feeds the statistics, and both feed the catalogue and the
    // tables.
    void Select() {
        SelectWholeSeries(s, 1);
        ComputeSelectionStats(s);
        cat.SelectEntries(s);
        tables.Build(s, settings);
    }

    // Rebuilds the rows for the given kind and returns each column's short heading in order.
    std::vector<std::string> Headings(int kind) {
        view.TableKind = kind;
        rows.Rebuild(view);
        std::vector<std::string> out;
        for (const TableColumn& c : rows.Columns())
            out.push_back(c.Info.ShortHeading);
        return out;
    }

    // Every row, each as heading -> cell.
    std::vector<std::map<std::string, std::string>> Page(int kind, int first = 0) {
        view.TableKind = kind;
        rows.Rebuild(view);
        std::vector<std::map<std::string, std::string>> page;
        // Cells are keyed by heading, so two columns with the same heading would collapse into one
        // entry.
        rows.StartPage(first);
        TableRow row;
        while (rows.Next(row)) {
            std::map<std::string, std::string> cells;
            for (std::size_t c = 0; c < rows.Columns().size(); ++c)
                cells[rows.Columns()[c].Info.ShortHeading] = row.Cells[c];
            page.push_back(cells);
        }
        return page;
    }
};

// Multiplies the saturation percentage by the mg/l solubility at 760, the reference line's air
// pressure. For example, 91 % gives 0.91 times the solubility.
double Concentration(double sat, double S, double T, double level) {
    return sat * OxygenSolubility(S, T, 760, level, OxygenUnit::MgPerL) / 100.0;
}

TEST(TableRows, HeadingsOfEachKind) {
    Cast c;
    using H = std::vector<std::string>;
    const H channels = {"Sal.", "Cond.", "Temp", "Ox %", "mg/l", "Density", "S. vel."};
    EXPECT_EQ(c.Headings(kStdTempTable),
              (H{"Temp", "Press", "Sal.", "Cond.", "Ox %", "mg/l", "Density", "S. vel."}))
        << "the temperature leads and is not repeated";
    H depth = {"Press"};
    depth.insert(depth.end(), channels.begin(), channels.end());
    EXPECT_EQ(c.Headings(kStdDepthTable), depth);
    EXPECT_EQ(c.Headings(kSectionedTable), depth) << "no extra columns by default";
    // Kind 7 is not one of the three known kinds.
    EXPECT_EQ(c.Headings(7), depth) << "an unknown kind shows the standard depths";

    // AvgInStdDepthSect adds Gravity and the averages, as the sectioned test shows. MultiPass adds
    // Date and Time.
    c.view.AvgInStdDepthSect = true;
    c.view.MultiPass = true;
    H extended = depth;
    for (const char* h : {"Gravity", "Av Density", "Av S. vel.", "Date", "Time"})
        extended.push_back(h);
    EXPECT_EQ(c.Headings(kSectionedTable), extended);
    EXPECT_EQ(c.Headings(kStdDepthTable), depth) << "the extra columns are the sectioned table's";

    // Without sound velocity there is no average of it either.
    c.s.Store.Header.ChannelFlags &= ~ch::SoundVel;
    // The flags are derived again so they follow the changed channel bits.
    c.s.DeriveFlags();
    const H noSoundVel = c.Headings(kSectionedTable);
    EXPECT_EQ(std::count(noSoundVel.begin(), noSoundVel.end(), "Av S. vel."), 0);
    EXPECT_EQ(std::count(noSoundVel.begin(), noSoundVel.end(), "Av Density"), 1);

    // Sigma-t is named so, and so is its average.
    c.s.Settings.DensityInSitu = false;
    // The catalogue is chosen again because the density heading comes from its entries.
    c.cat.SelectEntries(c.s);
    const H sigmaT = c.Headings(kSectionedTable);
    EXPECT_EQ(std::count(sigmaT.begin(), sigmaT.end(), "Sig T"), 1);
    EXPECT_EQ(std::count(sigmaT.begin(), sigmaT.end(), "Av Sig T"), 1);

    // Widths and decimals come from the catalogue entries.
    c.Headings(kSectionedTable);
    const auto& cols = c.rows.Columns();
    const auto gravity = std::find_if(cols.begin(), cols.end(), [](const TableColumn& col) {
        return col.Id == TableColumnId::Gravity;
    });
    ASSERT_NE(gravity, cols.end());
    // A width of 8 with 5 decimals gives cells such as 9.81234, seven characters long.
    EXPECT_EQ(gravity->Info.Width, 8);
    EXPECT_EQ(gravity->Info.Decimals, 5);
}

TEST(TableRows, StandardDepthRows) {
    Cast c;
    const auto page = c.Page(kStdDepthTable);
    // 1, 2 and 3 dbar lie above the first measurement; 20 dbar is not passed.
    ASSERT_EQ(page.size(), 7u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(page[k].at("Press"), std::to_string(k + 1));
        for (const auto& [heading, text] : page[k]) {
            if (heading != "Press") {
                EXPECT_EQ(text, "- ") << heading << " at " << k + 1 << " dbar";
            }
        }
    }
    // 5 dbar, half-way between the 4 and the 6 dbar measurement.
    const auto& five = page[3];
    // 12.0 is half-way between 12.5 at 4 dbar and 11.5 at 6 dbar.
    const double S = 35.05, T = 12.0;
    EXPECT_EQ(five.at("Press"), "5") << "the standard depth as an integer";
    EXPECT_EQ(five.at("Sal."), "35.05");
    EXPECT_EQ(five.at("Cond."), "40.00");
    EXPECT_EQ(five.at("Temp"), "12.000");
    // Oxygen is 90 at 4 dbar and 92 at 6 dbar, which averages to 91.
    EXPECT_EQ(five.at("Ox %"), "91.00");
    EXPECT_EQ(five.at("mg/l"), Fixed(Concentration(91, S, T, 5), 2));
    EXPECT_EQ(five.at("Density"), Fixed(MeasurementDensity(c.s, S, T, 5), 3))
        << "density of the row's salinity, temperature and level";
    // 1480 + 5 = 1485.
    EXPECT_EQ(five.at("S. vel."), "1485.00");
    EXPECT_EQ(page.back().at("Press"), "15");
}

TEST(TableRows, StandardTemperatureRows) {
    Cast c;
    const auto page = c.Page(kStdTempTable);
    // Rows follow the order of the StdTemps slots, 12, 30 and 9, not sorted order.
    ASSERT_EQ(page.size(), 3u);
    // 12 °C half-way from 4 to 6 dbar; 9 °C half-way from 12 to 20 dbar.
    EXPECT_EQ(page[0].at("Temp"), "12.00");
    EXPECT_EQ(page[0].at("Press"), "5.00") << "the interpolated level, 2 decimals";
    EXPECT_EQ(page[0].at("Sal."), "35.05");
    EXPECT_EQ(page[0].at("mg/l"), Fixed(Concentration(91, 35.05, 12, 5), 2));
    EXPECT_EQ(page[2].at("Temp"), "9.00");
    // 9 °C is half-way between 9.5 at 12 dbar and 8.5 at 20 dbar, which gives 16 dbar and a sound
    // velocity of 1480 + 16.
    EXPECT_EQ(page[2].at("Press"), "16.00");
    EXPECT_EQ(page[2].at("S. vel."), "1496.00");
    // A standard temperature the cast does not cross.
    EXPECT_EQ(page[1].at("Temp"), "30.00");
    for (const auto& [heading, text] : page[1]) {
        if (heading != "Temp") {
            EXPECT_EQ(text, "- ") << heading;
        }
    }
}

TEST(TableRows, SectionedRowsInTheDepthFormat) {
    Cast c;
    c.view.AvgInStdDepthSect = true;
    const auto page = c.Page(kSectionedTable);
    ASSERT_FALSE(page.empty());
    // The first section, at 0.10, lies above the first measurement, so its gravity cell is the
    // missing marker.
    EXPECT_EQ(page[0].at("Press"), "0.10");
    EXPECT_EQ(page[0].at("Gravity"), "- ");
    const auto five = std::find_if(page.begin(), page.end(),
                                   [](const auto& row) { return row.at("Press") == "5.00"; });
    ASSERT_NE(five, page.end());
    EXPECT_EQ(five->at("Sal."), "35.05");
    EXPECT_EQ(five->at("Temp"), "12.000");
    // Seven characters means one digit, a point and five decimals.
    EXPECT_EQ(five->at("Gravity").size(), 7u) << "5 decimals: " << five->at("Gravity");
    EXPECT_NE(five->at("Av S. vel."), "- ");
    EXPECT_NE(five->at("Av Density"), "- ");
}

TEST(TableRows, MultiPassRowsCarryTheirWindowTime) {
    // Two full descents between 1 and 20 dbar.
    Cast c({1, 10, 20, 10, 1, 10, 20, 10, 1}, {10});
    // Multi-pass is enabled in the settings and the tables are built again before the view option
    // asks for the Date and Time columns.
    c.settings.MultiPass.Enabled = true;
    c.tables.Build(c.s, c.settings);
    c.view.MultiPass = true;
    const auto page = c.Page(kSectionedTable);
    ASSERT_FALSE(page.empty());
    int withData = 0, without = 0;
    for (const auto& row : page) {
        if (row.at("Sal.") == "- ") {
            ++without;
            EXPECT_EQ(row.at("Date"), "- ");
            EXPECT_EQ(row.at("Time"), "- ");
        } else {
            ++withData;
            // The window opened with the first selected measurement.
            EXPECT_EQ(row.at("Date"), "04.Mar-26");
            EXPECT_EQ(row.at("Time"), "05:06:07");
        }
    }
    EXPECT_GT(withData, 0);
    EXPECT_GT(without, 0) << "the levels above the first measurement";
}

TEST(TableRows, ConcentrationsAreBlankWithoutAValidSelectedSeries) {
    // Neither series 0 nor series 2 exists in this one-line file.
    for (int series : {0, 2}) {
        Cast c;
        c.s.Sel.SelSeries = series;
        for (int kind : {kStdTempTable, kStdDepthTable, kSectionedTable}) {
            const auto page = c.Page(kind);
            const auto row = std::find_if(page.begin(), page.end(),
                                          [](const auto& r) { return r.at("Sal.") != "- "; });
            ASSERT_NE(row, page.end());
            // A concentration without a valid series is an empty string, not the "- " marker used
            // for missing data. The saturation still shows.
            EXPECT_EQ(row->at("mg/l"), "") << "series " << series << ", kind " << kind;
            EXPECT_NE(row->at("Ox %"), "");
        }
    }
}

TEST(TableRows, ScrollRanges) {
    Cast c;
    // rowsPerPage is the page size passed to ScrollRange, and the other fields are what it must
    // return.
    struct Case {
        int kind;
        int rowsPerPage;
        bool enabled;
        int maximum;
        int largeChange;
    };
    // Kind 1 runs over the standard depths down to the first one deeper than
    // the deepest measurement (1 ... 20, 25: nine) although it has 7 rows.
    const Case cases[] = {
        {kStdTempTable, 2, true, 1, 1},  {kStdTempTable, 3, false, 0, 2},
        {kStdDepthTable, 5, true, 4, 4}, {kStdDepthTable, 9, false, 0, 8},
        {kStdDepthTable, 0, true, 9, 1},
    };
    // The standard temperature table has 3 rows: a page of 2 gives a maximum of 1 and a step of 1,
    // and a page of 3 fits and disables the bar. The depth table scrolls over 9: a page of 5 gives
    // 4 and 4, a page of 9 disables it, and a page of 0 gives 9 with a step of 1 rather than -1.
    for (const Case& k : cases) {
        c.view.TableKind = k.kind;
        c.rows.Rebuild(c.view);
        const TableScroll r = c.rows.ScrollRange(k.rowsPerPage);
        SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", " << k.rowsPerPage << " rows");
        EXPECT_EQ(r.Enabled, k.enabled);
        EXPECT_EQ(r.Maximum, k.maximum);
        EXPECT_EQ(r.LargeChange, k.largeChange);
    }
    c.view.TableKind = kSectionedTable;
    c.rows.Rebuild(c.view);
    // The sectioned table scrolls over the tables' section rows, so its maximum is the section
    // count minus the page.
    const int sections = static_cast<int>(c.tables.SectionRows().size());
    EXPECT_EQ(c.rows.ScrollRows(), sections);
    EXPECT_EQ(c.rows.ScrollRange(10).Maximum, sections - 10);
}

TEST(TableRows, PageFromAScrollPositionAndAfterTheTablesShrank) {
    Cast c;
    // Starting at position 5 leaves the rows at 10 and 15 dbar.
    const auto page = c.Page(kStdDepthTable, 5);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].at("Press"), "10");

    // The selection shrinks and the tables are rebuilt before the rows are:
    // a page goes no further than the rows that exist now.
    c.view.TableKind = kStdDepthTable;
    c.rows.Rebuild(c.view);
    c.s.Sel.SelLast = 1;
    ComputeSelectionStats(c.s);
    c.tables.Build(c.s, c.settings);
    // The rows are not rebuilt after the tables are, yet the walk stops at the standard depth rows
    // that exist now.
    c.rows.StartPage(0);
    TableRow row;
    int n = 0;
    while (c.rows.Next(row))
        ++n;
    EXPECT_EQ(n, static_cast<int>(c.tables.StdDepthRows().size()));
}

TEST(TableRows, CastLineAndNoFile) {
    Cast c;
    c.rows.Rebuild(c.view);
    // The cast line is read at Rebuild, so it changes only after the rows are rebuilt with UpCast
    // set.
    EXPECT_EQ(c.rows.CastLine(), "Down-cast selected");
    c.s.Sel.UpCast = true;
    c.rows.Rebuild(c.view);
    EXPECT_EQ(c.rows.CastLine(), "Up-cast selected");

    // With no loaded file every kind shows no rows, an empty cast line and a disabled bar.
    c.s.Store.Loaded = false;
    for (int kind : {kStdTempTable, kStdDepthTable, kSectionedTable}) {
        c.view.TableKind = kind;
        c.rows.Rebuild(c.view);
        EXPECT_FALSE(c.rows.FileDisplayed());
        EXPECT_EQ(c.rows.CastLine(), "");
        EXPECT_FALSE(c.rows.ScrollRange(0).Enabled);
        TableRow row;
        c.rows.StartPage(0);
        EXPECT_FALSE(c.rows.Next(row)) << "kind " << kind;
    }
}

// Formats N² in scientific notation with three decimals.
std::string Exponent(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3e", v);
    return buf;
}

// With the TEOS-10 option the standard depth tables end in SA, CT, sigma0
// and N2 (to the next row); the cast's records lie on standard depths, so
// each row is a record and gsw gives the values. The standard temperature
// table and the default keep their columns.
TEST(TableRows, Teos10ColumnsOfTheStandardDepthTablesAgreeWithGsw) {
    // Every pressure is a standard depth, so each table row at these depths is a record.
    const std::vector<double> p = {5, 7, 10, 15, 20};
    const std::vector<double> t = {14.2, 13.9, 12.1, 10.4, 9.8};
    Cast c(p, t);
    c.s.Store.Ref(1).StartLat = 57.25;
    c.s.Store.Ref(1).StartLon = 11.5;  // the Kattegat
    const std::vector<std::string> plain = c.Headings(kStdDepthTable);
    c.view.Teos10Columns = true;
    std::vector<std::string> teos = plain;
    for (const char* h : {"SA (g/kg)", "CT (°C)", "σ0 (kg/m³)", "N² (1/s²)"})
        teos.push_back(h);
    EXPECT_EQ(c.Headings(kStdDepthTable), teos);
    EXPECT_EQ(c.Headings(kSectionedTable), teos);
    c.view.Teos10Columns = false;
    const std::vector<std::string> temp = c.Headings(kStdTempTable);
    c.view.Teos10Columns = true;
    EXPECT_EQ(c.Headings(kStdTempTable), temp) << "crossings have no TEOS-10 columns";

    // One GSW input line per record: the leading 1, practical salinity 35 + p/100, temperature,
    // pressure, then longitude and latitude.
    std::string input;
    for (std::size_t k = 0; k < p.size(); ++k)
        input += "1 " + Fixed(35 + p[k] / 100, 6) + " " + Fixed(t[k], 6) + " " + Fixed(p[k], 1) +
                 " 11.5 57.25\n";
    // Each entry of want holds SA, CT, sigma0 and N² in that order.
    const auto want = test::GswColumns(input);
    ASSERT_EQ(want.size(), p.size());
    const auto page = c.Page(kStdDepthTable);
    // Standard depths 1, 2 and 3 lie above the cast; 20, the last record,
    // has no row below it to interpolate from.
    ASSERT_EQ(page.size(), 7u);
    EXPECT_EQ(page[0].at("SA (g/kg)"), "- ");
    for (std::size_t k = 0; k < 4; ++k) {
        // Rows 3 to 6 are the 5, 7, 10 and 15 dbar rows.
        const auto& row = page[k + 3];
        ASSERT_EQ(row.at("Press"), Fixed(p[k], 0));
        EXPECT_EQ(row.at("SA (g/kg)"), Fixed(want[k][0], 4)) << p[k];
        EXPECT_EQ(row.at("CT (°C)"), Fixed(want[k][1], 4)) << p[k];
        EXPECT_EQ(row.at("σ0 (kg/m³)"), Fixed(want[k][2], 4)) << p[k];
        // Only 5, 7 and 10 dbar expect an N² value. The 15 dbar row, the last on the page, expects
        // an empty cell.
        EXPECT_EQ(row.at("N² (1/s²)"), k < 3 ? Exponent(want[k][3]) : "") << p[k];
    }

    // Without a position SA = SR, and the heading says so.
    c.s.Store.Ref(1).StartLat = c.s.Store.Ref(1).StartLon = kMissing;
    const auto sr = c.Page(kStdDepthTable);
    // Without a position, SA is the reference salinity 35.05 x 35.16504 / 35, about 35.2153 at 5
    // dbar.
    EXPECT_EQ(sr[3].at("SA = SR (no position)"), Fixed(35.05 * 35.16504 / 35, 4));
}

}  // namespace
}  // namespace vx
