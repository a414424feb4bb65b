// Everything the windows of the desktop program share for the life of the
// process: the open file's session, the catalogue, the settings, the three
// links and the instrument dialogue, the waiter and the user-facing
// interfaces. One instance, made by main() (or by a test) and handed to
// every window; nothing here is global.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "app/BuildInfo.h"
#include "app/QtPrompter.h"
#include "app/QtWaiter.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "data/SettingsStore.h"
#include "link/CommParams.h"
#include "link/Dialogue.h"
#include "link/InstrumentPort.h"
#include "link/PosixFactory.h"
#include "processing/SetQc.h"
#include "seawater/StandardTables.h"

namespace vx {

// Trace lines: standard error always, and the debug window while it shows.
class AppTrace final : public Trace {
  public:
    explicit AppTrace(const Clock& clock) : clock_(clock) {}
    void Line(std::string_view text) override;
    // The debug window's memo, while it is showing.
    std::function<void(const QString&)> Window;

  private:
    const Clock& clock_;
};

// Process-wide switches from the command line and the machine settings.
struct StartSwitches {
    bool AutoDownloadDebug = false;
    bool FastPC = false;
    bool DebugButtons = false;
};

struct AppOptions {
    // The settings file; empty: the user's own (XDG config folder).
    std::string SettingsPath;
    // The machine-wide switches file; empty: the system's.
    std::string MachineSettingsPath;
    // The station table; empty: the user's own (XDG data folder).
    std::string StationTablePath;
    // The first command-line argument (switches, "export").
    QStringList Arguments;
    // The build's special-build mark (tests try both).
    bool SpecialBuild = IsSpecialBuild();
};

class AppContext {
  public:
    explicit AppContext(AppOptions options);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    AppOptions Options;
    SystemClock Clock;
    QtWaiter Waiter;
    QtPrompter Prompter;
    AppTrace TraceSink{Clock};
    Session S{Prompter, TraceSink, Clock};
    ChannelCatalogue Catalogue;
    PosixTransportFactory Ports;
    InstrumentPort InstComm{Ports, Waiter, Clock};
    InstrumentPort AuxComm{Ports, Waiter, Clock};
    InstrumentPort TcpLogComm{Ports, Waiter, Clock};
    InstrumentDialogue Dialogue{InstComm, Waiter, Clock, &TraceSink};
    std::unique_ptr<FileSettingsStore> Settings;
    AppSettings Values;
    // Link values of this run only (the chart datum of calculated values).
    LinkRuntime Link;
    // The tables of the selection, rebuilt with its statistics.
    StandardTables Tables;
    // The quality flags of the open set.
    SetQc Qc;
    StartSwitches Switches;
    // Set when the main window is closing: waiting loops end.
    bool Closing = false;
};

}  // namespace vx
