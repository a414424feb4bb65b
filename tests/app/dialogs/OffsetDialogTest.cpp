/*
 * Exercises the dialog that adds offsets to measured channels. The fixture writes a synthetic file
 * set with chosen channel flags, opens it and loads the optional channel headings into a
 * catalogue. The dialog enables one edit per channel present and labels the optional rows from the
 * catalogue. Auto adjust, ticked by default, disables salinity and conductivity and resets the
 * salinity offset. RunAdjustDialog checks for an open file, shows the dialog and, on OK, applies
 * the offsets and saves under a name asked from the prompter.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "DialogDriver.h"
#include "app/dialogs/OffsetDialog.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

class OffsetDlgTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    // Opens before the dialog is built, since the dialog reads channel flags from the session and
    // headings from the catalogue.
    void Open(int32_t flags) {
        sim::SampleSpec sample;
        sample.casts = 2;
        sample.recordsPerCast = 6;
        sample.channelFlags = flags;
        ASSERT_TRUE(sim::WriteSampleFileSet(dir / "t", sample));
        s.Store.FileBase = dir / "t";
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, s.Store.FileBase);
    }
    // Finds an edit's caption through the label whose buddy is that edit, so the test does not
    // depend on label object names.
    QString Label(const QWidget& d, const char* edit) {
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->buddy() == Child<QLineEdit>(d, edit))
                return l->text();
        return {};
    }
};

TEST_F(OffsetDlgTest, FieldsFollowTheChannelsAndAutoAdjust) {
    Open(0xF | ch::Oxygen | ch::Opt1Turbidity);  // salinity, no sound velocity
    OffsetDialog d(s, cat);
    EXPECT_EQ(d.windowTitle(), "Adjust measurement values");
    auto* autoAdjust = Child<QCheckBox>(d, "cbAutoAdjust");
    EXPECT_EQ(autoAdjust->text(), "Auto adjust salinity from temperature and pressure offset");
    EXPECT_TRUE(autoAdjust->isChecked());
    EXPECT_EQ(Label(d, "edOpt1"), "Turbidity") << "the optional channel's heading";
    // Without a second optional channel, the row keeps its generic caption and its edit stays
    // disabled.
    EXPECT_EQ(Label(d, "edOpt2"), "Option 2") << "no second optional channel";
    auto* sal = Child<QLineEdit>(d, "edSal");
    const struct {
        const char* edit;
        bool enabled;
    } shown[] = {{"edSal", false},  {"edCond", false}, {"edTemp", true}, {"edOx", true},
                 {"edSvel", false}, {"edPress", true}, {"edOpt1", true}, {"edOpt2", false}};
    for (const auto& f : shown)
        EXPECT_EQ(Child<QLineEdit>(d, f.edit)->isEnabled(), f.enabled) << f.edit;
    EXPECT_EQ(sal->text(), "0");

    autoAdjust->click();
    EXPECT_TRUE(sal->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(d, "edCond")->isEnabled());
    EXPECT_FALSE(Child<QLineEdit>(d, "edSvel")->isEnabled()) << "no sound velocity in the file";
    sal->setText("0.3");
    autoAdjust->click();
    EXPECT_FALSE(sal->isEnabled());
    // Ticking auto adjust again both disables the salinity edit and throws away the 0.3 typed into
    // it.
    EXPECT_EQ(sal->text(), "0") << "ticking auto-adjust resets the offset";
    EXPECT_TRUE(Child<QRadioButton>(d, "rbSelected")->isChecked()) << "the default";
}

TEST_F(OffsetDlgTest, NotANumberKeepsTheDialogOpen) {
    Open(0xF);
    OffsetDialog d(s, cat);
    d.show();
    auto* temp = Child<QLineEdit>(d, "edTemp");
    // None of these converts, so OK leaves the dialog open, and no prompt is recorded.
    for (const char* bad : {"abc", "", "1.2.3", "0,5x"}) {
        temp->setText(QString::fromLatin1(bad));
        test::ClickOk(d);
        EXPECT_TRUE(d.isVisible()) << bad;
    }
    EXPECT_TRUE(prompter.said.empty()) << "without a message";
    // A comma decimal separator is accepted: "0,5" reads as 0.5.
    temp->setText("0,5");
    Child<QLineEdit>(d, "edPress")->setText("-1.5");
    test::ClickOk(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_DOUBLE_EQ(d.Offsets().Temperature, 0.5);
    EXPECT_DOUBLE_EQ(d.Offsets().Pressure, -1.5);
    EXPECT_TRUE(d.Offsets().AutoAdjust);
    // AllMeasurements stays false because rbSelected is the default choice.
    EXPECT_FALSE(d.Offsets().AllMeasurements);
}

// With rbAll, every record's temperature rises by exactly the typed offset of 1. The store then
// takes the save name given to the prompter, without its extension.
TEST_F(OffsetDlgTest, RunAdjustsAllMeasurementsAndSavesUnderTheNewName) {
    Open(0xF);
    const int n = s.Store.Count();
    std::vector<double> temps;
    for (int i = 0; i < n; ++i)
        temps.push_back(s.Store.RecordAt(i).Temperature);
    prompter.saveName = dir / "adjusted.VX8";
    test::ModalDriver drive([](QDialog& d) {
        d.findChild<QLineEdit*>("edTemp")->setText("1");
        d.findChild<QRadioButton*>("rbAll")->click();
        test::ClickOk(d);
    });
    EXPECT_EQ(RunAdjustDialog(nullptr, s, cat), CommandResult::Done);
    EXPECT_TRUE(drive.Ran());
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(s.Store.RecordAt(i).Temperature, temps[i] + 1, 1e-9) << i;
    EXPECT_EQ(s.Store.FileBase, dir / "adjusted");

    // Cancel in the dialog: nothing asked, nothing changed.
    prompter.said.clear();
    test::ModalDriver cancel([](QDialog& d) { test::ClickCancel(d); });
    // Cancel returns Cancelled before any save prompt, and the earlier adjustment remains.
    EXPECT_EQ(RunAdjustDialog(nullptr, s, cat), CommandResult::Cancelled);
    EXPECT_TRUE(prompter.said.empty());
    EXPECT_NEAR(s.Store.RecordAt(0).Temperature, temps[0] + 1, 1e-9);
}

// Without an open file, RunAdjustDialog only posts the no-file message and never shows the dialog.
TEST_F(OffsetDlgTest, NeedsAnOpenFile) {
    test::ModalDriver never([](QDialog& d) { d.reject(); });
    EXPECT_EQ(RunAdjustDialog(nullptr, s, cat), CommandResult::Cancelled);
    EXPECT_FALSE(never.Ran());
    EXPECT_EQ(prompter.said, std::vector<std::string>{std::string("info:") + kNoFileOpened});
}

}  // namespace
}  // namespace vx
