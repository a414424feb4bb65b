/*
 * Drives the transect section dialog over two cast sets written into a temporary folder. The
 * fixture's session opens EAST in SetUp, so every dialog built on that session starts with EAST
 * offered and its placed casts already picked. Sets added later join the offered list once each,
 * and the picked list can be reordered or emptied row by row. OK either builds a plan or says why
 * not. The recording prompter stands in for the file dialog and keeps every message the dialog
 * says, so checks read its last entry.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include "DialogDriver.h"
#include "app/dialogs/TransectDialog.h"
#include "data/FileSet.h"
#include "support/CastGenerator.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

// Generates a cast from a recipe with the given bottom and LoopAt set to 0; every other recipe
// field keeps its default.
test::GeneratedCast Cast(double bottom) {
    test::CastRecipe r;
    r.Bottom = bottom;
    r.LoopAt = 0;
    return test::GenerateCast(r);
}

// The open set EAST (two placed casts) and another set WEST (a placed cast
// and one without a position).
class TransectDialogTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    // Declared after the prompter, trace and clock, because members are built in declaration order
    // and the session is built from those three.
    Session s{prompter, trace, clock};

    void SetUp() override {
        ASSERT_TRUE(
            test::WriteCastsAt(dir / "EAST", {Cast(30), Cast(40)}, {{58.0, 10.0}, {58.0, 10.2}}));
        ASSERT_TRUE(
            test::WriteCastsAt(dir / "WEST", {Cast(50), Cast(20)}, {{58.0, 10.4}, {0, 0, false}}));
        // OpenFileSet opens the set named by FileBase, so EAST becomes the open set while WEST
        // stays only on disk until a test adds it.
        s.Store.FileBase = dir / "EAST";
        ASSERT_TRUE(OpenFileSet(s));
    }
    // Collects the text of each row of the list, top to bottom.
    static QStringList Rows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
};

TEST_F(TransectDialogTest, OffersTheOpenSetAndAddedSetsAndKeepsTheOrderPicked) {
    TransectDialog d(s);
    EXPECT_EQ(d.windowTitle(), "Section along a transect");
    // One measurement a second from 08:30:00: the second cast starts when
    // the first has ended.
    const int minute = 30 + static_cast<int>(Cast(30).Samples.size()) / 60;
    // Each row reads set file, series number and start time; with 120 samples, for example, the
    // second row would read 08:32.
    EXPECT_EQ(Rows(d.Offered()),
              (QStringList{QStringLiteral("EAST.VX8 series 1  2026-05-14 08:30"),
                           QStringLiteral("EAST.VX8 series 2  2026-05-14 08:%1").arg(minute)}));
    prompter.openName = dir / "WEST.VX8";
    d.AddSetFromDialog();
    // WEST adds its two series after EAST's two, and its unplaced series comes last as row 3.
    ASSERT_EQ(d.Offered()->count(), 4);
    EXPECT_TRUE(d.Offered()->item(3)->text().endsWith("(no position)"));
    EXPECT_TRUE(d.AddSet(dir / "WEST"));  // offered once only
    EXPECT_EQ(d.Offered()->count(), 4);
    // The open set's placed casts come picked.
    EXPECT_EQ(d.Picked(), (std::vector<SectionSeries>{{dir / "EAST", 1}, {dir / "EAST", 2}}));
    d.Section()->setCurrentRow(0);
    d.RemovePicked();
    d.RemovePicked();
    ASSERT_TRUE(d.Picked().empty());

    // Picks are offered-row indices: 2 is WEST series 1 and 0 and 1 are EAST's, so the picked
    // order is WEST 1, EAST 1, EAST 2 before row 2 moves up one.
    d.Pick(2);
    d.Pick(0);
    d.Pick(1);
    d.Section()->setCurrentRow(2);
    d.MovePicked(-1);
    EXPECT_EQ(d.Picked(), (std::vector<SectionSeries>{
                              {dir / "WEST", 1}, {dir / "EAST", 2}, {dir / "EAST", 1}}));
    d.Section()->setCurrentRow(0);
    d.RemovePicked();
    EXPECT_EQ(d.Picked().size(), 2u);
    EXPECT_EQ(d.Section()->count(), 2);
}

TEST_F(TransectDialogTest, OkDrawsOrSaysWhyNot) {
    TransectDialog d(s);
    // Empties the picked list by removing its first row until nothing is left.
    for (d.Section()->setCurrentRow(0); !d.Picked().empty(); d.Section()->setCurrentRow(0))
        d.RemovePicked();
    d.AddSet(dir / "WEST");
    d.Pick(0);
    d.accept();  // one cast is no section
    EXPECT_EQ(d.result(), QDialog::Rejected);
    ASSERT_FALSE(prompter.said.empty());
    EXPECT_NE(prompter.said.back().find("two or more"), std::string::npos);

    d.Pick(3);  // WEST series 2, without a position
    d.accept();
    EXPECT_NE(prompter.said.back().find("WEST.VX8 series 2"), std::string::npos)
        << prompter.said.back();
    d.Section()->setCurrentRow(1);
    d.RemovePicked();
    d.Pick(1);

    // The levels 5,4 are refused with a message that names the levels; the four rising levels set
    // next pass.
    d.SetLevelsText(QStringLiteral("5,4"));
    d.accept();
    EXPECT_NE(prompter.said.back().find("Levels"), std::string::npos) << prompter.said.back();
    d.SetLevelsText(QStringLiteral("30,32,34,36"));
    d.SetChannel(SectionChannel::Salinity);
    // An accepted OK says nothing, which the message count taken here shows.
    const std::size_t before = prompter.said.size();
    d.accept();
    EXPECT_EQ(prompter.said.size(), before) << prompter.said.back();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Plan().Levels, (std::vector<double>{30, 32, 34, 36}));
    EXPECT_EQ(d.Plan().Casts.size(), 2u);
    EXPECT_EQ(d.Plan().Title, "Salinity (‰)");
}

}  // namespace
}  // namespace vx
