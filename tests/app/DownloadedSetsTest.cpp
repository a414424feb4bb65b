// The desktop program reads out the simulator program on a pseudo-terminal
// (demo mode) for every instrument type: the download dialog, the
// optional-channel dialog that follows it (it rewrites the header) and the
// file opened in the list. The set on disk holds the generator's values and
// the derived channels computed by the tests' own equations; the list
// shows the channels the header names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/instrument/DemoInstrument.h"
#include "app/instrument/InstrumentPage.h"
#include "sim/SampleSet.h"
#include "support/DownloadedSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"
#include "views/ListView.h"

namespace vx {
namespace {

// Dialogs that show modally (the optional-channel parameters after the
// download) are answered with OK and remembered.
class ModalAcceptor {
  public:
    ModalAcceptor() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The download dialog closes itself when the readout is done.
            if (d && d->windowTitle() != QStringLiteral("Download")) {
                shown.push_back(d->windowTitle().toStdString());
                d->accept();
            }
        });
        timer_.start(20);
    }
    std::vector<std::string> shown;

  private:
    QTimer timer_;
};

std::vector<std::string> Headings(const ListRows& rows) {
    std::vector<std::string> out;
    for (const Column& c : rows.Columns())
        out.push_back(c.Info.ShortHeading);
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

TEST(DesktopDownload, EveryInstrumentTypeGivesASetWithItsDerivedChannels) {
    for (const test::InstrumentType& type : test::InstrumentTypes()) {
        SCOPED_TRACE(type.Legend);
        test::TempDir dir;
        const sim::SampleSpec source = test::DownloadSource(type.Channels);
        ASSERT_TRUE(sim::WriteSampleFileSet(dir / "src", source));

        AppOptions options;
        options.SettingsPath = dir / "VxInstr.conf";
        options.MachineSettingsPath = dir / "machine.conf";
        AppContext app(options);
        test::RecordingPrompter prompter;
        app.S.SetPrompter(prompter);
        MainWindow w(app);
        ModalAcceptor modal;

        DemoInstrument demo(app.Ports.Ports(), app.InstComm, app.Waiter);
        DemoInstrument::Options o;
        o.Program = QStringLiteral(VX800SIM_PATH);
        o.Arguments = {QStringLiteral("--file"), QString::fromStdString(dir / "src.VX8"),
                       QStringLiteral("--baud"), QStringLiteral("115200")};
        ASSERT_TRUE(demo.Start(o)) << demo.Error().toStdString();
        prompter.saveName = dir / "DL.VX8";
        w.ShowPage(MainWindow::Page::Instrument);
        w.Instrument()->StartDownload(DownloadKind::Memory);
        ASSERT_TRUE(app.S.Store.Loaded) << testing::PrintToString(prompter.said);
        EXPECT_EQ(app.S.Store.FileBase, dir / "DL");

        const bool optional = (type.Channels & 0xFFC0) != 0;
        EXPECT_EQ(Has(modal.shown, "Optional channel parameters"), optional);
        test::ExpectDownloadedSet(dir / "DL", source, type.SavedFlags);

        // The list names what the set holds.
        const std::vector<std::string> headings = Headings(w.List()->Rows());
        const bool derived = (type.SavedFlags & 0x3) != 0;
        EXPECT_EQ(Has(headings, "Sal."), derived);
        EXPECT_EQ(Has(headings, "Cond."), derived);
        EXPECT_EQ(Has(headings, "S. vel."), derived);
    }
}

}  // namespace
}  // namespace vx
