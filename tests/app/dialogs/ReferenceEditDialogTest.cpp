/*
 * Tests editing the start time of a series through the reference-line dialog. The fixture writes
 * and opens a two-cast file set of ten records each. The dialog keeps an edit per series while the
 * list row changes, and on OK RunEditStartTimeDialog retimes that series' records and saves the
 * file with a backup. The day spin box keeps its maximum in step with month and year.
 */
#include <gtest/gtest.h>

#include <QSpinBox>
#include <QTest>

#include "DialogDriver.h"
#include "app/dialogs/ReferenceEditDialog.h"
#include "app/dialogs/TabList.h"
#include "data/FileNames.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

class EditRefDlgTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};

    void Open() {
        sim::SampleSpec sample;
        sample.casts = 2;
        sample.recordsPerCast = 10;
        ASSERT_TRUE(sim::WriteSampleFileSet(dir / "t", sample));
        s.Store.FileBase = dir / "t";
        ASSERT_TRUE(OpenFileSet(s));
    }
};

TEST_F(EditRefDlgTest, OkRetimesTheRecordsAndSaves) {
    Open();
    // Record 15 lies in the second cast and record 3 in the first, so one shows the shift and the
    // other shows the untouched series.
    const TDateTime before = *s.Store.DateTimeOf(15);
    const TDateTime firstBefore = *s.Store.DateTimeOf(3);
    test::ModalDriver drive([](QDialog& d) {
        auto* list = d.findChild<TabList*>("lbSeries");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(d.windowTitle(), "Edit starting time");
        list->setCurrentRow(1);
        auto* hour = d.findChild<QSpinBox*>("seHour");
        hour->setValue(hour->value() + 1);
        list->setCurrentRow(0);  // the change of series 2 is kept
        list->setCurrentRow(1);
        EXPECT_EQ(hour->text().size(), 2) << "two digits";
        QTest::keyClick(hour, Qt::Key_Return);
    });
    EXPECT_TRUE(RunEditStartTimeDialog(nullptr, s));
    EXPECT_TRUE(drive.Ran());
    // TDateTime counts in days, so one hour later is 1/24 more.
    EXPECT_NEAR(*s.Store.DateTimeOf(15) - before, 1.0 / 24, 1e-9);
    EXPECT_DOUBLE_EQ(*s.Store.DateTimeOf(3), firstBefore) << "series 1 is untouched";
    // The save leaves a backup beside the data file; after Cancel that backup is absent.
    EXPECT_TRUE(FileExists(dir / "t.~VX8")) << "saved with its backup";
    // Reopening in a fresh session proves the new hour was written to the files, not just kept in
    // memory.
    Session reopened;
    reopened.Store.FileBase = dir / "t";
    ASSERT_TRUE(OpenFileSet(reopened));
    EXPECT_EQ(reopened.Store.Ref(2).Start.Hour, s.Store.Ref(2).Start.Hour);
    EXPECT_TRUE(prompter.said.empty());
}

TEST_F(EditRefDlgTest, CancelChangesNothing) {
    Open();
    const TDateTime before = *s.Store.DateTimeOf(15);
    test::ModalDriver drive([](QDialog& d) {
        d.findChild<QSpinBox*>("seYear")->setValue(10);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunEditStartTimeDialog(nullptr, s));
    EXPECT_TRUE(drive.Ran());
    EXPECT_DOUBLE_EQ(*s.Store.DateTimeOf(15), before);
    EXPECT_FALSE(FileExists(dir / "t.~VX8"));
}

// The day's maximum follows month and year, and a day above the new maximum is pulled down: 31
// becomes 29 in February of year 24, then 28 in year 23.
TEST_F(EditRefDlgTest, TheDayFollowsTheMonthAndYear) {
    Open();
    StartTimeModel model(s);
    ReferenceEditDialog d(model);
    auto* year = Child<QSpinBox>(d, "seYear");
    auto* month = Child<QSpinBox>(d, "seMonth");
    auto* day = Child<QSpinBox>(d, "seDay");
    month->setValue(1);
    day->setValue(31);
    ASSERT_EQ(day->value(), 31) << day->maximum();
    year->setValue(24);
    month->setValue(2);
    EXPECT_EQ(day->value(), 29) << "2024 is a leap year";
    EXPECT_EQ(day->maximum(), 29);
    year->setValue(23);
    EXPECT_EQ(day->value(), 28);
    month->setValue(12);
    EXPECT_EQ(day->maximum(), 31);
    day->setValue(31);
    // The model's shown time follows the spin boxes without OK.
    EXPECT_EQ(model.Shown().Day, 31);
}

TEST_F(EditRefDlgTest, NeedsAnOpenFile) {
    test::ModalDriver never([](QDialog& d) { d.reject(); });
    EXPECT_FALSE(RunEditStartTimeDialog(nullptr, s));
    EXPECT_FALSE(never.Ran());
    EXPECT_EQ(prompter.said, std::vector<std::string>{std::string("info:") + kNoFileOpened});
}

}  // namespace
}  // namespace vx
