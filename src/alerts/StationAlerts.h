// The alert rules as the station reader calls them: each station's values
// after a read checked against its reference or its limits, due messages
// handed to a sender, and the times of the messages kept in the station's
// run-time part. The times run on whether or not the sender delivered a
// message: the sender keeps what it could not deliver and is asked to try
// again after every check that has nothing new for it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "alerts/AlertConfig.h"
#include "alerts/AlertRules.h"
#include "stations/AlertHooks.h"
#include "stations/T55Samples.h"

namespace vx {

// Sends an alert by the ways switched on; true when it went out.
using AlertSend = std::function<bool(const AlertMessage&)>;
// Tries again what the ways have not delivered yet.
using AlertRetry = std::function<void()>;
// Sends the daily digest by mail; true when it went out.
using DigestSend = std::function<bool(const std::string& subject, const std::string& body)>;

class StationAlerts final : public AlertRules {
  public:
    StationAlerts(AlertConfig config, AlertNames names, AlertSend send, AlertRetry retry = {});

    int RelativeCheck(StationEntry& station, const ReferenceValues& reference,
                      TDateTime now) override;
    int AbsoluteCheck(StationEntry& station, bool newData, TDateTime now) override;
    void ScanProfileFile(StationEntry& station, const std::string& path) override;
    // The silence rules switched on; a rule switched off forgets its state.
    // The samples are read from the station's data files.
    int SilenceCheck(StationEntry& station, bool afterRead, TDateTime now) override;
    // The daily digest when it is due; it stays due until `digest` sent it.
    void Watch(const StationTable& table, TDateTime now) override;

    // Every message handed to the sender, and every digest sent, is
    // written to the log at `path` (AlertLogFilePath); none: no log, and
    // the digest is not sent.
    void SetLog(std::string path) { logPath_ = std::move(path); }
    // Where the silence rules take a station's newest `count` samples from:
    // its data files unless set (a replay gives what was stored by then).
    using SampleSource = std::function<RecentSamples(const StationEntry&, std::size_t count)>;
    void SetSampleSource(SampleSource source) { samples_ = std::move(source); }
    void SetDigestSender(DigestSend digest) { digest_ = std::move(digest); }

    const AlertConfig& Config() const { return config_; }
    // New settings or names take effect at the next check.
    void SetConfig(AlertConfig c) { config_ = std::move(c); }
    void SetNames(AlertNames n) { names_ = std::move(n); }

  private:
    // Hands a due message to the sender.
    void Hand(const AlertMessage& m, TDateTime now);
    int Finish(const AlertResult& r, bool buoy, StationEntry& station, AlertTimes& t,
               double nowMinutes);

    AlertConfig config_;
    AlertNames names_;
    AlertSend send_;
    AlertRetry retry_;
    DigestSend digest_;
    std::string logPath_;
    SampleSource samples_;
    // The last digest as this copy knows it (read from the log once).
    std::optional<std::optional<TDateTime>> lastDigest_;
};

}  // namespace vx
