/*
 * Tests ListRows, covering column choice, TEOS-10 columns checked against test::GswColumns, cell
 * texts and row flags. It also covers missing inputs, page starts, only-selected-series mode,
 * scroll range and averages, plus the ListCells formatters. Page drives StartPage then Next, and
 * keys each row's cells by column short heading, so checks name columns rather than indexes.
 */
#include "views/ListRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SmallFile.h"
#include "equations/Equations.h"
#include "support/GswReference.h"
#include "views/ListCells.h"

namespace vx {
namespace {

// The rows of a page, each as short heading -> cell text.
struct PageRow {
    ListRow row;
    // Keyed by heading, so if two columns shared a heading the later column's text would win.
    std::map<std::string, std::string> cells;
};

std::vector<PageRow> Page(ListRows& rows, int first) {
    std::vector<PageRow> page;
    // StartPage sets the first row. Next then fills row until it returns false after the last one.
    rows.StartPage(first);
    ListRow row;
    while (rows.Next(row)) {
        PageRow p{row, {}};
        for (std::size_t c = 0; c < rows.Columns().size(); ++c)
            p.cells[rows.Columns()[c].Info.ShortHeading] = row.Cells[c];
        page.push_back(p);
    }
    return page;
}

std::string Fixed2(double v) {
    char buf[32];
    // Two decimals match the mg/l cells. For example 12.5 gives "12.50".
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

double Concentration(double sat, double S, double T, double air) {
    // Concentration is sat percent of the solubility in mg/l at S, T and air pressure. For example
    // 90 gives 0.9 times the solubility.
    return sat * OxygenSolubility(S, T, air, 10.0, OxygenUnit::MgPerL) / 100.0;
}

TEST(ListRows, ColumnsFollowTheColumnSetWithPositions) {
    test::SmallFile f;
    ListRows rows(f.s, f.cat);
    rows.Rebuild(ViewState{});
    std::vector<std::string> headings;
    for (const Column& c : rows.Columns())
        headings.push_back(c.Info.ShortHeading);
    // Thirteen columns, with Lat and Long last while the GPS display is on.
    EXPECT_EQ(headings,
              (std::vector<std::string>{"Ser", "Meas", "Sal.", "Cond.", "Temp", "Ox %", "mg/l",
                                        "Density", "Press", "Date", "Time", "Lat", "Long"}));
    // Turning the GPS display off removes both position columns, so Time becomes the last column.
    f.s.Settings.GpsDisplay = false;
    rows.Rebuild(ViewState{});
    EXPECT_EQ(rows.Columns().back().Id, ColumnId::Time);
}

// The view option adds SA, CT, sigma0 and N2 after the other columns, with
// gsw's values for the measurements' own positions (the series' start
// position where a measurement has none); without any position the SA
// heading says SA = SR and the values are SR.
TEST(ListRows, Teos10ColumnsFollowTheViewOptionAndAgreeWithGsw) {
    test::SmallFile f;
    ListRows rows(f.s, f.cat);
    rows.Rebuild(ViewState{});
    // The count of columns without the option marks where the added TEOS-10 columns start.
    const std::size_t plain = rows.Columns().size();
    ViewState teos;
    teos.Teos10Columns = true;
    rows.Rebuild(teos);
    std::vector<std::string> added;
    for (std::size_t c = plain; c < rows.Columns().size(); ++c)
        added.push_back(rows.Columns()[c].Info.ShortHeading);
    EXPECT_EQ(added, (std::vector<std::string>{"SA (g/kg)", "CT (°C)", "σ0 (kg/m³)", "N² (1/s²)"}));

    std::string input;
    char line[200];
    for (int i = 0; i < 6; ++i) {
        const MeasRecord& r = f.s.Store.RecordAt(i);
        // Row 5 has no position of its own, so gsw gets the series' start position, 59° 3' N 10°
        // 15' E, which is 59.05 and 10.25.
        const Position p = i == 5 ? Position{59.05, 10.25} : f.s.Store.PositionAt(i);
        // Each input line is series (rows 0–2 in series 1, rows 3–5 in series 2), S, T, p, lon,
        // lat. The %.17g format makes each double round-trip exactly.
        std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g %.17g %.17g\n", i < 3 ? 1 : 2,
                      r.Salinity, r.Temperature, r.Pressure, p.Lon, p.Lat);
        input += line;
    }
    const auto want = test::GswColumns(input);
    ASSERT_EQ(want.size(), 6u);
    const auto page = Page(rows, 0);
    ASSERT_EQ(page.size(), 6u);
    for (int i : {0, 2, 3, 4, 5}) {  // measurement 2's salinity is garbage
        SCOPED_TRACE(i);
        // A tolerance of 0.00005 is half a unit in the fourth decimal that the cells show.
        EXPECT_NEAR(std::stod(page[i].cells.at("SA (g/kg)")), want[i][0], 0.00005);
        EXPECT_NEAR(std::stod(page[i].cells.at("CT (°C)")), want[i][1], 0.00005);
        EXPECT_NEAR(std::stod(page[i].cells.at("σ0 (kg/m³)")), want[i][2], 0.00005);
        EXPECT_EQ(page[i].cells.at("N² (1/s²)"), "");  // equal pressures: no N2
    }

    // No position anywhere: SA = SR, and the heading says so.
    f.s.Store.MutableFlags().HasPositions = false;
    // Both chained assignments clear the series' start and end positions, so no position is left
    // anywhere.
    f.s.Store.Ref(2).StartLat = f.s.Store.Ref(2).StartLon = kMissing;
    f.s.Store.Ref(2).EndLat = f.s.Store.Ref(2).EndLon = kMissing;
    rows.Rebuild(teos);
    const auto sa = std::find_if(rows.Columns().begin(), rows.Columns().end(), [](const Column& c) {
        return c.Id == ColumnId::AbsoluteSalinity;
    });
    ASSERT_NE(sa, rows.Columns().end());
    EXPECT_EQ(sa->Info.ShortHeading, "SA = SR (no position)");
    const auto sr = Page(rows, 0);
    EXPECT_EQ(sr[0].cells.at("SA = SR (no position)"), "35.1650");  // 35 * 35.16504 / 35
}

TEST(ListRows, CellTextsOfEveryRow) {
    test::SmallFile f;
    ListRows rows(f.s, f.cat);
    rows.Rebuild(ViewState{});
    const auto page = Page(rows, 0);
    ASSERT_EQ(page.size(), 6u);

    struct Expect {
        const char* legend;
        int row;
        const char* heading;
        std::string text;
    };
    // Each entry names a row, a heading and the exact cell text expected there.
    const Expect cases[] = {
        {"series number", 0, "Ser", "1"},
        {"series number after the boundary", 3, "Ser", "2"},
        {"measurement number", 4, "Meas", "5"},
        {"salinity with its decimals", 0, "Sal.", "35.00"},
        {"a salinity wider than its column + 2", 1, "Sal.", "-  "},
        {"temperature with 3 decimals", 2, "Temp", "14.000"},
        {"stored oxygen", 1, "Ox %", "92.00"},
        {"concentration at the selected series' air pressure, also in series 1", 0, "mg/l",
         Fixed2(Concentration(90, 35.0, 10.0, 750.0))},
        {"series 1 rows take their own chart datum (0), not the selected one", 0, "Press",
         "10.0000"},  // 4 decimals: not a VX810
        {"pressure plus the chart datum of the row's own series", 3, "Press", "11.5000"},
        {"date with an English month", 0, "Date", "05.Mar-07"},
        {"date bytes that form no date", 2, "Date", "Invalid"},
        {"the time of a record whose date is invalid", 2, "Time", "12:34:57"},
        {"time", 5, "Time", "12:35:00"},
        {"latitude, minutes padded to 7 characters", 0, "Lat", "59\u00B0 03.0000' N"},
        {"longitude", 0, "Long", "10\u00B0 05.0000' E"},
        {"no position", 5, "Lat", "     -           "},
    };
    for (const Expect& c : cases)
        EXPECT_EQ(page[c.row].cells.at(c.heading), c.text) << c.legend;

    EXPECT_EQ(page[1].cells.at("Density"), "-  ") << "density of the wild salinity";
    for (int i = 0; i < 6; ++i) {
        // Star marks exactly the first row of each series on the page, which here is rows 0 and 3.
        EXPECT_EQ(page[i].row.Star, i == 0 || i == 3) << "row " << i;
        EXPECT_FALSE(page[i].row.Blank);
        EXPECT_FALSE(page[i].row.Greyed) << "nothing is greyed outside only-selected mode";
    }
}

// A derived value needs every input: a row with a missing temperature or
// salinity (-999) shows the missing mark there, as the input's own cell
// does, not a density of -7518585.635 or one taken at salinity 35.
TEST(ListRows, DerivedValuesOfAMissingInputAreMissing) {
    test::SmallFile f;
    // Row 3 loses its temperature and row 4 its salinity, so each derived value lacks one input.
    f.s.Store.RecordAt(3).Temperature = kMissing;
    f.s.Store.RecordAt(4).Salinity = kMissing;
    ListRows rows(f.s, f.cat);
    rows.Rebuild(ViewState{});
    const auto page = Page(rows, 0);
    ASSERT_EQ(page.size(), 6u);
    EXPECT_EQ(page[3].cells.at("Temp"), "-999.000");
    EXPECT_EQ(page[4].cells.at("Sal."), "-999.00");
    for (int row : {3, 4}) {
        EXPECT_EQ(page[row].cells.at("Density"), "-999.000") << "row " << row;
        EXPECT_EQ(page[row].cells.at("mg/l"), "-999.00") << "row " << row;
    }
    // Row 5 is unchanged, which shows a missing input does not spread to neighbouring rows.
    EXPECT_EQ(page[5].cells.at("mg/l"), Fixed2(Concentration(100, 35.5, 20.0, 750.0)))
        << "the next row has all of its inputs";
}

TEST(ListRows, APageStartingInsideASeriesMarksOnlyItsOwnBoundaries) {
    test::SmallFile f;
    ListRows rows(f.s, f.cat);
    rows.Rebuild(ViewState{});
    // Starting at row 1 gives five rows. page[0] is row 1, inside series 1 and unmarked. page[2]
    // is row 3, the start of series 2.
    const auto page = Page(rows, 1);
    ASSERT_EQ(page.size(), 5u);
    EXPECT_FALSE(page[0].row.Star);
    EXPECT_EQ(page[0].cells.at("Ser"), "1");
    EXPECT_TRUE(page[2].row.Star);
}

TEST(ListRows, OnlySelectedSeriesBlanksOtherSeriesAndGreysOutsideTheRange) {
    test::SmallFile f;
    ListRows rows(f.s, f.cat);
    ViewState v;
    v.OnlySelectedSeries = true;
    rows.Rebuild(v);
    // The range is rows 3 to 5, the rows of the selected series.
    EXPECT_EQ(rows.RangeFirst(), 3);
    EXPECT_EQ(rows.RangeLast(), 5);
    const auto page = Page(rows, 0);
    ASSERT_EQ(page.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(page[i].row.Blank) << "row " << i;
        EXPECT_FALSE(page[i].row.Star) << "a boundary into another series is not marked";
        EXPECT_EQ(page[i].cells.at("Meas"), "");
    }
    EXPECT_TRUE(page[3].row.Star);
    EXPECT_FALSE(page[3].row.Greyed);
    EXPECT_FALSE(page[4].row.Greyed);
    EXPECT_TRUE(page[5].row.Greyed);
    EXPECT_EQ(page[5].cells.at("Meas"), "6") << "greyed rows still show their values";
}

TEST(ListRows, ConcentrationsAreBlankWithoutAValidSelectedSeries) {
    // Both selections 0 and 3 leave mg/l empty, while the stored oxygen saturation still shows.
    for (int series : {0, 3}) {
        test::SmallFile f;
        f.s.Sel.SelSeries = series;
        ListRows rows(f.s, f.cat);
        rows.Rebuild(ViewState{});
        const auto page = Page(rows, 0);
        EXPECT_EQ(page[0].cells.at("mg/l"), "") << "selected series " << series;
        EXPECT_EQ(page[0].cells.at("Ox %"), "90.00");
    }
}

TEST(ListRows, ScrollRangeCoversTheFileOrTheSelectedSeries) {
    test::SmallFile f;
    ListRows rows(f.s, f.cat);
    rows.Rebuild(ViewState{});
    EXPECT_EQ(rows.RangeFirst(), 0);
    EXPECT_EQ(rows.RangeLast(), 5);
    // With all six rows fitting, the scroll factor stays 1.
    EXPECT_EQ(rows.ScrollFactor(), 1);
    f.s.Sel.SelSeries = 1;
    ViewState v;
    v.OnlySelectedSeries = true;
    rows.Rebuild(v);
    EXPECT_EQ(rows.RangeFirst(), 0);
    // Selecting series 1 narrows the range to its rows 0 to 2.
    EXPECT_EQ(rows.RangeLast(), 2);
}

TEST(ListRows, AveragesOverTheSelectedRange) {
    test::SmallFile f;
    ListRows rows(f.s, f.cat);
    ViewState v;
    v.OnlySelectedSeries = true;
    v.AverageLine = true;
    rows.Rebuild(v);
    std::map<std::string, std::string> avg;
    for (std::size_t c = 0; c < rows.Columns().size(); ++c)
        avg[rows.Columns()[c].Info.ShortHeading] = rows.Averages()[c];
    EXPECT_EQ(avg["Ser"], "");
    EXPECT_EQ(avg["Meas"], "");
    EXPECT_EQ(avg["Date"], "");
    EXPECT_EQ(avg["Lat"], "");
    EXPECT_EQ(avg["Temp"], "17.000");  // rows 3 and 4: 16 and 18
    EXPECT_EQ(avg["Ox %"], "97.00");
    EXPECT_EQ(avg["Press"], "11.5000");
    // Each measurement's concentration, then the mean (not the
    // concentration of the mean saturation and temperature).
    const double perMeasurement =
        (Concentration(96, 35.3, 16.0, 750.0) + Concentration(98, 35.4, 18.0, 750.0)) / 2;
    EXPECT_EQ(avg["mg/l"], Fixed2(perMeasurement));
}

TEST(ListRows, NoAveragesWithoutAFileOrOutsideOnlySelectedMode) {
    test::SmallFile f;
    ListRows rows(f.s, f.cat);
    ViewState v;
    v.AverageLine = true;  // without only-selected-series mode it cannot show
    rows.Rebuild(v);
    for (const std::string& a : rows.Averages())
        EXPECT_EQ(a, "");
    v.OnlySelectedSeries = true;
    // Unloading the file with only-selected mode on leaves the averages empty and the page without
    // rows.
    f.s.Store.Loaded = false;
    rows.Rebuild(v);
    EXPECT_FALSE(rows.FileDisplayed());
    for (const std::string& a : rows.Averages())
        EXPECT_EQ(a, "");
    ListRow row;
    rows.StartPage(0);
    // With no file displayed, Next fails on its first call.
    EXPECT_FALSE(rows.Next(row));
}

TEST(ListCells, PositionAndDateTexts) {
    struct Case {
        double x;
        const char* letters;
        const char* text;
    };
    const Case cases[] = {
        {59.5, "NS", "59\u00B0 30.0000' N"},
        {-33.925, "NS", "33\u00B0 55.5000' S"},
        {-0.5, "EW", "0\u00B0 30.0000' W"},
        {10.999999999999, "EW", "11\u00B0 00.0000' E"},  // a hair below a whole degree
        {180.5, "EW", "     -           "},
        {-9999, "NS", "     -           "},
    };
    for (const Case& c : cases) {
        std::string out;
        // The first letter applies to a positive value and the second to a negative one. For
        // -33.925, 0.925 · 60 = 55.5 minutes, giving 33° 55.5000' S. Both 180.5 and -9999 produce
        // the missing-position text.
        AppendPositionCell(out, c.x, c.letters, '.');
        EXPECT_EQ(out, c.text) << c.x;
    }
    std::string date;
    // EncodeDate's result is dereferenced, so this check assumes 2010-12-31 encodes.
    AppendListDate(date, *EncodeDate(2010, 12, 31));
    EXPECT_EQ(date, "31.Dec-10");
    std::string comma;
    // With ',' as the separator, 12.5 is written with a comma in place of the point.
    AppendListValue(comma, 12.5, ChannelInfo{"", "", "", 6, 2}, ',', false);
    EXPECT_EQ(comma, "12,50");
}

}  // namespace
}  // namespace vx
