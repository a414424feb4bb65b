/*
 * Drives the cast-parts dialog over a file set of two generated casts, which it shows as two
 * series. It checks the proposed boundaries, the summary line as a boundary is typed, and that a
 * number outside the series disables OK. It also checks that each series keeps its own fields.
 * Only OK writes the .CST file, and it holds just the boundary that was typed.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogDriver.h"
#include "app/dialogs/CastPartsDialog.h"
#include "data/FileNames.h"
#include "support/CastGenerator.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

class CastPartsDialogTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    test::GeneratedCast first = test::GenerateCast(test::CastRecipe{});

    void SetUp() override {
        test::CastRecipe r;
        r.LoopAt = 0;
        r.Bottom = 30;
        const test::GeneratedCast second =
            test::GenerateCast(r, first.Number(first.Samples.size() - 1) + 1);
        ASSERT_TRUE(test::WriteCasts(dir / "cast", {first, second}));
        s.Store.FileBase = dir / "cast";
        ASSERT_TRUE(OpenFileSet(s));
    }
};

TEST_F(CastPartsDialogTest, ShowsTheProposalAndKeepsWhatIsTyped) {
    test::ModalDriver drive([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Cast parts");
        EXPECT_EQ(test::Child<QComboBox>(d, "cbSeries")->count(), 2);
        EXPECT_EQ(test::Child<QLabel>(d, "lblProposed1")->text().toInt(), first.Down.First);
        EXPECT_EQ(test::Child<QLabel>(d, "lblProposed2")->text().toInt(), first.Up.First);
        auto* down = test::Child<QLineEdit>(d, "edBoundary1");
        EXPECT_TRUE(down->text().isEmpty());
        // With 75 typed as the down-cast start, the summary gives the soak as 11 to 74 and the
        // down-cast as starting at 75.
        QTest::keyClicks(down, "75");
        EXPECT_TRUE(
            test::Child<QLabel>(d, "lblSummary")->text().startsWith("Soak 11-74, down-cast 75-"))
            << test::Child<QLabel>(d, "lblSummary")->text().toStdString();
        // A number outside the series: said, and OK waits.
        QTest::keyClicks(down, "0000");
        EXPECT_FALSE(test::Button(d, QDialogButtonBox::Ok)->isEnabled());
        EXPECT_TRUE(test::Child<QLabel>(d, "lblSummary")->text().contains("is not a measurement"));
        down->clear();
        QTest::keyClicks(down, "75");
        EXPECT_TRUE(test::Button(d, QDialogButtonBox::Ok)->isEnabled());
        // The second series keeps its own fields.
        test::Child<QComboBox>(d, "cbSeries")->setCurrentIndex(1);
        // Series 2 shows its own empty field, not the 75 typed for series 1.
        EXPECT_TRUE(down->text().isEmpty());
        test::ClickOk(d);
    });
    EXPECT_TRUE(RunCastPartsDialog(nullptr, s));
    EXPECT_TRUE(drive.Ran());
    // Only series 1's typed boundary is written, as CRLF-separated lines; the untouched series
    // gets no section.
    EXPECT_EQ(test::ReadBytes(dir / "cast.CST"), "[Series 1]\r\nDownFirst=75\r\n");
    EXPECT_TRUE(prompter.said.empty());
}

TEST_F(CastPartsDialogTest, CancelKeepsNothing) {
    test::ModalDriver drive([](QDialog& d) {
        QTest::keyClicks(test::Child<QLineEdit>(d, "edBoundary1"), "75");
        test::ClickCancel(d);
    });
    EXPECT_FALSE(RunCastPartsDialog(nullptr, s));
    EXPECT_TRUE(drive.Ran());
    // Cancel leaves no .CST file, even with a boundary typed.
    EXPECT_FALSE(FileExists(dir / "cast.CST"));
}

}  // namespace
}  // namespace vx
