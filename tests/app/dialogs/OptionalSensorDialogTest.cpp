/*
 * Tests the dialog for the headings, short headings and units of the two optional channels. The
 * fixture writes and opens a one-cast sample file and loads its optional headings into the
 * catalogue. PrepareOptionalChannelDialog turns catalogue and session into a form, which the
 * dialog displays. A generic channel gets editable combo boxes with suggestions, a channel the
 * instrument fixes gets disabled ones, and a missing channel has its group disabled. On OK,
 * RunOptionalChannelDialog writes the choices into the catalogue and into the file set's INI file.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "DialogDriver.h"
#include "app/dialogs/OptionalSensorDialog.h"
#include "data/FileNames.h"
#include "data/IniFile.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

class OptPrmDlgTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    void Open(int32_t flags) {
        sim::SampleSpec sample;
        sample.casts = 1;
        sample.recordsPerCast = 6;
        sample.channelFlags = flags;
        ASSERT_TRUE(sim::WriteSampleFileSet(dir / "t", sample));
        s.Store.FileBase = dir / "t";
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, s.Store.FileBase);
    }
};

TEST_F(OptPrmDlgTest, ShowsWhatEachChannelAllows) {
    // Optional1 is a generic channel and Opt2Turbidity a fixed one, so the two groups behave
    // differently in one dialog.
    Open(0xF | ch::Optional1 | ch::Opt2Turbidity);
    auto form = PrepareOptionalChannelDialog(cat, s);
    ASSERT_TRUE(form);
    OptionalSensorDialog d(*form);
    EXPECT_EQ(d.windowTitle(), "Optional channel parameters");
    auto* heading1 = Child<QComboBox>(d, "cbHeading1");
    EXPECT_TRUE(heading1->isEnabled() && heading1->isEditable());
    EXPECT_EQ(heading1->itemText(1), "Fluorescense");
    EXPECT_EQ(Child<QComboBox>(d, "cbShortHeading1")->itemText(1), "F (µg/l)");
    EXPECT_EQ(Child<QComboBox>(d, "cbUnit1")->itemText(1), "µg/l");
    auto* heading2 = Child<QComboBox>(d, "cbHeading2");
    EXPECT_FALSE(heading2->isEnabled()) << "turbidity is fixed by the instrument";
    EXPECT_EQ(heading2->currentText(), "Turbidity");
    EXPECT_EQ(Child<QComboBox>(d, "cbShortHeading2")->currentText(), "T (FTU)");
    EXPECT_TRUE(Child<QCheckBox>(d, "cbIsOx2")->isEnabled()) << "the box is for every channel";

    // Reopening with a single fluorescence channel gives a fresh form in which the second group is
    // disabled.
    Open(0xF | ch::Opt1Fluorescence);
    form = PrepareOptionalChannelDialog(cat, s);
    ASSERT_TRUE(form);
    OptionalSensorDialog one(*form);
    EXPECT_FALSE(Child<QGroupBox>(one, "gbOpt2")->isEnabled()) << "no second channel";
}

TEST_F(OptPrmDlgTest, OkStoresHeadingsInTheCatalogueAndTheOptionsFile) {
    Open(0xF | ch::Optional1);
    test::ModalDriver drive([](QDialog& d) {
        auto* heading = d.findChild<QComboBox*>("cbHeading1");
        heading->setCurrentIndex(1);  // "Fluorescense" from the list
        d.findChild<QComboBox*>("cbShortHeading1")->setEditText("Fl");
        auto* unit = d.findChild<QComboBox*>("cbUnit1");
        unit->setEditText("");
        // Inserting through the combo's line edit types the unit as a user would; what is stored
        // is cut to its first 12 characters.
        unit->lineEdit()->insert("mg/m3 but far too long");
        d.findChild<QCheckBox*>("cbIsOx1")->setChecked(false);
        test::ClickOk(d);
    });
    // OK fills both UserOptional1 and Optional1 and writes an Optional section into t.INI, where
    // the unticked oxygen box is stored as "0".
    EXPECT_TRUE(RunOptionalChannelDialog(nullptr, s, cat));
    EXPECT_TRUE(drive.Ran());
    EXPECT_EQ(cat.UserOptional1.Heading, "Fluorescense");
    EXPECT_EQ(cat.UserOptional1.ShortHeading, "Fl");
    EXPECT_EQ(cat.UserOptional1.Unit, "mg/m3 but fa") << "12 characters at most";
    EXPECT_EQ(cat.Optional1.Heading, "Fluorescense");
    const auto ini = IniFile::Load(dir / "t.INI");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadString("Optional", "Heading", ""), "Fluorescense");
    EXPECT_EQ(ini->ReadString("Optional", "IsOx", ""), "0");
    EXPECT_TRUE(prompter.said.empty());
}

// Without an open file there is only the info message and no dialog. After a file is opened,
// Cancel keeps the edited heading out of both the catalogue and the INI file.
TEST_F(OptPrmDlgTest, CancelAndNoFile) {
    {
        test::ModalDriver never([](QDialog& d) { d.reject(); });
        EXPECT_FALSE(RunOptionalChannelDialog(nullptr, s, cat));
        EXPECT_FALSE(never.Ran());
    }
    EXPECT_EQ(prompter.said, std::vector<std::string>{std::string("info:") + kNoFileOpened});

    Open(0xF | ch::Optional1);
    test::ModalDriver cancel([](QDialog& d) {
        d.findChild<QComboBox*>("cbHeading1")->setEditText("Other");
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunOptionalChannelDialog(nullptr, s, cat));
    EXPECT_TRUE(cancel.Ran());
    EXPECT_NE(cat.UserOptional1.Heading, "Other");
    // Passes whether the INI file is absent or simply does not hold the cancelled heading.
    EXPECT_FALSE(FileExists(dir / "t.INI") &&
                 IniFile::Load(dir / "t.INI")->ReadString("Optional", "Heading", "") == "Other");
}

}  // namespace
}  // namespace vx
