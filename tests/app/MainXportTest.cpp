// The main window's table and tide exports, the ASCII import (refused or cut
// short, as the user is told), the split and the SURFER export reached from
// their menu items (offscreen).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>

#include "app/MainWindow.h"
#include "data/FileNames.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Every modal dialog a command opens is answered with OK, and its caption kept.
class Acceptor {
  public:
    // Polls every 20 ms. The timer only fires while an event loop runs, so it reaches each dialog
    // from inside that dialog's own exec loop, while the command that opened it is still waiting.
    Acceptor() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A modal widget that is not a QDialog is left alone. The caption is read before
            // accept() so the test can still check which dialogs a command showed.
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown.push_back(d->windowTitle());
                d->accept();
            }
        });
        timer_.start(20);
    }
    // Captions in the order the dialogs were answered, repeats kept; tests only ask whether a
    // caption is among them.
    QStringList shown;

  private:
    QTimer timer_;
};

// The options must point into the temporary folder before AppContext is built from them, and the
// prompter must be set before the window exists. Members are destroyed in reverse order, so the
// acceptor stops first, the window goes before the context it refers to, and the folder is removed
// last.
struct Fixture {
    Fixture() {
        options.SettingsPath = dir / "VxInstr.conf";
        options.MachineSettingsPath = dir / "machine.conf";
        app = std::make_unique<AppContext>(options);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
    }
    // Two casts of 30 records give an open sample 60 measurements, the count the refused-import
    // test expects to keep. The returned path is the base name without an extension, as OpenFile
    // is given it.
    std::string Sample(const std::string& name) {
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 30;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(sim::WriteSampleFileSet(dir / name, spec));
        return dir / name;
    }
    // A missing action fails the test, but ASSERT only leaves this helper, so the calling test
    // goes on after it.
    void Trigger(const char* name) {
        QAction* a = window->Action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }

    test::TempDir dir;
    AppOptions options;
    test::RecordingPrompter prompter;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> window;
    Acceptor modal;
};

// The prompter's openName answers the open dialog and saveName the save dialog. The three N lines
// become three measurements, and the store's FileBase is the save name without ".VX8".
TEST(MainXport, ImportAsciiOpensTheImportedSet) {
    Fixture f;
    test::WriteBytes(f.dir / "capture.txt",
                     "DATE 26-05-14 TIME 08:00:00 INTV 1SEC\r\nTD 12\r\n"
                     "N0001 T 10.000 P 1.000\r\nN0002 T 10.100 P 2.000\r\n"
                     "N0003 T 10.200 P 3.000\r\nEND OF DATA\r\n");
    f.prompter.openName = f.dir / "capture.txt";
    f.prompter.saveName = f.dir / "IMP.VX8";
    f.Trigger("mnuImportAscii");
    EXPECT_TRUE(f.app->S.Store.Loaded);
    EXPECT_EQ(f.app->S.Store.FileBase, f.dir / "IMP");
    EXPECT_EQ(f.app->S.Store.Count(), 3);
    EXPECT_TRUE(f.modal.shown.contains(QStringLiteral("Select first and last measurement")));
}

TEST(MainXport, ARefusedImportSaysWhereInTheFileAndKeepsTheOpenFile) {
    Fixture f;
    ASSERT_TRUE(f.window->OpenFile(QString::fromStdString(f.Sample("CAST"))));
    const std::string bad = f.dir / "bad.txt";
    test::WriteBytes(bad,
                     "DATE 26-05-14 TIME 08:00:00 INTV 1SEC\r\nTD 12\r\n"
                     "N0001 T 10.000 P 1.000\r\nN0002 T 023 P 2.000\r\n"
                     "N0003 T 10.200 P 3.000\r\nEND OF DATA\r\n");
    f.prompter.openName = bad;
    f.prompter.answer = false;  // no masking of the errors
    f.Trigger("mnuImportAscii");
    const std::vector<std::string>& said = f.prompter.said;
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "warning:" + bad +
                            " has unreadable values or gaps: measurement 2 (line 4); nothing "
                            "was saved"),
              said.end());
    // The refusal must not be reported with the generic connection advice.
    for (const std::string& line : said)
        EXPECT_EQ(line.find("Check all connections"), std::string::npos) << line;
    // A refused import must not write a set named after the capture.
    EXPECT_FALSE(FileExists(f.dir / "bad.VX8"));
    // The file that was open still is.
    EXPECT_TRUE(f.app->S.Store.Loaded);
    EXPECT_EQ(f.app->S.Store.FileBase, f.dir / "CAST");
    // 60 is the two casts of 30 records from Sample, unchanged by the failed import.
    EXPECT_EQ(f.app->S.Store.Count(), 60);
}

