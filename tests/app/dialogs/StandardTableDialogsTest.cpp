/*
 * Opens the standard depth, standard temperature and multiple pass dialogs through their Run
 * functions, fills them from a test::ModalDriver callback, then checks the settings and the
 * in-memory store. The grid dialogs hold one value per row in column 1. On OK, a cell that fails
 * to parse keeps its old value and the list is sorted before storing. Cancel leaves settings and
 * store untouched. Reading the store back shows what the stored format keeps.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "DialogDriver.h"
#include "app/dialogs/MultiPassDialog.h"
#include "app/dialogs/StandardDepthsDialog.h"
#include "app/dialogs/StandardTemperaturesDialog.h"

namespace vx {
namespace {

using test::Child;

QString Heading(const QTableWidget& grid, int column) {
    return grid.horizontalHeaderItem(column)->text();
}

// Setting the item's text changes the cell without opening an editor.
void SetCell(QTableWidget& grid, int row, const char* text) {
    grid.item(row, 1)->setText(QString::fromUtf8(text));
}

// Types into the cell's own editor and leaves it open, as a user does who
// presses OK straight after typing.
QLineEdit* TypeIntoCell(QTableWidget& grid, int row, const char* keys) {
    // editItem opens the grid's own line editor inside the viewport, where findChild finds it, and
    // selectAll lets the keys replace the old text. EXPECT_NE is used because ASSERT macros only
    // compile in functions returning void.
    grid.setCurrentCell(row, 1);
    grid.editItem(grid.item(row, 1));
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    EXPECT_NE(editor, nullptr);
    if (editor) {
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromUtf8(keys));
    }
    return editor;
}

// ---- standard depths --------------------------------------------------------------

TEST(StdDepthDlg, OkStoresTheCellsSortedAndKeepsCellsThatAreNoDepth) {
    AppSettings values;
    MemorySettingsStore store;
    test::ModalDriver drive([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Set standard depths");
        auto* grid = Child<QTableWidget>(d, "sgStdDepths");
        ASSERT_EQ(grid->rowCount(), 33);
        EXPECT_EQ(Heading(*grid, 0), "No.");
        EXPECT_EQ(Heading(*grid, 1), "Depth(u)") << "the heading of the depth type";
        EXPECT_EQ(grid->item(32, 0)->text(), "33");
        EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(grid->item(32, 1)->text(), "500");
        // Traced: of the defaults 1, 2, 3, 5, 7, 10 and on to 500, only 1 becomes 600 and 7
        // becomes 4, and the other edits fail. Sorting ascending gives 2, 3, 4, 5, 10 and ends at
        // 600.
        SetCell(*grid, 1, "abc");          // 2 stays
        SetCell(*grid, 2, "");             // 3 stays
        SetCell(*grid, 3, "-5");           // 5 stays: no level above the surface
        SetCell(*grid, 4, " 4 ");          // 7 becomes 4
        SetCell(*grid, 5, "7.5");          // 10 stays: whole numbers only
        SetCell(*grid, 6, "99999999999");  // 15 stays: too large
        // The still-open editor's text reaches the result, so OK commits a pending edit before
        // reading the cells.
        TypeIntoCell(*grid, 0, "600");     // 1 becomes 600, still being edited
        test::ClickOk(d);
    });
    // The last argument picks the depth type, which sets the heading of column 1.
    ASSERT_TRUE(RunStdDepthDialog(nullptr, values, store, 1));
    EXPECT_TRUE(drive.Ran());
    const std::array<int, kStdDepthCount> expected = {
        2,   3,   4,   5,   10,  15,  20,  25,  30,  40,  50,  60,  70,  80,  90,  100, 125,
        150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500, 600};
    EXPECT_EQ(values.StdDepths, expected);
    EXPECT_EQ(LoadStandardDepths(store), expected) << "read back as stored";
    // Keys are 1-based row numbers, so "33" holds the deepest entry.
    EXPECT_EQ(store.ReadInteger("VX800StdDepth", "33", -1), 600);
}

TEST(StdDepthDlg, CancelKeepsTheListAndStoresNothing) {
    AppSettings values;
    MemorySettingsStore store;
    test::ModalDriver drive([](QDialog& d) {
        auto* grid = Child<QTableWidget>(d, "sgStdDepths");
        EXPECT_EQ(Heading(*grid, 1), "Press") << "depth type 0 is pressure";
        SetCell(*grid, 0, "900");
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunStdDepthDialog(nullptr, values, store, 0));
    EXPECT_TRUE(drive.Ran());
    EXPECT_EQ(values.StdDepths, kDefaultStdDepths);
    EXPECT_FALSE(store.HasSection("VX800StdDepth"));
}

// ---- standard temperatures --------------------------------------------------------

TEST(StdTempDlg, OkStoresTheCellsSortedWarmestFirstWithTwoDecimals) {
    AppSettings values;
    MemorySettingsStore store;
    test::ModalDriver drive([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Set standard temperatures");
        auto* grid = Child<QTableWidget>(d, "sgStdTemps");
        ASSERT_EQ(grid->rowCount(), 20);
        EXPECT_EQ(Heading(*grid, 0), "No.");
        EXPECT_EQ(Heading(*grid, 1), "Temp");
        EXPECT_EQ(grid->item(0, 1)->text(), "20.00");
        // The defaults run from 20 down to 1, shown with two decimals, and OK sorts the list
        // warmest first.
        SetCell(*grid, 0, "25");       // 20 becomes 25
        SetCell(*grid, 3, "17.004");   // 17 becomes 17.004
        SetCell(*grid, 6, "abc");      // 14 stays
        SetCell(*grid, 10, "");        // 10 stays
        SetCell(*grid, 19, "-1,257");  // 1 becomes -1.257
        // 15 becomes 12.5: the editor takes ten characters, "12,5000000".
        QLineEdit* editor = TypeIntoCell(*grid, 5, "12,50000000099");
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->maxLength(), 10);
        EXPECT_EQ(editor->text(), "12,5000000");
        test::ClickOk(d);
    });
    ASSERT_TRUE(RunStdTempDialog(nullptr, values, store));
    EXPECT_TRUE(drive.Ran());
    const std::array<double, kStdTempCount> expected = {
        25, 19, 18, 17.004, 16, 14, 13, 12.5, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, -1.257};
    EXPECT_EQ(values.StdTemps, expected);
    // The store keeps two-decimal text while memory keeps the full value, so reading back differs
    // for 17.004 and -1.257.
    EXPECT_EQ(store.ReadString("VX800StdTemp", "1", ""), "25.00");
    EXPECT_EQ(store.ReadString("VX800StdTemp", "4", ""), "17.00");
    EXPECT_EQ(store.ReadString("VX800StdTemp", "8", ""), "12.50");
    EXPECT_EQ(store.ReadString("VX800StdTemp", "20", ""), "-1.26");
    std::array<double, kStdTempCount> stored = expected;
    stored[3] = 17;
    stored[19] = -1.26;
    EXPECT_EQ(LoadStandardTemperatures(store), stored) << "read back with 2 decimals";
}

TEST(StdTempDlg, CancelKeepsTheListAndStoresNothing) {
    AppSettings values;
    MemorySettingsStore store;
    test::ModalDriver drive([](QDialog& d) {
        SetCell(*Child<QTableWidget>(d, "sgStdTemps"), 0, "30");
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunStdTempDialog(nullptr, values, store));
    EXPECT_TRUE(drive.Ran());
    EXPECT_EQ(values.StdTemps, DefaultStdTemps());
    EXPECT_FALSE(store.HasSection("VX800StdTemp"));
}

// ---- multiple pass ----------------------------------------------------------------

AppSettings WithMultiPass(bool on, int maxDepth, int avgTime) {
    AppSettings values;
    values.MultiPassShown = on;
    values.MultiPassMaxDepth = maxDepth;
    values.MultiPassAvgMinutes = avgTime;
    return values;
}

TEST(MultiPassDlg, OkTakesTheFieldsWhenTickedAndOnlySwitchesOffWhenNot) {
    struct Case {
        bool ticked;
        const char* maxDepth;
        const char* avgTime;
        bool on;
        int wantMax;
        int wantTime;
        const char* legend;
    };
    // When ticked, each field must be a whole number, with spaces allowed. A depth that is not one
    // becomes 0, and a time that is not one, or is below 1, becomes 1. Unticked, only the shown
    // flag goes off.
    const Case cases[] = {
        {true, "100", "15", true, 100, 15, "whole numbers are taken"},
        {true, "12.5", "abc", true, 0, 1, "no whole numbers: depth 0, time 1"},
        {true, "", "0", true, 0, 1, "an empty depth; a time of 0 becomes 1"},
        {true, " 40 ", "-3", true, 40, 1, "a time below 0 becomes 1"},
        {false, "100", "15", false, 7, 45, "unticked: off, the rest unchanged"},
    };
    for (const Case& c : cases) {
        // Every case starts from 7 and 45, so the unticked case shows that no field was taken.
        AppSettings values = WithMultiPass(true, 7, 45);
        MemorySettingsStore store;
        test::ModalDriver drive([&c](QDialog& d) {
            Child<QLineEdit>(d, "edMaxDepth")->setText(QString::fromLatin1(c.maxDepth));
            Child<QLineEdit>(d, "edAvgTime")->setText(QString::fromLatin1(c.avgTime));
            Child<QCheckBox>(d, "cbShowDypSectSnitt")->setChecked(c.ticked);
            test::ClickOk(d);
        });
        ASSERT_TRUE(RunMultiPassDialog(nullptr, values, store)) << c.legend;
        EXPECT_TRUE(drive.Ran());
        EXPECT_EQ(values.MultiPassShown, c.on) << c.legend;
        EXPECT_EQ(values.MultiPassMaxDepth, c.wantMax) << c.legend;
        EXPECT_EQ(values.MultiPassAvgMinutes, c.wantTime) << c.legend;
        // Reading back shows that OK wrote all three values to the store, not only to memory.
        const AppSettings reread = ReadAppSettings(store);
        EXPECT_EQ(reread.MultiPassShown, c.on) << c.legend;
        EXPECT_EQ(reread.MultiPassMaxDepth, c.wantMax) << c.legend;
        EXPECT_EQ(reread.MultiPassAvgMinutes, c.wantTime) << c.legend;
    }
}

TEST(MultiPassDlg, ShowsTheSettingsAndCancelStoresNothing) {
    AppSettings values = WithMultiPass(true, 250, 60);
    MemorySettingsStore store;
    test::ModalDriver drive([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Setup multiple pass standard depth");
        auto* maxDepth = Child<QLineEdit>(d, "edMaxDepth");
        EXPECT_EQ(maxDepth->text(), "250");
        EXPECT_EQ(maxDepth->toolTip(), "0 = Show all");
        EXPECT_EQ(Child<QLineEdit>(d, "edAvgTime")->text(), "60");
        auto* show = Child<QCheckBox>(d, "cbShowDypSectSnitt");
        EXPECT_TRUE(show->isChecked());
        EXPECT_EQ(show->text(), "Display multiple pass standard depth sections");
        show->setChecked(false);
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunMultiPassDialog(nullptr, values, store));
    EXPECT_TRUE(drive.Ran());
    EXPECT_TRUE(values.MultiPassShown);
    EXPECT_EQ(values.MultiPassMaxDepth, 250);
    // Cancel writes nothing, so the "Settings" section that would hold these values stays absent.
    EXPECT_FALSE(store.HasSection("Settings"));
}

}  // namespace
}  // namespace vx
