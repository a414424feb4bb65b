// The series editors through their grids, checked on the series lines
// read back from disk.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>

#include <QLabel>
#include "DialogDriver.h"

#include "app/dialogs/AirPressureDialog.h"
#include "app/dialogs/PositionDialog.h"
#include "data/FileNames.h"
#include "sim/SampleSet.h"
#include "support/RawFileSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

// Members are built in declaration order. The prompter, trace and clock exist before the Session
// that takes them, and dir exists before base, which names a file set "t" inside it.
class SeriesEditorsTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};
    std::string base = dir / "t";

    // A sample of two casts of ten records each gives the session exactly two series.
    void Open() {
        sim::SampleSpec sample;
        sample.casts = 2;
        sample.recordsPerCast = 10;
        ASSERT_TRUE(sim::WriteSampleFileSet(base, sample));
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
    }
    static QString Cell(const QTableWidget& g, int row, int col) {
        const QTableWidgetItem* item = g.item(row, col);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // The dialogs react to this text change as to an edit, as the re-formatted pressure cells
    // show. The item must already exist.
    static void Type(QTableWidget& g, int row, int col, const char* text) {
        g.item(row, col)->setText(QString::fromLatin1(text));
    }
};

TEST_F(SeriesEditorsTest, PositionsShowAsDegreesAndMinutesAndAreSavedFromTheGrid) {
    Open();
    s.Store.Ref(1).StartLat = 63.5;
    s.Store.Ref(1).StartLon = -5.25;
    s.Store.Ref(1).EndLat = -999;
    s.Store.Ref(2).StartLat = -33.99999999;  // minutes would read 60.0000
    s.Store.Ref(2).StartLon = 151.2;
    PositionDialog dlg(s);
    EXPECT_EQ(dlg.windowTitle(), "Update measurement position");
    // Each series takes two rows, start then end. Column 1 holds the measurement number, columns 4
    // to 6 hold latitude degrees, minutes and N/S, and columns 7 to 9 hold the same for longitude.
    auto* g = Child<QTableWidget>(dlg, "StringGridPos");
    ASSERT_EQ(g->rowCount(), 4);
    ASSERT_EQ(g->columnCount(), 10);
    EXPECT_EQ(g->horizontalHeaderItem(6)->text(), "N/S");
    // The sign goes into the hemisphere letter and the fraction into minutes with four decimals:
    // 63.5 is 63 degrees 30.0000 minutes N, and -5.25 is 5 degrees 15.0000 minutes W.
    const QStringList row0 = {"1", "63", "30.0000", "N", "5", "15.0000", "W"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Cell(*g, 0, i == 0 ? 0 : 3 + i), row0[i]) << "column " << (i == 0 ? 0 : 3 + i);
    EXPECT_EQ(Cell(*g, 1, 4), "") << "an undefined end position";
    EXPECT_EQ(Cell(*g, 1, 7), "");
    // Minutes that round to 60.0000 are carried, giving 34 degrees 0.0000 minutes.
    EXPECT_EQ(Cell(*g, 2, 4), "34");
    EXPECT_EQ(Cell(*g, 2, 5), "0.0000");
    EXPECT_EQ(Cell(*g, 2, 6), "S");
    EXPECT_EQ(Cell(*g, 2, 8), "12.0000");
    // Start and end measurement numbers of series 1.
    EXPECT_EQ(Cell(*g, 0, 1).toInt(), s.Store.Ref(1).StartMeasNo);
    EXPECT_EQ(Cell(*g, 1, 1).toInt(), s.Store.Ref(2).StartMeasNo - 1);

    // Emptying the latitude degrees clears the whole start position, so latitude and longitude
    // both save as -999, the value shown as empty cells.
    Type(*g, 0, 4, "");  // the start position of series 1 removed
    // Row 1 is the end of series 1. 10 degrees 6 minutes with a lowercase s saves as -10.1, and 20
    // degrees "0,5" minutes E saves as 20 + 0.5/60.
    Type(*g, 1, 4, "10");
    Type(*g, 1, 5, "6");
    Type(*g, 1, 6, "s");
    Type(*g, 1, 7, "20");
    Type(*g, 1, 8, "0,5");
    Type(*g, 1, 9, "E");
    // accept writes the series to disk, and ReadRawFileSet reads them straight from the files.
    dlg.accept();
    EXPECT_TRUE(prompter.said.empty());
    const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(base);
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->Series.size(), 2u);
    EXPECT_EQ(raw->Series[0].StartLat, -999.0);
    EXPECT_EQ(raw->Series[0].StartLon, -999.0);
    EXPECT_DOUBLE_EQ(raw->Series[0].EndLat, -10.1);
    EXPECT_NEAR(raw->Series[0].EndLon, 20 + 0.5 / 60, 1e-12);
    // Not edited: not rounded to the minutes shown.
    EXPECT_EQ(raw->Series[1].StartLat, -33.99999999);
    EXPECT_EQ(raw->Series[1].StartLon, 151.2);
    // The save leaves a t.~RF2 file beside the set. The failure test relies on its absence to show
    // that nothing was written.
    EXPECT_TRUE(FileExists(dir / "t.~RF2"));
}

