// The state of one open measurement file and everything the operations on it
// consult: the store, the optional-channel values, the settings values that
// steer them, and the interfaces through which they talk to the user.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Interfaces.h"
#include "MeasStore.h"
#include "Selection.h"
#include "OptionalChannelStore.h"

namespace vx {

// Positions a download took from GPS, handed to the series lines it creates.
struct DownloadPositions {
    bool Asked = false;  // the download was asked to log positions
    double StartLat = kMissing, StartLon = kMissing;
    double EndLat = kMissing, EndLon = kMissing;
};

// Settings values that steer the computations (kept by the settings store).
struct SessionSettings {
    bool ShowCalcdensity = false;  // density also for files without S and C
    bool GpsDisplay = false;       // positions shown in lists and exports
    bool DensityInSitu = true;     // in-situ density; false: sigma-t
    int DepthType = 0;             // 0 pressure, 1 UNESCO, 2 fixed position, 3 profiling
    int OxUnit = 0;                // 0 mg/l, 1 ml/l, 2 µmol/kg, 3 µmol/l
    int TurbUnit = 0;              // 0 FTU, 1 NTU
};

// Depths of depth type 3, one per stored measurement, rebuilt on refresh.
struct ProfileDepths {
    std::vector<double> Depth;
    bool Valid = false;
};

class Session {
  public:
    // The interfaces default to a silent prompter, no trace and the system clock.
    Session();
    Session(Prompter& prompter, Trace& trace, const Clock& clock);

    MeasStore Store;
    OptionalChannelStore Optional;
    SessionSettings Settings;
    DownloadPositions Download;
    Selection Sel;
    ProfileDepths Profile;
    // "Error in Depth(...)" is shown once per open file, not once per row.
    bool DepthErrorShown = false;
    // Shown after an old file was converted in memory (without Cancel).
    std::function<void(Session&)> ShowSeriesSelection;
    // Runs after the statistics of the selection were computed: the tables
    // derived from the selection are rebuilt there.
    std::function<void(Session&)> StatsComputed;
    // The shallow-mask choice is a setting stored the moment it changes.
    std::function<void(bool)> OnMaskShallowChanged;

    Prompter& Ui() const { return *prompter_; }
    Trace& Log() const { return *trace_; }
    const Clock& Time() const { return *clock_; }
    void SetPrompter(Prompter& p) { prompter_ = &p; }
    void SetTrace(Trace& t) { trace_ = &t; }
    void SetClock(const Clock& c) { clock_ = &c; }
    Progress& Work() const { return *progress_; }
    void SetProgress(Progress& p) { progress_ = &p; }
    bool Silent() const { return prompter_->IsSilent(); }

    void DeriveFlags() { Store.DeriveFlags(Settings.ShowCalcdensity); }

  private:
    std::unique_ptr<Prompter> ownedPrompter_;
    std::unique_ptr<Trace> ownedTrace_;
    std::unique_ptr<Clock> ownedClock_;
    std::unique_ptr<Progress> ownedProgress_;
    Prompter* prompter_;
    Trace* trace_;
    const Clock* clock_;
    Progress* progress_;
};

}  // namespace vx
