/*
 * Tests the spike-deletion dialog both as a widget and through its runners. A SpikeForm from
 * Labelled seeds the caption, box labels and enabled states. Clicks and key presses then change
 * the boxes: accepting copies them and the trimmed range texts back into the form, and cancelling
 * leaves the form untouched. The last test writes a sample file set, drives the modal dialog from
 * a ModalDriver, runs RunRemoveSpikes, and reopens the files in a fresh Session to check the
 * deleted records.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

#include "DialogDriver.h"
#include "app/dialogs/DeleteDialog.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

// These are the eight boxes that "All values" ticks and unticks together; cbPos is left out
// because All disables it instead.
constexpr const char* kChannelBoxes[] = {"cbSal",  "cbCond", "cbTemp", "cbOx",
                                         "cbOpt1", "cbOpt2", "cbSvel", "cbDepth"};

// Sal and Cond share the label "Salinity" and Cond is disabled, so the tests can show that the
// disabled twin follows salinity's tick but keeps its disabled state.
SpikeForm Labelled() {
    SpikeForm form;
    form.Caption = "Process file: /data/t.VX8";
    form.Sal.Label = form.Cond.Label = "Salinity";
    form.Cond.Enabled = false;
    form.Temp.Label = "Temperature";
    form.Ox.Label = kOxygenSaturationLabel;
    form.Depth.Label = "Press";
    return form;
}

TEST(DeleteDlg, AllValuesTicksEveryChannelAndLocksPosition) {
    SpikeForm form = Labelled();
    DeleteDialog d(form);
    EXPECT_EQ(d.windowTitle(), "Process file: /data/t.VX8");
    EXPECT_EQ(Child<QGroupBox>(d, "gbChannels")->title(), "Delete vales from");
    auto* all = Child<QCheckBox>(d, "cbAll");
    auto* pos = Child<QCheckBox>(d, "cbPos");
    EXPECT_EQ(all->text(), "All values");
    EXPECT_EQ(Child<QCheckBox>(d, "cbDepth")->text(), "Press");
    EXPECT_FALSE(Child<QCheckBox>(d, "cbCond")->isEnabled());
    EXPECT_FALSE(pos->isEnabled()) << "Position starts disabled";

    // Ticking All also checks the disabled cbCond and keeps Position disabled.
    all->click();
    for (const char* name : kChannelBoxes)
        EXPECT_TRUE(Child<QCheckBox>(d, name)->isChecked()) << name;
    EXPECT_FALSE(pos->isEnabled());

    // Only the second click, which unticks all eight boxes, enables Position.
    all->click();
    for (const char* name : kChannelBoxes)
        EXPECT_FALSE(Child<QCheckBox>(d, name)->isChecked()) << name;
    EXPECT_TRUE(pos->isEnabled()) << "Position is free with All values unticked";
    EXPECT_FALSE(Child<QCheckBox>(d, "cbCond")->isEnabled()) << "the twin stays disabled";
}

TEST(DeleteDlg, SalinityCarriesConductivityAndOkFillsTheForm) {
    SpikeForm form = Labelled();
    DeleteDialog d(form);
    // The dialog is shown so that Return in Edit2 reaches a visible dialog and accepts it.
    d.show();
    Child<QCheckBox>(d, "cbSal")->click();
    EXPECT_TRUE(Child<QCheckBox>(d, "cbCond")->isChecked());
    Child<QCheckBox>(d, "cbTemp")->click();
    // Temp was ticked just before, so this All round trip clears it along with Sal and Cond; that
    // is why Sal and Temp are expected unchecked below.
    Child<QCheckBox>(d, "cbAll")->click();
    Child<QCheckBox>(d, "cbAll")->click();  // unticks everything again, frees Position
    Child<QCheckBox>(d, "cbDepth")->click();
    Child<QCheckBox>(d, "cbPos")->click();
    QTest::keyClicks(Child<QLineEdit>(d, "Edit1"), "10");
    // Spaces are typed around 12; the expected LastText "12" shows they are trimmed on accept.
    QTest::keyClicks(Child<QLineEdit>(d, "Edit2"), " 12 ");
    QTest::keyClick(Child<QLineEdit>(d, "Edit2"), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(form.FirstText, "10");
    EXPECT_EQ(form.LastText, "12");
    EXPECT_FALSE(form.Sal.Checked);
    EXPECT_FALSE(form.Temp.Checked);
    EXPECT_TRUE(form.Depth.Checked);
    EXPECT_TRUE(form.Pos.Checked);
    EXPECT_FALSE(form.All.Checked);
}

TEST(DeleteDlg, CancelLeavesTheFormAsItWas) {
    SpikeForm form = Labelled();
    // This runs inside RunDeleteDialog's exec, and Escape rejects, so neither the All tick nor the
    // "3" may reach the form.
    test::ModalDriver drive([](QDialog& d) {
        d.findChild<QCheckBox*>("cbAll")->click();
        d.findChild<QLineEdit*>("Edit1")->setText("3");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunDeleteDialog(nullptr, form));
    EXPECT_TRUE(drive.Ran());
    EXPECT_TRUE(form.FirstText.empty());
}

// Measurements 10 to 12 of temperature are deleted from one cast of 20 records. The check reads
// the files again, because the session is left unloaded.
TEST(DeleteDlg, RemoveSpikesRepairsTheChosenRangeOnDisk) {
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    sim::SampleSpec sample;
    sample.casts = 1;
    sample.recordsPerCast = 20;
    ASSERT_TRUE(sim::WriteSampleFileSet(dir / "t", sample));
    prompter.openName = dir / "t.VX8";
    test::ModalDriver drive([](QDialog& d) {
        d.findChild<QLineEdit*>("Edit1")->setText("10");
        d.findChild<QLineEdit*>("Edit2")->setText("12");
        d.findChild<QCheckBox*>("cbTemp")->click();
        test::ClickOk(d);
    });
    EXPECT_EQ(RunRemoveSpikes(nullptr, s, cat), CommandResult::Done);
    EXPECT_TRUE(drive.Ran());
    EXPECT_FALSE(s.Store.Loaded) << "the file is not reopened";

    Session after;
    after.Store.FileBase = dir / "t";
    ASSERT_TRUE(OpenFileSet(after));
    const int before = after.Store.IndexOfMeasNo(9), behind = after.Store.IndexOfMeasNo(13);
    const double t9 = after.Store.RecordAt(before).Temperature;
    const double t13 = after.Store.RecordAt(behind).Temperature;
    // Each deleted record k (1 to 3) past measurement 9 should lie k/4 of the way to measurement
    // 13. For example, with t9 = 10 and t13 = 14, the records read 11, 12 and 13.
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(after.Store.RecordAt(before + k).Temperature, t9 + (t13 - t9) * k / 4, 1e-9)
            << k;
}

}  // namespace
}  // namespace vx
