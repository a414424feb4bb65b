// The demo mode's start: the simulated instrument on a pseudo-terminal, the
// sample measurement set copied into the demo's own profile and opened on
// the depth graph, and a first terminal line that says where the instrument
// is and what to do with it.
#pragma once

#include <QString>

#include "app/instrument/DemoInstrument.h"

namespace vx {

class AppContext;
class MainWindow;

// The demo's profile: a folder with its settings file and its copy of the
// sample set, so that neither the user's settings nor the build's sample are
// ever written by the demo.
struct DemoProfile {
    QString Folder;
    QString SettingsPath() const { return Folder + QStringLiteral("/VxInstr.conf"); }
    // The base name of the profile's copy of the sample set.
    QString SampleBase() const { return Folder + QStringLiteral("/DEMO"); }
};

// <user config folder>/QXP/vx800w/demo.
DemoProfile DefaultDemoProfile();

// Gives the profile a sample set unless it has one: a copy of the set at
// `sampleBase` (every file of it), or when that is missing one the
// simulator program writes. Returns why not, or an empty text.
QString ProvideDemoSample(const DemoProfile& profile, const QString& sampleBase,
                          const QString& simulator);

// The terminal's first line in the demo.
QString DemoTerminalLine(const QString& device);

struct DemoStartOptions {
    DemoProfile Profile;
    // The sample set the build writes (base name, without ".VX8").
    QString SampleBase;
    DemoInstrument::Options Instrument;
};

// Starts `instrument`, names its device in the status bar and the terminal,
// and opens the profile's sample set on the depth graph. Returns why the
// instrument did not start, or an empty text; a sample that cannot be had
// is traced and the demo goes on without it.
QString StartDemo(MainWindow& window, AppContext& app, DemoInstrument& instrument,
                  const DemoStartOptions& options);

}  // namespace vx
