/*
 * Tests the list-export dialog: how its radio groups, GPS box, up/down box and delimiter field
 * enable and check one another, and what Choices() reads back. It also checks how RunListExport
 * uses and remembers those choices. The fixture puts two synthesized casts of eight records into
 * the session, with or without start positions. It then selects the whole first series and the
 * catalogue entries before any dialog is built. Modal runs are driven by a ModalDriver whose
 * action fires once the dialog is the active modal widget.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "DialogDriver.h"
#include "app/dialogs/ExportDialog.h"
#include "data/FileNames.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

// Index i counts the named group's radio buttons in the order findChildren returns them.
QRadioButton* Item(const QWidget& d, const char* group, int i) {
    auto* box = Child<QGroupBox>(d, group);
    return box->findChildren<QRadioButton*>().at(i);
}

class ExportDlgTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    // Without positions, every reference's start latitude and longitude become kMissing, which
    // leaves the GPS box nothing to offer. GpsDisplay is set so that the box's default tick
    // follows it.
    void Load(bool positions) {
        sim::SampleSpec sample;
        sample.casts = 2;
        sample.recordsPerCast = 8;
        sample.positions = positions;
        sim::LoadIntoSession(sim::SynthesizeCasts(sample), s);
        if (!positions)
            for (int k = 1; k <= s.Store.RefCount; ++k)
                s.Store.Ref(k).StartLat = s.Store.Ref(k).StartLon = kMissing;
        s.Store.FileBase = dir / "cast";
        s.Settings.GpsDisplay = true;
        SelectWholeSeries(s, 1);
        cat.SelectEntries(s);
    }
};

TEST_F(ExportDlgTest, ControlsFollowTheChoices) {
    Load(true);
    ExportDialog d(s, DefaultExportChoices(s));
    EXPECT_EQ(d.windowTitle(), "File export");
    auto* gps = Child<QCheckBox>(d, "CheckBoxPos");
    auto* ud = Child<QCheckBox>(d, "cbUD");
    auto* other = Child<QLineEdit>(d, "EditDelimiter");
    EXPECT_TRUE(Item(d, "RadioGroup1", 0)->isChecked());
    EXPECT_TRUE(Item(d, "RadioGroup2", 0)->isChecked());
    EXPECT_TRUE(Item(d, "RadioGroup3", 0)->isChecked());
    EXPECT_TRUE(gps->isEnabled() && gps->isChecked()) << "as the GPS display is";
    EXPECT_FALSE(ud->isEnabled()) << "not for all measurements in one file";
    EXPECT_FALSE(other->isEnabled());
    EXPECT_EQ(other->text(), "|");

    // MSDOS both disables and unticks GPS; going back to Standard restores the earlier tick.
    Item(d, "RadioGroup3", 1)->click();  // MSDOS
    EXPECT_FALSE(gps->isEnabled());
    EXPECT_FALSE(gps->isChecked()) << "MSDOS clears the GPS box";
    Item(d, "RadioGroup3", 0)->click();
    EXPECT_TRUE(gps->isChecked()) << "back to Standard, as it was";

    // Contents 1 and 2 enable the up/down box, which contents 0 (all measurements in one file)
    // keeps disabled.
    for (int contents : {1, 2}) {
        Item(d, "RadioGroup1", contents)->click();
        EXPECT_TRUE(ud->isEnabled()) << contents;
    }
    Item(d, "RadioGroup2", 2)->click();
    EXPECT_TRUE(other->isEnabled());
    other->setText("#");
    ud->click();
    // Contents index 2 reads back as Selected, and the Other delimiter gives its single typed
    // character.
    const ExportChoices c = d.Choices();
    EXPECT_EQ(c.Contents, ExportContents::Selected);
    EXPECT_EQ(c.Separator, '#');
    EXPECT_FALSE(c.Msdos);
    EXPECT_TRUE(c.IncludeGps);
    EXPECT_TRUE(c.WithUD);

    // Tab is index 1. Returning to contents 0 disables cbUD while it stays ticked, and Choices()
    // then reports WithUD false.
    Item(d, "RadioGroup2", 1)->click();
    Item(d, "RadioGroup1", 0)->click();
    EXPECT_EQ(d.Choices().Separator, '\t');
    EXPECT_FALSE(d.Choices().WithUD) << "a disabled box does not count";
}

TEST_F(ExportDlgTest, NoStartPositionNoGps) {
    Load(false);
    ExportDialog d(s, DefaultExportChoices(s));
    auto* gps = Child<QCheckBox>(d, "CheckBoxPos");
    EXPECT_FALSE(gps->isEnabled());
    EXPECT_FALSE(d.Choices().IncludeGps);
}

TEST_F(ExportDlgTest, OtherDelimiterMustBeGiven) {
    Load(true);
    ExportChoices c;
    c.Separator = '!';
    // '!' is not one of the fixed separators, so the dialog opens on Other with the character in
    // its field.
    ExportDialog d(s, c);
    d.show();
    EXPECT_TRUE(Item(d, "RadioGroup2", 2)->isChecked()) << "a remembered other delimiter";
    auto* other = Child<QLineEdit>(d, "EditDelimiter");
    EXPECT_EQ(other->text(), "!");
    other->clear();
    test::ClickOk(d);
    EXPECT_TRUE(d.isVisible()) << "no delimiter, no export";
    // The field takes one character: é is refused, and of ":x" only the colon stays.
    QTest::sendKeyEvent(QTest::Click, other, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
    EXPECT_TRUE(other->text().isEmpty()) << "one byte of the export's code page";
    QTest::keyClicks(other, ":x");
    EXPECT_EQ(other->text(), ":");
    test::ClickOk(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Choices().Separator, ':');
}

TEST_F(ExportDlgTest, RunExportsWithTheChoicesAndRemembersThem) {
    Load(true);
    prompter.saveName = dir / "out";
    ExportChoices last;
    // RunListExport opens its own dialog, titled "Export data". On OK it writes the save name plus
    // ".txt" and copies the accepted choices into last. The header check shows the tab separator
    // and the CRLF ending.
    test::ModalDriver drive([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Export data");
        Item(d, "RadioGroup2", 1)->click();
        test::ClickOk(d);
    });
    EXPECT_EQ(RunListExport(nullptr, s, cat, ExportFormat{}, last), CommandResult::Done);
    EXPECT_TRUE(drive.Ran());
    EXPECT_EQ(last.Separator, '\t');
    const std::string text = test::ReadBytes(dir / "out.txt");
    EXPECT_EQ(text.rfind("From file: cast    \tInstrument no.:\t1234\r\n", 0), 0u)
        << text.substr(0, 80);

    // Cancel exports nothing; the next run starts from the remembered choices.
    test::ModalDriver cancel([](QDialog& d) {
        // The second run opens on tab because last now holds it.
        EXPECT_TRUE(Item(d, "RadioGroup2", 1)->isChecked());
        test::ClickCancel(d);
    });
    EXPECT_EQ(RunListExport(nullptr, s, cat, ExportFormat{}, last), CommandResult::Cancelled);
    EXPECT_TRUE(cancel.Ran());
}

TEST_F(ExportDlgTest, NeedsAnOpenFile) {
    ExportChoices last;
    // With no file loaded, RunListExport says kNoFileOpened and returns before any dialog, so this
    // action never runs.
    test::ModalDriver never([](QDialog& d) { d.reject(); });
    EXPECT_EQ(RunListExport(nullptr, s, cat, ExportFormat{}, last), CommandResult::Cancelled);
    EXPECT_FALSE(never.Ran());
    EXPECT_EQ(prompter.said, std::vector<std::string>{std::string("info:") + kNoFileOpened});
}

}  // namespace
}  // namespace vx
