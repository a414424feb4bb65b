// vx800w: the desktop program "Pelagon 800".
//
//   vx800w [SWITCHES] [FILE.VX8]   SWITCHES: DEBUG, FAST, AUTODOWNDEBUG[OFF] as the first argument
//   vx800w --demo                  the sample set, and a simulated instrument on a pseudo-terminal
//   vx800w export [/overwrite] FROM [TO]
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/AppContext.h"
#include "app/DemoStart.h"
#include "app/MainWindow.h"
#include "app/QuitSignals.h"
#include "app/instrument/DemoInstrument.h"

namespace {

constexpr const char* kNoDisplay =
    "vx800w: no display. The desktop program needs a graphical session (X11 or Wayland).\n"
    "On a machine without one, run it under a virtual display:\n"
    "    xvfb-run -a vx800w --demo\n"
    "or use the headless tool, which reads instruments out and converts and exports\n"
    "measurement files without a window:\n"
    "    vx800 --help\n";

bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fputs(kNoDisplay, stderr);
        return 1;
    }
    QApplication qapp(argc, argv);
    // At once: a SIGTERM that came before would end the program without its settings.
    vx::QuitSignals quitSignals;
    QApplication::setApplicationName(QStringLiteral("vx800w"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pelagon 800"));
    QApplication::setOrganizationName(QStringLiteral("QXP"));
    QApplication::setApplicationVersion(QStringLiteral(VX800_VERSION));

    QStringList args = QApplication::arguments();
    args.removeFirst();
    bool demo = false;
    QString settingsPath;
    QString openFile;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QStringLiteral("--demo")) {
            demo = true;
            args.removeAt(i);
        } else if (args[i] == QStringLiteral("--settings") && i + 1 < args.size()) {
            settingsPath = args[i + 1];
            args.remove(i, 2);
        } else if (args[i] == QStringLiteral("--help") || args[i] == QStringLiteral("-h")) {
            std::fputs(
                "usage: vx800w [DEBUG|FAST|AUTODOWNDEBUG|AUTODOWNDEBUGOFF] [FILE.VX8]\n"
                "       vx800w --demo          the sample set, and a simulated instrument on a\n"
                "                              pseudo-terminal (settings and files of its own)\n"
                "       vx800w --settings FILE another settings file\n"
                "       vx800w export [/overwrite] FROM [TO]\n",
                stdout);
            return 0;
        } else {
            ++i;
        }
    }
    // A measurement file given (a double-click in the file manager) is opened.
    if (!args.isEmpty() && args[0].toLower() != QStringLiteral("export"))
        for (const QString& a : args)
            if (a.endsWith(QStringLiteral(".vx8"), Qt::CaseInsensitive) && QFileInfo::exists(a))
                openFile = a;

    vx::AppOptions options;
    options.Arguments = args;
    const vx::DemoProfile profile = vx::DefaultDemoProfile();
    if (demo && settingsPath.isEmpty()) {
        // The demo has a settings profile of its own: the user's stay untouched.
        QDir().mkpath(profile.Folder);
        settingsPath = profile.SettingsPath();
    }
    options.SettingsPath = settingsPath.toStdString();
    // The demo's stations are its own, too.
    if (demo)
        options.StationTablePath =
            (profile.Folder + QStringLiteral("/VX800TCPdb.DBS")).toStdString();

    vx::AppContext app(options);
    vx::MainWindow window(app);
    std::unique_ptr<vx::DemoInstrument> instrument;
    if (demo) {
        // The simulator on a pseudo-terminal, the instrument link pointed at
        // it, and the sample set open. The build's simulator and sample while
        // they are there, else (installed) the simulator beside us or on the PATH.
        instrument =
            std::make_unique<vx::DemoInstrument>(app.Ports.Ports(), app.InstComm, app.Waiter);
        vx::DemoStartOptions demoOptions;
        demoOptions.Profile = profile;
        demoOptions.SampleBase = QStringLiteral(VX800_SAMPLE_BUILD_BASE);
        if (QFileInfo(QStringLiteral(VX800SIM_BUILD_PATH)).isExecutable())
            demoOptions.Instrument.Program = QStringLiteral(VX800SIM_BUILD_PATH);
        const QString error = vx::StartDemo(window, app, *instrument, demoOptions);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "vx800w: the demo instrument did not start: %s\n",
                         error.toLocal8Bit().constData());
            return 1;
        }
        std::printf("vx800w: the demo instrument is on %s\n",
                    instrument->PtyPath().toLocal8Bit().constData());
        std::fflush(stdout);
    }
    // A shutdown, a service manager or Ctrl-C in the terminal: closed as
    // by Exit, so that the settings of this run are kept.
    QObject::connect(&quitSignals, &vx::QuitSignals::quitRequested, &window, [&window] {
        window.close();
        QApplication::quit();
    });
    window.show();
    // From inside the main loop: the series selection it shows is a modal
    // loop of its own, which a quit must be able to end.
    if (!openFile.isEmpty())
        QTimer::singleShot(0, &window, [&window, openFile] { window.OpenFile(openFile); });
    if (quitSignals.Received())
        return 0;
    const int rc = QApplication::exec();
    return rc;
}
