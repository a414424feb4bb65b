/*
 * Runs a silent download on the dialogue's behalf by taking over its RunDownload and
 * DeleteDownloadedFiles hooks for this object's lifetime. Run records the base name its readout
 * saved under, and DeleteLast removes only files under that name, so the two work as a pair for
 * each readout.
 */
#include "StationReadout.h"

#include <cstdio>

#include "data/FileNames.h"

namespace vx {

StationReadout::StationReadout(Session& session, InstrumentDialogue& dialogue, InstrumentPort& comm,
                               Waiter& waiter)
    : session_(session), dialogue_(dialogue), comm_(comm), waiter_(waiter) {
    // The old hooks are kept before being overwritten so the destructor can put them back. The new
    // lambdas capture this, so no call may go through the hooks after destruction.
    previousRun_ = dialogue_.Hooks.RunDownload;
    previousDelete_ = dialogue_.Hooks.DeleteDownloadedFiles;
    dialogue_.Hooks.RunDownload = [this](const std::string& fileName) { return Run(fileName); };
    dialogue_.Hooks.DeleteDownloadedFiles = [this] { DeleteLast(); };
}

StationReadout::~StationReadout() {
    dialogue_.Hooks.RunDownload = previousRun_;
    dialogue_.Hooks.DeleteDownloadedFiles = previousDelete_;
}

DownloadResult StationReadout::Run(const std::string& fileName) {
    // Cleared first so that a run which saves nothing leaves no earlier base for DeleteLast to
    // remove.
    savedBase_.clear();
    DownloadUi none;
    Download d(session_, dialogue_, comm_, waiter_, none);
    DownloadRequest r;
    r.Silent = true;
    r.Save = !fileName.empty();
    r.TargetBase = fileName.empty() ? std::string() : DownloadBaseName(fileName);
    r.IdleTimeout = Iridium ? kIdleLimitIridium : kIdleLimit;
    // Handshake mode is asked only when the hook is set. A reconnect is given only for a satellite
    // link in handshake mode with a Redial hook.
    r.IridiumHandshake = IridiumHandshake && IridiumHandshake();
    if (Iridium && r.IridiumHandshake && Redial)
        r.Reconnect = Redial;
    outcome_ = d.Run(r);
    if (outcome_.Saved)
        savedBase_ = outcome_.SavedBase.empty() ? r.TargetBase : outcome_.SavedBase;
    if (outcome_.Empty)
        return DownloadResult::NoData;
    // Ok needs at least one record, and a successful save whenever saving was asked.
    if (outcome_.Result == ModalResult::Ok && (outcome_.Saved || !r.Save) && outcome_.Records > 0)
        return DownloadResult::Ok;
    return dialogue_.Aborted() ? DownloadResult::Aborted : DownloadResult::Failed;
}

void StationReadout::DeleteLast() {
    if (savedBase_.empty())
        return;
    // Each extension of the set is tried and only existing files are removed. The base is then
    // cleared, so a second call does nothing.
    for (const char* ext : {".VX8", ".OX2", ".OP2", ".GP2", ".RF2", ".INI"}) {
        const std::string path = SetFilePath(savedBase_, ext);
        if (FileExists(path))
            std::remove(path.c_str());
    }
    savedBase_.clear();
}

}  // namespace vx