TEST_F(SeriesEditorsTest, AWrongPositionNamesItsLineAndChangesNothing) {
    struct Case {
        int row, col;
        const char* text;
        const char* message;
        int cursorCol;
    };
    // The line named is the row plus one, and the cursor lands on the failing cell. Minutes of 61
    // and latitude degrees of 91 are refused, and so is a minus sign in the degrees, since the
    // hemisphere has its own cell.
    const Case cases[] = {
        {2, 5, "abc", "error:Error in latitude in line 3", 5},
        {1, 4, "x", "error:Error in latitude in line 2", 4},
        {3, 7, "1o", "error:Error in longitude in line 4", 7},
        {0, 5, "61", "error:Error in latitude in line 1", 5},  // minutes below 60
        {0, 4, "91", "error:Error in latitude in line 1", 4},
        {0, 7, "-5", "error:Error in longitude in line 1", 7},  // the sign is the E/W cell
    };
    Open();
    // Every position starts valid, so each case breaks exactly one cell.
    for (int k = 1; k <= 2; ++k) {
        s.Store.Ref(k).StartLat = s.Store.Ref(k).EndLat = 60;
        s.Store.Ref(k).StartLon = s.Store.Ref(k).EndLon = 5;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        prompter.said.clear();
        // A new dialog per case reloads the grid from the session, which the failed accept must
        // have left unchanged. show makes isVisible meaningful after accept.
        PositionDialog dlg(s);
        dlg.show();
        auto* g = Child<QTableWidget>(dlg, "StringGridPos");
        // A valid edit placed before the bad line shows that every row is checked before anything
        // is stored.
        if (c.row > 0)
            Type(*g, 0, 4, "");  // a good change before the bad line is not stored either
        Type(*g, c.row, c.col, c.text);
        dlg.accept();
        EXPECT_EQ(prompter.said, std::vector<std::string>{c.message});
        EXPECT_TRUE(dlg.isVisible()) << "stays open";
        EXPECT_EQ(g->currentRow(), c.row);
        EXPECT_EQ(g->currentColumn(), c.cursorCol);
        EXPECT_EQ(s.Store.Ref(1).StartLat, 60.0);
        EXPECT_FALSE(FileExists(dir / "t.~RF2"));
    }
}

TEST_F(SeriesEditorsTest, AirPressureTypedInMillibarIsStoredInMmHg) {
    Open();
    ASSERT_TRUE(s.Store.Flags().HasSalOrCond);
    s.Store.Ref(1).AirPressure = 760.0f;
    s.Store.Ref(2).AirPressure = 745.3f;
    // With true the pressure column reads in millibar, while the series keep mm Hg.
    AirPressureDialog dlg(s, true, 3);
    EXPECT_EQ(dlg.windowTitle(), "Update barometric pressure");
    EXPECT_TRUE(Child<QLabel>(dlg, "lblSal")->isHidden()) << "the instrument measures salinity";
    auto* g = Child<QTableWidget>(dlg, "StringGridPress");
    ASSERT_EQ(g->columnCount(), 5);
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->horizontalHeaderItem(4)->text(), "mbar");
    // The column divides by 0.7500616 and shows two decimals.
    EXPECT_EQ(Cell(*g, 0, 4), "1013.25");  // 760 / 0.7500616
    EXPECT_EQ(Cell(*g, 1, 4), "993.65");   // 745.3 / 0.7500616

    // Typed text is reformatted at once, and a non-number reverts to the series value, so the grid
    // never holds text it cannot save.
    Type(*g, 0, 4, "1000,5");
    EXPECT_EQ(Cell(*g, 0, 4), "1000.50") << "re-shown with 2 decimals";
    Type(*g, 1, 4, "high");
    EXPECT_EQ(Cell(*g, 1, 4), "993.65") << "reverts to the stored value";
    Type(*g, 0, 4, "1013.25");
    dlg.accept();
    EXPECT_TRUE(prompter.said.empty());
    const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(base);
    ASSERT_TRUE(raw);
    EXPECT_NEAR(raw->Series[0].AirPressure, 760.0f, 1e-3);  // 1013.25 x 0.7500616
    EXPECT_EQ(raw->Series[1].AirPressure, 745.3f) << "not edited: not rounded to the 993.65 shown";
    EXPECT_TRUE(FileExists(dir / "t.~RF2"));
    EXPECT_STREQ(BarPressMenuText(s), "&Update barometric pressure...");
}

