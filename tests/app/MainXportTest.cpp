// The main window's table and tide exports, the ASCII import, the split and
// the SURFER export reached from their menu items (offscreen).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>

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
    Acceptor() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown.push_back(d->windowTitle());
                d->accept();
            }
        });
        timer_.start(20);
    }
    QStringList shown;

  private:
    QTimer timer_;
};

struct Fixture {
    Fixture() {
        options.SettingsPath = dir / "VxInstr.conf";
        options.MachineSettingsPath = dir / "machine.conf";
        app = std::make_unique<AppContext>(options);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
    }
    std::string Sample(const std::string& name) {
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 30;
        EXPECT_TRUE(sim::WriteSampleFileSet(dir / name, spec));
        return dir / name;
    }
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
    f.Trigger("mnuExportTide");
    EXPECT_TRUE(f.modal.shown.contains(QStringLiteral("Enter header info")));
    EXPECT_EQ(test::ReadBytes(f.dir / "level.td1").substr(0, 8), "* File: ");
    EXPECT_TRUE(f.app->S.Store.Loaded);  // the exports leave the file open
}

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
