// The log of the alerts handed to the senders and of the daily digests
// sent, one line each in a text file beside the station table (see
// AlertLogFilePath), fields separated by tabs:
//
//   2025-01-01 13:00:05  alert   Fjord  Fjord: First warning.  Alarm: No data since ...
//   2025-01-02 07:00:01  digest         Daily digest 2025-01-02: all stations sending
//
// the time, "alert" or "digest", the station, the subject and the first
// line of the text. The digest reads the alerts of its day from it, and
// whether it went out today. Entries older than a week are dropped when
// the file has grown large.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "alerts/AlertRules.h"
#include "data/DateTime.h"

namespace vx {

struct AlertLogEntry {
    TDateTime At = 0;
    bool Digest = false;
    std::string Station, Subject, Line;
};

class AlertLog {
  public:
    explicit AlertLog(std::string path) : path_(std::move(path)) {}

    // Appends an entry; false when the file cannot be written.
    bool Add(TDateTime at, const AlertMessage& m);
    bool AddDigest(TDateTime at, const std::string& subject);
    // Every entry, oldest first; lines that do not read are skipped.
    std::vector<AlertLogEntry> Read() const;
    // When the last digest went out.
    static std::optional<TDateTime> LastDigest(const std::vector<AlertLogEntry>& entries);

    const std::string& Path() const { return path_; }

  private:
    bool Append(TDateTime at, const AlertLogEntry& e);
    std::string path_;
};

}  // namespace vx
