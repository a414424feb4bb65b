// The drift page: fits, grid, drift files.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Reference.h"
#include "calibration/DriftFile.h"
#include "calibration/DriftGrid.h"
#include "calibration/NumberText.h"

namespace vx::cal {
namespace {

// Readings that fall with temperature: row r at level l reads
// base_r - (1 + r) * (0.8 dT + 0.01 dT^2) with dT = T - 20, a little noise.
DriftTable Table() {
    DriftTable t;
    // The readings carry noise, so the fits below are checked against an independent solve of the
    // same points rather than against the formula's own coefficients.
    test::Noise noise(31);
    for (int l = 0; l < kDriftLevels; ++l) {
        // Each PT sits near its nominal level temperature, moved by noise.Next(0.05), so the fits
        // see slightly uneven x values.
        t.Pt[l] = kDriftLevelTemperatures[l] + noise.Next(0.05);
        const double dt = t.Pt[l] - 20;
        // Worked number: row 0 at dT = 10 reads 4000 - 1 * (8 + 1) * 10 = 3910 before noise; row r
        // adds 1000 r to the base and multiplies the fall by 1 + r.
        for (int r = 0; r < kDriftRows; ++r)
            t.Readings[r][l] =
                std::round(1000.0 * (r + 1) + 3000 - (1 + r) * (0.8 * dt + 0.01 * dt * dt) * 10 +
                           noise.Next(2));
    }
    return t;
}

TEST(Drift, DriftFitNeedsFourPointsAndMatchesAnIndependentSolve) {
    DriftTable t = Table();
    for (const DriftGroup group : {DriftGroup::Low, DriftGroup::High}) {
        // Row 2 is fitted, and the loop below rebuilds its points: x is the PT of each selected
        // level, y is how far the row's reading there lies below its reading at the reference
        // level.
        const DriftRowFits fits = CalcDriftRow(t, group, 2);
        ASSERT_TRUE(fits.Drift.Coefficients);
        std::vector<double> x, y;
        for (int level : SelectedLevels(group)) {
            x.push_back(t.Pt[level]);
            y.push_back(t.Readings[2][kDriftReferenceLevel] - t.Readings[2][level]);
        }
        // Five points: here every selected level has both a reading and a PT.
        EXPECT_EQ(fits.Drift.Points.size(), 5u);
        EXPECT_EQ(fits.Drift.Points[0].second, 0);  // the reference level itself
        // test::Powers(2) asks the reference solve for a constant, a linear and a square term,
        // matching the three coefficients of the fit.
        const auto ref = test::ReferenceLeastSquares(x, y, test::Powers(2));
        // R2 is recomputed as SSR / (SSR + SSE) about the mean of the five y values, in long
        // double so the reference carries more precision than the code under test.
        long double sse = 0, ssr = 0, mean = 0;
        for (double v : y)
            mean += v / 5.0L;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const long double f = ref[0] + ref[1] * x[i] + ref[2] * x[i] * x[i];
            sse += (y[i] - f) * (y[i] - f);
            ssr += (f - mean) * (f - mean);
        }
        // The relative tolerance 1e-9 is padded by 1e-12 so that a coefficient near zero does not
        // demand exact agreement.
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR((*fits.Drift.Coefficients)[j], static_cast<double>(ref[j]),
                        1e-9 * std::fabs(static_cast<double>(ref[j])) + 1e-12);
        EXPECT_NEAR(fits.Drift.R2, static_cast<double>(ssr / (ssr + sse)), 1e-12);
    }
    // Readings at only three of the five levels (with the reference): none.
    t.Readings[0][1] = 0;
    t.Pt[2] = 0;  // a level without its PT does not count either
    EXPECT_FALSE(CalcDriftRow(t, DriftGroup::Low, 0).Drift.Coefficients);
    // Giving level 2 a PT again brings the count to four, the fewest that still yield
    // coefficients.
    t.Pt[2] = 10;
    const DriftRowFits four = CalcDriftRow(t, DriftGroup::Low, 0);
    ASSERT_TRUE(four.Drift.Coefficients);
    EXPECT_EQ(four.Drift.Points.size(), 4u);
}

TEST(Drift, DistributionFitPassesThroughTheThreeRows) {
    DriftTable t = Table();
    // CalcDrift fills two row fits, High and Low, and each must carry a distribution fit over
    // three points.
    const DriftFits fits = CalcDrift(t, DriftGroup::High);
    for (const DriftRowFits* row : {&fits.High, &fits.Low}) {
        ASSERT_TRUE(row->Distribution.Coefficients);
        // Three points fix a quadratic exactly, so each point is met to 1e-12.
        ASSERT_EQ(row->Distribution.Points.size(), 3u);
        const auto& c = *row->Distribution.Coefficients;
        for (const auto& [x, y] : row->Distribution.Points)
            EXPECT_NEAR(c[0] + c[1] * x + c[2] * x * x, y, 1e-12);
    }
    // The row's own point lies at 1: the fit divides by its own spread.
    EXPECT_DOUBLE_EQ(fits.High.Distribution.Points[0].second, 1.0);
    EXPECT_DOUBLE_EQ(fits.Low.Distribution.Points[2].second, 1.0);
    // No spread between the reference and the fifth level: no fit.
    t.Readings[0][8] = t.Readings[0][4];
    EXPECT_FALSE(CalcDriftRow(t, DriftGroup::High, 0).Distribution.Coefficients);
    // Two rows with the same reference reading: a singular solve, -999.
    t = Table();
    // Rows 0 and 1 now read the same at level 4, which makes the distribution solve singular;
    // coefficients still come back, but the first holds kNoValue.
    t.Readings[1][4] = t.Readings[0][4];
    const auto singular = CalcDriftRow(t, DriftGroup::High, 0).Distribution.Coefficients;
    ASSERT_TRUE(singular);
    EXPECT_EQ((*singular)[0], kNoValue);
    // DriftWriteList gives nothing for such a fit, so the kNoValue coefficient is not written out.
    EXPECT_FALSE(DriftWriteList(DriftGroup::High, CalcDriftRow(t, DriftGroup::High, 0)));
}

TEST(Drift, WriteListLabelsAndTitles) {
    const DriftFits fits = CalcDrift(Table(), DriftGroup::Low);
    const auto list = DriftWriteList(DriftGroup::Low, fits.Low);
    ASSERT_TRUE(list);
    // Six entries: the three distribution coefficients under Z1 to Z3, then the three drift
    // coefficients under LA to LC, each as CoefficientText.
    ASSERT_EQ(list->size(), 6u);
    const char* codes[] = {"Z1", "Z2", "Z3", "LA", "LB", "LC"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((*list)[i].first, codes[i]);
    EXPECT_EQ((*list)[3].second, CoefficientText((*fits.Low.Drift.Coefficients)[0]));
    EXPECT_EQ((*list)[2].second, CoefficientText((*fits.Low.Distribution.Coefficients)[2]));
    EXPECT_EQ(DriftWriteList(DriftGroup::High, fits.High)->front().first, "H1");
    EXPECT_STREQ(DriftLabels(DriftGroup::High)[2], "HC");
    // A default DriftRowFits has no coefficients, so there is no list.
    EXPECT_FALSE(DriftWriteList(DriftGroup::Low, DriftRowFits{}));
    // The two flags pick the title: the first gives the drift graph, the second the distribution
    // graph, each headed by its group's name.
    EXPECT_EQ(DriftGraphTitle(DriftGroup::Low, true, false), "Lav temperaturserie - Maxdrift lav");
    EXPECT_EQ(DriftGraphTitle(DriftGroup::High, false, true),
              "H\u00f8y temperaturserie - Fordeling h\u00f8y");
    QuadraticFit f;
    f.R2 = 0.99873;
    // R2 is shown in exponent form with three significant digits, so 0.99873 rounds to 9.99E-01.
    EXPECT_EQ(DriftGraphR2Line(f), "R2=9.99E-01");
    // Without coefficients there is no curve to draw.
    EXPECT_TRUE(DriftGraphOf(f).Curve.empty());
    f.Coefficients = {1, 2, 0.5};
    f.Points = {{10, 71}, {20, 240}, {0, 1.5}};
    const DriftGraph graph = DriftGraphOf(f);
    // 4097 samples make 4096 equal steps from -2 to 22, so sample 2048 falls at x = 10, where the
    // model gives 1 + 20 + 50 = 71.
    ASSERT_EQ(graph.Curve.size(), 4097u);
    EXPECT_DOUBLE_EQ(graph.Curve.front().first, -2);  // 0..20 widened by 10 %
    EXPECT_DOUBLE_EQ(graph.Curve.back().first, 22);
    EXPECT_DOUBLE_EQ(graph.Curve[2048].second, 1 + 2 * 10.0 + 0.5 * 100);
    // Each point's label is the model value minus the point's y with four decimals: 71 - 71 = 0,
    // 241 - 240 = 1 and 1 - 1.5 = -0.5.
    EXPECT_EQ(graph.PointLabels, (std::vector<std::string>{"0.0000", "1.0000", "-0.5000"}));
}

TEST(Drift, GridAndHeadings) {
    DriftTable t;
    t.Pt = {0.52, 5, 10, 15, 20.01, 24, 28, 32, 36};
    t.Readings[0] = {0, 0, 0, 0, 1000, 0, 0, 0, 0};
    t.Readings[0][3] = 990;
    t.Readings[0][0] = 940;
    t.Readings[2] = {0, 0, 0, 0, 3000, 0, 0, 0, 0};
    t.Readings[2][0] = 2880;
    // For the low group the columns run from the 20-degree level down to 0.52; a level with a zero
    // reading is left blank, as levels 2 and 1 of row 0 are.
    const DriftGridText g = DriftGrid(t, DriftGroup::Low);
    const std::array<std::string, 12> heading = {"R",    "Value", "",     "Value", "Diff", "Value",
                                                 "Diff", "Value", "Diff", "Value", "",     ""};
    std::array<std::string, 12> want0 = heading;
    want0[2] = "Diff";
    EXPECT_EQ(g[0], want0);
    EXPECT_EQ(g[1], (std::array<std::string, 12>{"PT", "20.01", "", "15.00", "", "10.00", "",
                                                 "5.00", "", "0.52", "", ""}));
    // Each Diff column holds the row's 20-degree reading minus the reading of the level after it:
    // 1000 - 990 = 10 and 1000 - 940 = 60; the last two columns match that last drop over row 0's
    // and over row 2's, 60 / 60 and 60 / 120.
    EXPECT_EQ(g[2], (std::array<std::string, 12>{"51", "1000", "10", "990", "", "", "", "", "60",
                                                 "940", "1.00", "0.50"}));
    // Row 1 has no readings: its label still shows, its value field is empty.
    EXPECT_EQ(g[3][0], "82");
    EXPECT_EQ(g[3][1], "");
    // Row 2 falls 3000 - 2880 = 120, twice row 0's 60, hence 2.00.
    EXPECT_EQ(g[4][8], "120");
    EXPECT_EQ(g[4][10], "2.00");
    // Headings come from the nominal level temperatures, not the PT values: 20.01 is headed 20,
    // and 0.5 keeps its decimal while whole values show none. The low group counts down from 20,
    // the high group up.
    EXPECT_EQ(
        DriftLevelHeadings(t, DriftGroup::Low),
        (std::array<std::string, 5>{"20 deg C", "15 deg C", "10 deg C", "5 deg C", "0.5 deg C"}));
    EXPECT_EQ(
        DriftLevelHeadings(t, DriftGroup::High),
        (std::array<std::string, 5>{"20 deg C", "24 deg C", "28 deg C", "32 deg C", "36 deg C"}));
}

TEST(DriftFile, SaveOpenSaveIsByteIdentical) {
    DriftTable t = Table();
    // 35.95 is written with one decimal, so the first save already holds 36.0 and the second save
    // repeats it.
    t.LevelTemperatures[8] = 35.95;  // a level temperature of a loaded file
    t.Pt[3] = 0;                     // no value: an empty field
    t.Readings[1][6] = 0;
    // 81.6 is written as a whole number, so it reads back as 82.
    t.RowValues = {50, 81.6, 221};
    const std::string first = DriftFileText(t);
    const DriftTable back = ReadDriftFile(first, DriftTable{});
    EXPECT_EQ(DriftFileText(back), first);
    EXPECT_EQ(back.LevelTemperatures[0], 0.5);
    EXPECT_EQ(back.LevelTemperatures[8], 36.0);  // written with one decimal
    EXPECT_EQ(back.RowValues[1], 82);
    EXPECT_EQ(back.Pt[3], 0);
    EXPECT_EQ(back.Readings[2][5], t.Readings[2][5]);
    // Reading into a default table and reading into the table just read give the same grid, so the
    // file supplies every value the grid shows.
    EXPECT_EQ(DriftGrid(back, DriftGroup::High),
              DriftGrid(ReadDriftFile(first, back), DriftGroup::High));
    // The first line is the level temperatures with one decimal after an empty first field, and
    // lines end with CRLF.
    EXPECT_EQ(first.substr(0, first.find("\r\n")), ";0.5;5.0;10.0;15.0;20.0;24.0;28.0;32.0;36.0");
}

TEST(DriftFile, ReadingCommasShortLinesAndTheInstrumentNumber) {
    DriftTable current;
    // Every PT of the table passed in is 7, to show which fields the text leaves alone.
    current.Pt.fill(7);
    // Commas count as decimal points. A field the text has but cannot read, empty or x, becomes 0;
    // a field past the end of a short line, or a line the text lacks, keeps the passed table's
    // value, as PT 2 keeps 7 and row 2's value keeps 221.
    const DriftTable t = ReadDriftFile(";1,5;;x\r\n;20,25;-3\r\n99;1;2,5\r\n", current);
    EXPECT_EQ(t.LevelTemperatures[0], 1.5);
    EXPECT_EQ(t.LevelTemperatures[1], 0);   // empty
    EXPECT_EQ(t.LevelTemperatures[2], 0);   // invalid
    EXPECT_EQ(t.LevelTemperatures[3], 15);  // not in the text: kept
    EXPECT_EQ(t.Pt[0], 20.25);
    EXPECT_EQ(t.Pt[1], -3);
    EXPECT_EQ(t.Pt[2], 7);
    EXPECT_EQ(t.RowValues[0], 99);
    EXPECT_EQ(t.Readings[0][1], 2.5);
    EXPECT_EQ(t.RowValues[2], 221);
    struct Case {
        const char* name;
        std::optional<int> want;
    } cases[] = {
        {"InstDrift_1234_20240307_090502.txt", 1234},
        {"/data/cal/InstDrift_77_x.txt", 77},
        {"C:\\cal\\InstDrift_5_.txt", 5},
        {"InstDrift_0_20240307.txt", std::nullopt},
        {"InstDrift_-3_20240307.txt", std::nullopt},
        {"InstDrift_12a_20240307.txt", std::nullopt},
        {"InstDrift_1234.txt", std::nullopt},
        {"drift.txt", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstrumentFromDriftFileName(c.name), c.want) << c.name;
}

// Only a text laid out as the drift page writes it is read: anything else
// would read as a grid of zeros. The refusal names the line.
TEST(DriftFile, ATextWithoutTheDriftLayoutIsRefusedNamingTheLine) {
    // 4096 random bytes from a fixed seed make a text that must be refused at some line.
    std::mt19937 bytes(7);
    std::string random(4096, '\0');
    for (char& c : random)
        c = static_cast<char>(bytes() & 0xFF);
    struct Case {
        const char* legend;
        std::string text;
        std::string error;  // its beginning; empty: the layout is good
    };
    const std::string rows = "51;1;2\r\n82;3\r\n221;4;5,5\r\n";
    const Case cases[] = {
        {"as written", DriftFileText(Table()), ""},
        {"short lines, LF ends and blank lines after", ";0.5;5\n;0.52\n51;1\n82;\n221\t;7\n\n\n",
         ""},
        {"random bytes", random, "line "},
        {"a text", "Hello\r\n" + std::string(";1\r\n") + rows,
         "line 1 is not the level temperatures of a drift file"},
        {"a value before the PT values", ";1\r\n20;1\r\n" + rows,
         "line 2 is not the PT values of a drift file"},
        {"a word among the readings", ";1\r\n;2\r\n51;1\r\n82;x\r\n221;4\r\n",
         "line 4 is not a row of readings of a drift file"},
        {"no fields", ";1\r\n;2\r\n51\r\n82;1\r\n221;4\r\n", "line 3 is not a row"},
        {"ten levels", ";1;2;3;4;5;6;7;8;9;10\r\n;2\r\n" + rows, "line 1 is not"},
        {"a sixth line", ";1\r\n;2\r\n" + rows + "9;9\r\n", "line 6 is one too many"},
        {"three lines", ";1\r\n;2\r\n51;1\r\n", "the text ends after line 3"},
        {"nothing", "", "the text ends after line 0"},
    };
    for (const Case& c : cases) {
        const std::string error = DriftLayoutError(c.text);
        // An empty expected error means the text must pass; otherwise only the beginning of the
        // message is compared, through rfind at position 0.
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.legend;
        else
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.legend << ": " << error;
    }
}

}  // namespace
}  // namespace vx::cal