// The capture stops after N0003 with no END OF DATA line. The three measurements read are still
// saved and opened, and a warning names the last one.
TEST(MainXport, ACaptureWithoutItsEndLineIsSavedAndSaysSo) {
    Fixture f;
    const std::string cut = f.dir / "cut.txt";
    test::WriteBytes(cut,
                     "DATE 26-05-14 TIME 08:00:00 INTV 1SEC\r\nTD 12\r\n"
                     "N0001 T 10.000 P 1.000\r\nN0002 T 10.100 P 2.000\r\n"
                     "N0003 T 10.200 P 3.000\r\n");
    f.prompter.openName = cut;
    f.prompter.saveName = f.dir / "CUT.VX8";
    f.Trigger("mnuImportAscii");
    const std::vector<std::string>& said = f.prompter.said;
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "warning:" + cut +
                            ": capture ends without its end line after measurement 3; partial "
                            "set saved"),
              said.end());
    EXPECT_TRUE(f.app->S.Store.Loaded);
    EXPECT_EQ(f.app->S.Store.FileBase, f.dir / "CUT");
    EXPECT_EQ(f.app->S.Store.Count(), 3);
}

// Each export is answered by the prompter's saveName, and its options dialog is accepted by the
// Acceptor. The 11 and 8 passed to substr are the lengths of the expected headers "From file: "
// and "* File: ".
TEST(MainXport, TableAndTideExportsFromTheExportMenu) {
    Fixture f;
    ASSERT_TRUE(f.window->OpenFile(QString::fromStdString(f.Sample("CAST"))));
    f.prompter.saveName = f.dir / "depths.txt";
    f.Trigger("mnuExportStdDepth");
    EXPECT_TRUE(f.modal.shown.contains(QStringLiteral("Export data")));
    EXPECT_EQ(test::ReadBytes(f.dir / "depths.txt").substr(0, 11), "From file: ");
    f.prompter.saveName = f.dir / "temps";  // no extension: ".txt" is added
    f.Trigger("mnuExportStdTemp");
    EXPECT_TRUE(FileExists(f.dir / "temps.txt"));
    f.prompter.saveName = f.dir / "level";
    // The name "level" has no extension, and the tide file is expected as "level.td1".
    f.Trigger("mnuExportTide");
    EXPECT_TRUE(f.modal.shown.contains(QStringLiteral("Enter header info")));
    EXPECT_EQ(test::ReadBytes(f.dir / "level.td1").substr(0, 8), "* File: ");
    EXPECT_TRUE(f.app->S.Store.Loaded);  // the exports leave the file open
}

// The Acceptor presses OK on the split dialog with every field left empty, so the split's own
// checks produce the refusal read below.
TEST(MainXport, SplitAndSurferOpenTheirDialogs) {
    Fixture f;
    ASSERT_TRUE(f.window->OpenFile(QString::fromStdString(f.Sample("CAST"))));
    f.Trigger("mnuSplitFile");
    EXPECT_TRUE(f.modal.shown.contains(QStringLiteral("Split measurement file")));
    // OK without a split point or names is refused, and the file stays open.
    EXPECT_EQ(f.prompter.said.back(), "error:Blank output file name");
    EXPECT_TRUE(f.app->S.Store.Loaded);
    f.Trigger("mnuSurfer");
    EXPECT_TRUE(f.modal.shown.contains(QStringLiteral("Iso line data for SURFER")));
}

}  // namespace
}  // namespace vx
