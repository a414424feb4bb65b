/*
 * Checks two small windows: the about box's version line and the progress window that long
 * computations report through. The progress window is driven through its Progress base, both
 * directly and by a sound velocity run over a simulated file set. Start should show the window
 * with the caption and push a wait cursor. Cancel makes Step return false until the next Start.
 * Finish hides the window, puts back the default caption and leaves no override cursor, even when
 * called twice.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "app/dialogs/AboutBoxNav.h"
#include "app/dialogs/Computing.h"
#include "seawater/DerivedChannels.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

TEST(AboutBox, ShowsTheVersionAndBuildDate) {
    AboutDialog d;
    EXPECT_EQ(d.windowTitle(), "About");
    auto* version = d.findChild<QLabel*>("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), AboutDialog::VersionText());
    const QString v = version->text();
    EXPECT_TRUE(v.startsWith("Version: ")) << v.toStdString();
    // "Version: " is 9 characters, so the separator must start after at least one version
    // character.
    const qsizetype at = v.indexOf(". Build date: ");
    ASSERT_GT(at, 9) << v.toStdString();
    // Skipping the 14 characters of ". Build date: " leaves the date, which must be 11 characters
    // long, the length of the standard __DATE__ form.
    EXPECT_EQ(v.mid(at + 14).size(), 11) << "the compiler's \"Mmm dd yyyy\"";
}

TEST(Computing, ShowsTheOperationAndCanBeCancelled) {
    ProgressDialog w;
    EXPECT_EQ(w.windowTitle(), "Wait");
    EXPECT_EQ(w.Label()->text(), "Computing sound velocity");
    // Calls go through the base reference, as a computation would make them, so the window's
    // overrides are what run.
    Progress& p = w;
    p.Start("Computing salinity", 1000);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Label()->text(), "Computing salinity");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Step returns true while the run goes on; after Cancel it returns false, which is how a loop
    // learns to stop.
    EXPECT_TRUE(p.Step(10));
    w.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_FALSE(p.Step(20));
    p.Finish();
    p.Finish();  // a second Finish is harmless
    EXPECT_FALSE(w.isVisible());
    // Finish puts back the default caption, not the one Start set.
    EXPECT_EQ(w.Label()->text(), "Computing sound velocity");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    p.Start("", 0);  // a new run starts uncancelled, with the label as it was
    EXPECT_TRUE(p.Step(1));
    EXPECT_EQ(w.Label()->text(), "Computing sound velocity");
    p.Finish();
}

// Runs the real sound velocity computation on one cast of 10 records, with a subclass that records
// what each Start showed.
TEST(Computing, WholeFileLoopsShowIt) {
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{0};
    Session s{prompter, trace, clock};
    sim::SampleSpec sample;
    sample.casts = 1;
    sample.recordsPerCast = 10;
    ASSERT_TRUE(sim::WriteSampleFileSet(dir / "t", sample));
    s.Store.FileBase = dir / "t";
    ASSERT_TRUE(OpenFileSet(s));

    // Records what the window showed while the loop ran.
    struct Watching final : ProgressDialog {
        std::vector<QString> shown;
        void Start(std::string_view caption, long long total) override {
            ProgressDialog::Start(caption, total);
            // An empty entry means the window was not visible right after Start, so an empty front
            // would show the window never appeared.
            shown.push_back(isVisible() ? Label()->text() : QString());
        }
    } w;
    // From here on the session's computations report through w.
    s.SetProgress(w);
    EXPECT_EQ(ComputeSoundVelocity(s), CommandResult::Done);
    ASSERT_FALSE(w.shown.empty());
    EXPECT_EQ(w.shown.front(), "Computing sound velocity");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vx
