// What the main window tests share: a window made the way main() makes it,
// with a settings file of the test's own, and the modal dialogs its commands
// open answered with OK.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/MainWindow.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

// The main window tests sit in this namespace with their fixture: a unity
// build puts several test files into one unit, and the other files have
// fixtures of the same names.
namespace vx::mainwindowtest {

// Modal dialogs that a command opens (the series selection after a file is
// opened) are answered with OK as soon as they show.
class ModalAcceptor {
  public:
    ModalAcceptor() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The download dialog closes itself when the readout is done.
            if (d && d->windowTitle() != QStringLiteral("Download")) {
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

// A settings file of the test's own, and a window made the way main() makes it.
struct Fixture {
    explicit Fixture(QStringList args = {}) {
        options.SettingsPath = dir.Path() + "/VxInstr.conf";
        options.MachineSettingsPath = dir.Path() + "/machine.conf";
        options.Arguments = std::move(args);
    }
    void Settings(const std::function<void(SettingsStore&)>& write) {
        OpenedUserSettings o = OpenUserSettings(options.SettingsPath, {});
        write(*o.Store);
        ASSERT_TRUE(o.Store->Flush());
    }
    MainWindow& Window() {
        app = std::make_unique<AppContext>(options);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
        return *window;
    }
    std::string Sample(const std::string& name, int casts = 2) {
        sim::SampleSpec spec;
        spec.casts = casts;
        spec.recordsPerCast = 30;
        const std::string base = dir.Path() + "/" + name;
        EXPECT_TRUE(sim::WriteSampleFileSet(base, spec));
        return base;
    }

    test::TempDir dir;
    AppOptions options;
    test::RecordingPrompter prompter;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> window;
    ModalAcceptor modal;
};

}  // namespace vx::mainwindowtest
