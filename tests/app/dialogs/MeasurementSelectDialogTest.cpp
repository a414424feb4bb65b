/*
 * Drives the measurement selection dialog through its series list, its First, Last and Count
 * fields and its mask and up-cast boxes, and checks what reaches the session's selection. The
 * fixture builds an in-memory store of reference lines and records with no files involved. Each
 * test opens a SeriesSelectionModel on the session before building the dialog on it, because the
 * dialog reads its first values from the opened model. RunSelectDialog wraps model, dialog and
 * apply in one call and is driven modally through ModalDriver, which also shows whether the dialog
 * appeared at all.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <initializer_list>

#include "DialogDriver.h"
#include "app/dialogs/MeasurementSelectDialog.h"
#include "app/dialogs/TabList.h"
#include "support/Recording.h"

namespace vx {
namespace {

using test::Child;
using test::ModalDriver;

// Shares one session whose prompter, trace and clock are recorders, so tests can inspect what was
// said without real UI or time.
class SelectDlgTest : public ::testing::Test {
  protected:
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};

    void SetUp() override {
        s.Store.Header.FileType = 12;
        s.Store.Header.ChannelFlags = 0xF;
        s.DeriveFlags();
        // With DepthType 0, the 0.1 m mask compares directly against the Pressure values given to
        // AddSeries.
        s.Settings.DepthType = 0;  // depth is pressure: the mask reads plainly
        s.Store.Loaded = true;
    }
    // Appends one reference line and then one record per pressure, numbered from firstNo upward.
    // With TwoSeries, the first series takes records 1..12 and the second starts at record 13.
    void AddSeries(int firstNo, std::initializer_list<double> pressures) {
        RefLine line;
        // RecordPos is 1-based: the position the next appended record will take.
        line.RecordPos = s.Store.Count() + 1;
        line.StartMeasNo = firstNo;
        line.Interval = 2;
        line.Start = {26, 3, 4, 5, 6, 7};
        // RefCount is pre-incremented, so reference lines are numbered from 1.
        s.Store.Ref(++s.Store.RefCount) = line;
        s.Store.RefLinesLoaded = true;
        int n = firstNo;
        for (double p : pressures) {
            MeasRecord r;
            r.MeasNo = n;
            // Only the first record of a series carries the interval; the rest hold 0.
            r.Interval = n == firstNo ? 2 : 0;
            r.Salinity = 35;
            r.Temperature = 10;
            r.Pressure = p;
            s.Store.Append(r);
            ++n;
        }
    }
    // Measurements 100..111 (all deeper than the mask) and 200..201.
    void TwoSeries() {
        AddSeries(100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        // Measurement 200, at 0.05, is shallower than the 0.1 mask and is skipped while the mask
        // is on.
        AddSeries(200, {0.05, 5});
    }
    // Clears the edit, types into it and signals editingFinished by hand. The dialog recalculates
    // only when a field is left, and focus never moves in these tests.
    static void Type(QLineEdit* e, const QString& text) {
        e->selectAll();
        e->del();
        QTest::keyClicks(e, text);
        emit e->editingFinished();  // the field is left
    }
    // Returns First, Last and Count as displayed, so one comparison checks all three.
    static std::array<QString, 3> Fields(const QWidget& d) {
        return {Child<QLineEdit>(d, "edFirst")->text(), Child<QLineEdit>(d, "edLast")->text(),
                Child<QLineEdit>(d, "edCount")->text()};
    }
};

// Row fields are separated by vertical tabs: series number, first and last measurement, count,
// then start date and time.
TEST_F(SelectDlgTest, ShowsTheSeriesAndTheCurrentSelection) {
    TwoSeries();
    SeriesSelectionModel model(s);
    ASSERT_TRUE(model.Open());
    MeasurementSelectDialog d(model, true);
    EXPECT_EQ(d.windowTitle(), "Select first and last measurement");
    TabList* list = d.SeriesList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QString("1\v100\v111\v12\v26.03.04\t05:06:07"));
    EXPECT_EQ(list->item(1)->text(), QString("2\v200\v201\v2\v26.03.04\t05:06:07"));
    EXPECT_EQ(list->currentRow(), 0);
    // With no earlier selection, opening selects the whole first series.
    EXPECT_EQ(Fields(d), (std::array<QString, 3>{"100", "111", "12"}));
    EXPECT_EQ(Child<QCheckBox>(d, "cbMask")->text(), "Mask measurements with depth less than 0.1m");
    EXPECT_TRUE(Child<QCheckBox>(d, "cbMask")->isChecked());
    EXPECT_NE(test::Button(d, QDialogButtonBox::Cancel), nullptr);
}

// A stored selection of first 103 and count 4 opens as Last 106 (103 + 4 - 1), with up-cast ticked
// from the last argument.
TEST_F(SelectDlgTest, OpeningKeepsAnExistingSelection) {
    TwoSeries();
    ApplySelection(s, 1, 103, 4, true);
    SeriesSelectionModel model(s);
    ASSERT_TRUE(model.Open());
    MeasurementSelectDialog d(model, true);
    EXPECT_EQ(Fields(d), (std::array<QString, 3>{"103", "106", "4"}));
    EXPECT_TRUE(Child<QCheckBox>(d, "cbUpCast")->isChecked());
}

// Each case types into one field and checks how the other two follow. For example, Count 5 from
// First 100 gives Last 104, and First 105 against Last 111 gives Count 7 (111 - 105 + 1).
// Out-of-series values are clamped to 100..111.
TEST_F(SelectDlgTest, EditingRules) {
    TwoSeries();
    struct Case {
        const char* field;
        const char* typed;
        std::array<QString, 3> shown;  // First, Last, Count after leaving the field
        const char* legend;
    };
    const Case cases[] = {
        {"edCount", "5", {"100", "104", "5"}, "Count sets Last"},
        {"edLast", "104", {"100", "104", "5"}, "Last sets Count"},
        {"edFirst", "105", {"105", "111", "7"}, "First sets Count"},
        {"edLast", "90", {"100", "100", "1"}, "Last below First pulls First, both clamped"},
        {"edFirst", "120", {"111", "111", "1"}, "First above the series is clamped, Last follows"},
        {"edFirst", "95", {"100", "111", "12"}, "First below the series is clamped"},
        {"edCount", "50", {"100", "111", "12"}, "Count is limited to the series"},
        {"edCount", "0", {"100", "100", "1"}, "Count is at least 1"},
        {"edFirst", "", {"100", "111", "12"}, "an emptied field counts as 0"},
    };
    // Every case builds a new model and dialog, so one edit never carries into the next.
    for (const Case& c : cases) {
        s.Sel.SelCount = 0;  // a fresh whole-series selection each time
        SeriesSelectionModel model(s);
        ASSERT_TRUE(model.Open());
        MeasurementSelectDialog d(model, true);
        Type(Child<QLineEdit>(d, c.field), QString::fromLatin1(c.typed));
        EXPECT_EQ(Fields(d), c.shown) << c.legend;
    }
}

// OK reads the fields as they stand, including an edit that was never left, and writes the
// selection with record indexes counted from 0.
TEST_F(SelectDlgTest, OkTakesTheFieldsAndUpCast) {
    TwoSeries();
    SeriesSelectionModel model(s);
    ASSERT_TRUE(model.Open());
    MeasurementSelectDialog d(model, true);
    d.show();
    Type(Child<QLineEdit>(d, "edFirst"), "105");
    Type(Child<QLineEdit>(d, "edLast"), "108");
    EXPECT_EQ(Fields(d), (std::array<QString, 3>{"105", "108", "4"}));
    Child<QCheckBox>(d, "cbUpCast")->click();
    // Count typed but not yet left: OK takes it as it stands.
    QLineEdit* count = Child<QLineEdit>(d, "edCount");
    count->selectAll();
    count->del();
    QTest::keyClicks(count, "2");
    test::ClickOk(d);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(s.Sel.SelSeries, 1);
    EXPECT_EQ(s.Sel.SelFirstNo, 105);
    // Measurement 105 is the sixth record of the store, so index 5; SelLast is 5 + 2 - 1 = 6 with
    // the count of 2 typed last.
    EXPECT_EQ(s.Sel.SelFirst, 5);
    EXPECT_EQ(s.Sel.SelLast, 6);
    EXPECT_EQ(s.Sel.SelCount, 2);
    EXPECT_TRUE(s.Sel.UpCast);
}

// Switching series reselects inside the new series with the mask applied. Toggling the mask
// reselects again and reports the choice through OnMaskShallowChanged straight away.
TEST_F(SelectDlgTest, ChoosingASeriesAndTheMaskReselect) {
    TwoSeries();
    bool stored = true;
    s.OnMaskShallowChanged = [&stored](bool on) { stored = on; };
    SeriesSelectionModel model(s);
    ASSERT_TRUE(model.Open());
    MeasurementSelectDialog d(model, true);
    d.SeriesList()->setCurrentRow(1);
    EXPECT_EQ(Fields(d), (std::array<QString, 3>{"201", "201", "1"}))
        << "measurement 200 lies above the mask depth";
    Child<QCheckBox>(d, "cbMask")->click();
    EXPECT_FALSE(stored) << "the mask choice is stored at once";
    EXPECT_EQ(Fields(d), (std::array<QString, 3>{"200", "201", "2"}));
    test::ClickOk(d);
    EXPECT_EQ(s.Sel.SelSeries, 2);
    // Measurement 200 follows the 12 records of series 1, so its 0-based index is 12.
    EXPECT_EQ(s.Sel.SelFirst, 12);
    EXPECT_EQ(s.Sel.SelCount, 2);
    // OK also moves the store's current series to the chosen one.
    EXPECT_EQ(s.Store.CurrentSeries, 2);
}

// Built without Cancel, the dialog ignores Esc and reject(), and only OK closes it; Return in the
// series list acts as OK.
TEST_F(SelectDlgTest, WithoutCancelOnlyOkCloses) {
    TwoSeries();
    SeriesSelectionModel model(s);
    ASSERT_TRUE(model.Open());
    MeasurementSelectDialog d(model, false);
    d.show();
    EXPECT_EQ(test::Button(d, QDialogButtonBox::Cancel), nullptr);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible()) << "Esc does nothing";
    d.reject();
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.SeriesList(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible()) << "Enter is OK";
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Accepting unchanged takes the whole first series of 12.
    EXPECT_EQ(s.Sel.SelCount, 12);
}

// Cancel leaves the earlier selection of 100 with count 3 untouched. OK applies the new count of 6
// from index 0, which gives a last index of 5.
TEST_F(SelectDlgTest, RunAppliesOnOkAndKeepsTheSelectionOnCancel) {
    TwoSeries();
    ApplySelection(s, 1, 100, 3, false);
    {
        ModalDriver cancel([](QDialog& d) {
            auto* first = d.findChild<QLineEdit*>("edFirst");
            first->setText("104");
            emit first->editingFinished();
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_FALSE(RunSelectDialog(nullptr, s, true));
        EXPECT_TRUE(cancel.Ran());
        EXPECT_EQ(s.Sel.SelFirstNo, 100);
        EXPECT_EQ(s.Sel.SelCount, 3);
    }
    ModalDriver ok([](QDialog& d) {
        auto* count = d.findChild<QLineEdit*>("edCount");
        count->setText("6");
        emit count->editingFinished();
        test::ClickOk(d);
    });
    EXPECT_TRUE(RunSelectDialog(nullptr, s, false));
    EXPECT_TRUE(ok.Ran());
    EXPECT_EQ(s.Sel.SelCount, 6);
    EXPECT_EQ(s.Sel.SelLast, 5);
}

// With no reference lines, RunSelectDialog returns false without showing a dialog, and the
// selection reads first 1, count 1 and interval 5.
TEST_F(SelectDlgTest, NoSeriesLinesNoDialog) {
    ModalDriver never([](QDialog& d) { d.reject(); });
    EXPECT_FALSE(RunSelectDialog(nullptr, s, false));
    EXPECT_FALSE(never.Ran());
    EXPECT_EQ(s.Sel.SelFirstNo, 1);
    EXPECT_EQ(s.Sel.SelCount, 1);
    EXPECT_EQ(s.Sel.SelInterval, 5);
}

}  // namespace
}  // namespace vx
