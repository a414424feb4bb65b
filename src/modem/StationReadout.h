// What a call of the call list needs from the download: the dialogue's
// silent readout into a file set, and the removal of what that readout
// wrote when the station's readout failed after all. Over a satellite link
// the download accepts numbers that run backwards (a resent block) and
// waits longer for the next character; in handshake mode a link that went
// silent is dialled again and the readout goes on.
#pragma once

#include <string>

#include "data/Session.h"
#include "link/Dialogue.h"
#include "link/Download.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"

namespace vx {

class StationReadout {
  public:
    // No character for this long ends a readout (the satellite link's limit is longer).
    static constexpr Millis kIdleLimit = 40000;
    static constexpr Millis kIdleLimitIridium = 60000;

    // Installs itself as the dialogue's RunDownload and DeleteDownloadedFiles
    // hooks; the previous hooks are put back when it goes.
    StationReadout(Session& session, InstrumentDialogue& dialogue, InstrumentPort& comm,
                   Waiter& waiter);
    ~StationReadout();
    StationReadout(const StationReadout&) = delete;
    StationReadout& operator=(const StationReadout&) = delete;

    // The readouts run over a satellite link (longer idle limit).
    bool Iridium = false;
    // Handshake mode over that link: measurement numbers may run backwards.
    std::function<bool()> IridiumHandshake;
    // Brings a silent satellite connection back (hangs up, dials again);
    // true when connected. Used for a readout begun in handshake mode;
    // without it, or otherwise, a silent readout is cancelled.
    std::function<bool()> Redial;

    // A silent download into `fileName` (empty: memory only).
    DownloadResult Run(const std::string& fileName);
    // Removes the files of the last readout, and only those it wrote
    // itself: a failed readout never takes an older file of the same name.
    void DeleteLast();

    // The base name the last readout saved (empty when it saved nothing).
    const std::string& SavedBase() const { return savedBase_; }
    const DownloadOutcome& LastOutcome() const { return outcome_; }

  private:
    Session& session_;
    InstrumentDialogue& dialogue_;
    InstrumentPort& comm_;
    Waiter& waiter_;
    std::function<DownloadResult(const std::string&)> previousRun_;
    std::function<void()> previousDelete_;
    std::string savedBase_;
    DownloadOutcome outcome_;
};

}  // namespace vx
