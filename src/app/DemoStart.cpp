/*
 * Starts the demo. The simulated instrument is started and named in the status bar and the
 * terminal. The profile then gets a sample set, copied from the build's files or written by the
 * simulator, and the set is opened on the depth graph. A sample that cannot be had is only traced,
 * and the instrument page is shown instead.
 */
#include "app/DemoStart.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "app/AppContext.h"
#include "app/MainWindow.h"

namespace vx {

namespace {

// The files of a set; the main file last, so that a copy cut short is not
// taken for a whole one at the next start.
constexpr const char* kSetExtensions[] = {".OX2", ".OP2", ".GP2", ".RF2", ".INI", ".VX8"};
// The simulator gets one minute to write the sample before it counts as failed.
constexpr int kMakeSampleTimeoutMs = 60000;

QString CopySet(const QString& from, const QString& to) {
    QStringList copied;
    for (const char* ext : kSetExtensions) {
        const QString source = from + QLatin1String(ext);
        if (!QFileInfo::exists(source))
            continue;
        const QString target = to + QLatin1String(ext);
        // An earlier copy is removed first because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(target);
        // The build's files may be read-only (an installed tree); the copy is
        // the user's to change.
        if (!QFile::copy(source, target) ||
            !QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner |
                                               QFile::WriteOwner | QFile::ReadUser |
                                               QFile::WriteUser)) {
            // On any failure the copies already made are removed so that no partial set stays; if
            // .GP2 fails, the .OX2 and .OP2 copies made before it go.
            for (const QString& done : copied)
                QFile::remove(done);
            QFile::remove(target);
            return QStringLiteral("cannot copy %1 to %2").arg(source, target);
        }
        copied << target;
    }
    return {};
}

QString MakeSample(const QString& simulator, const QString& base) {
    if (simulator.isEmpty())
        return QStringLiteral("there is no sample set and no simulator to write one");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(simulator, {QStringLiteral("make-sample"), base}, QIODevice::ReadOnly);
    // Success needs the process to finish in time, exit normally with code 0 and leave the main
    // .VX8 file; if any of these is missing, the failure text is returned.
    if (!p.waitForFinished(kMakeSampleTimeoutMs) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0 || !QFileInfo::exists(base + QStringLiteral(".VX8")))
        return QStringLiteral("%1 make-sample %2 failed").arg(simulator, base);
    return {};
}

}  // namespace

DemoProfile DefaultDemoProfile() {
    return {QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
            QStringLiteral("/demo")};
}

QString ProvideDemoSample(const DemoProfile& profile, const QString& sampleBase,
                          const QString& simulator) {
    const QString to = profile.SampleBase();
    // An existing main file means the profile already has its set, so nothing is copied or
    // written.
    if (QFileInfo::exists(to + QStringLiteral(".VX8")))
        return {};
    if (!QDir().mkpath(profile.Folder))
        return QStringLiteral("cannot make the folder %1").arg(profile.Folder);
    // The build's set is used when its main file exists; otherwise the simulator is asked, and an
    // empty simulator path gives a message.
    if (!sampleBase.isEmpty() && QFileInfo::exists(sampleBase + QStringLiteral(".VX8")))
        return CopySet(sampleBase, to);
    return MakeSample(simulator, to);
}

QString DemoTerminalLine(const QString& device) {
    return QStringLiteral(
               "The demo instrument is on %1: press Download to read its memory, or type I to "
               "wake it")
        .arg(device);
}

QString StartDemo(MainWindow& window, AppContext& app, DemoInstrument& instrument,
                  const DemoStartOptions& options) {
    if (!instrument.Start(options.Instrument))
        return instrument.Error();
    window.SetDemoPort({options.Instrument.Port, instrument.PtyPath()});
    app.Dialogue.AddLine(DemoTerminalLine(instrument.PtyPath()).toLatin1().toStdString());

    const QString problem =
        ProvideDemoSample(options.Profile, options.SampleBase,
                          DemoInstrument::FindSimulator(options.Instrument.Program));
    // The depth graph is triggered only when the set was provided and opened; otherwise the
    // instrument page is shown, and success is still returned because the instrument runs.
    if (problem.isEmpty() &&
        window.OpenFile(options.Profile.SampleBase() + QStringLiteral(".VX8"), false)) {
        window.Action(QStringLiteral("mnuDepthGraph"))->trigger();
        return {};
    }
    if (!problem.isEmpty())
        app.TraceSink.Line(("The demo has no sample set: " + problem).toStdString());
    window.ShowPage(MainWindow::Page::Instrument);
    return {};
}

}  // namespace vx