// A pressure typed with more decimals than the grid shows is stored as
// typed, not as the rounded text the grid shows after it.
TEST_F(SeriesEditorsTest, AirPressureIsStoredAsTypedNotAsShown) {
    struct Case {
        bool mbar;
        const char* typed;
        const char* shown;
        double stored;  // mm Hg
    };
    // Only the shown text is rounded, to one decimal in mm Hg and two in millibar. The saved value
    // is the typed number, converted once when in millibar.
    const Case cases[] = {
        {false, "759.37", "759.4", 759.37},
        {false, "760,049", "760.0", 760.049},
        // 1 hPa = 0.750061683 mm Hg
        {true, "1012.3456", "1012.35", 1012.3456 * 0.750061683},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The same session serves every case, and each dialog edits series 1 again, so each
        // read-back sees only that case's value.
        AirPressureDialog dlg(s, c.mbar, 3);
        auto* g = Child<QTableWidget>(dlg, "StringGridPress");
        Type(*g, 0, 4, c.typed);
        EXPECT_EQ(Cell(*g, 0, 4).toStdString(), c.shown);
        dlg.accept();
        const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(base);
        ASSERT_TRUE(raw);
        EXPECT_NEAR(raw->Series[0].AirPressure, c.stored, 1e-3);
    }
}

TEST_F(SeriesEditorsTest, WithoutSalinityTheSeriesSalinityAndChartDatumAreEditedToo) {
    // Without salinity, the grid gains columns 5 and 6 for each series' reference salinity and
    // chart datum, seven columns in all.
    sim::SampleSpec sample;
    sample.casts = 2;
    sample.recordsPerCast = 10;
    sample.channelFlags = 0x4 | 0x8;  // temperature and pressure only
    ASSERT_TRUE(sim::WriteSampleFileSet(base, sample));
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    for (int k = 1; k <= 2; ++k) {
        s.Store.Ref(k).AirPressure = 750.0f;
        s.Store.Ref(k).RefSalinity = 35.0;
        s.Store.Ref(k).ChartDatum = 0.5;
    }
    // With false, pressure shows in mm Hg with one decimal, salinity with two and the chart datum
    // with three.
    AirPressureDialog dlg(s, false, 2);
    EXPECT_EQ(dlg.windowTitle(), "Update barometric pressure / salinity / Chart Datum (dbar)");
    EXPECT_FALSE(Child<QLabel>(dlg, "lblSal")->isHidden());
    auto* g = Child<QTableWidget>(dlg, "StringGridPress");
    ASSERT_EQ(g->columnCount(), 7);
    EXPECT_EQ(g->horizontalHeaderItem(4)->text(), "mm Hg");
    EXPECT_EQ(g->horizontalHeaderItem(6)->text(), "Cart Datum");
    EXPECT_EQ(Cell(*g, 0, 4), "750.0");
    EXPECT_EQ(Cell(*g, 0, 5), "35.00");
    EXPECT_EQ(Cell(*g, 0, 6), "0.500");

    Type(*g, 0, 4, "755,25");
    EXPECT_EQ(Cell(*g, 0, 4), "755.2");  // one decimal, as "%.1f" rounds it
    Type(*g, 0, 5, "34,5");
    Type(*g, 0, 6, "1.25");
    // The word reverts to 0.500, so series 2 saves its old chart datum and its untouched salinity.
    Type(*g, 1, 6, "deep");
    EXPECT_EQ(Cell(*g, 1, 6), "0.500");
    dlg.accept();
    const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(base);
    ASSERT_TRUE(raw);
    EXPECT_NEAR(raw->Series[0].AirPressure, 755.25f, 1e-4) << "the value as typed";
    EXPECT_EQ(raw->Series[0].RefSalinity, 34.5);
    EXPECT_EQ(raw->Series[0].ChartDatum, 1.25);
    EXPECT_EQ(raw->Series[1].ChartDatum, 0.5);
    EXPECT_EQ(raw->Series[1].RefSalinity, 35.0);
    // The menu text follows the same columns, without the unit.
    EXPECT_STREQ(BarPressMenuText(s), "&Update barometric pressure / salinity / Chart Datum...");
}

}  // namespace
}  // namespace vx
