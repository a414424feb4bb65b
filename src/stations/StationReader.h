// StationReader: the network station reader. It keeps the station table and
// its file, runs one step of the scheduler every second (Timer2), reads the
// stations that are due, one at a time, through the page fetcher or an FTP
// mirror thread, stores what they deliver in each station's folder, works
// out the next read times and hands the new values to the alert rules.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/Interfaces.h"
#include "stations/AlertHooks.h"
#include "stations/FtpMirror.h"
#include "stations/PageFetch.h"
#include "stations/StationFileLock.h"
#include "stations/StationMerge.h"
#include "stations/StationPages.h"
#include "stations/StationTable.h"

namespace vx {

class AlertStateFile;

// The status-bar lamp of the station reader (Shape3).
enum class StationLamp { None, Yellow, Green, Red, Orange };

// Codes of the cross-instance notice sent by the reader's owner.
inline constexpr int kNoticeStarting = 10;    // the hold-off after start is running
inline constexpr int kNoticeScheduling = 11;  // this copy's scheduler runs
inline constexpr int kNoticeTableWritten = 13;

inline constexpr double kMinute = 1.0 / 1440.0;
// The time truncated to its minute.
TDateTime TruncMinute(TDateTime t);

class StationReader {
  public:
    // The first ticks after start only announce the copy.
    static constexpr double kHoldOffSeconds = 5;

    StationReader(const Clock& clock, PageFetcher& fetcher, FtpClientFactory ftp,
                  AlertRules& alerts, Trace* trace = nullptr);
    ~StationReader();
    StationReader(const StationReader&) = delete;
    StationReader& operator=(const StationReader&) = delete;

    // --- the station file ---------------------------------------------------------
    // Loads the table: run-time parts initialised, the newest stored sample
    // times taken from the data files, file lists gathered and the alert
    // state read from the file beside the table. False with LastError()
    // when the file could not be read (the table is then empty).
    bool Load(const std::string& path);
    // Writes this copy's changes: under the table's lock the file is read
    // again, only what this copy changed since it last read or wrote the
    // file is applied to it, and the result is written and taken over. On
    // success OnFileWritten follows.
    bool Save();
    // Takes over what another program changed in the file, keeping this
    // copy's changes that are not written yet.
    bool Reload();
    // Reload() when the file is not the one this copy last read or wrote.
    bool ReloadIfChanged();
    // A copy that only shows the table: it never writes the table, the
    // data files or the alert state.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    const std::string& FilePath() const { return path_; }
    const std::string& LastError() const { return error_; }

    // --- the timer -------------------------------------------------------------------
    // Timer2: during the hold-off only notice 10; afterwards notice 11 and
    // one scheduler step. Nothing while a tick runs or the program stops.
    void Tick();
    // One scheduler step.
    void Step();
    bool Enabled() const { return enabled_; }
    void SetStopping() { stopping_ = true; }
    // Another copy of the program runs the schedule: ticks only announce.
    void SetPassive(bool passive) { passive_ = passive; }
    bool Passive() const { return passive_; }
    // A read is under way (the index of its station, else -1).
    int Reading() const { return reading_; }
    // The station started last (its index now; -1 when it is gone).
    int LastStarted() const { return lastStarted_; }
    // The largest file an FTP mirror fetches.
    void SetFtpMaxFileBytes(std::uint64_t bytes) { ftpMaxFileBytes_ = bytes; }

    // --- commands ----------------------------------------------------------------------
    // "Read all": every station due now, buoy profiles read anew.
    void ReadAll();
    // Appends a new entry (already checked); it is saved and its files
    // gathered. The three return whether the change was written.
    bool Add(StationStoredRecord entry);
    // Replaces the stored part of entry `index` (already checked).
    bool Edit(int index, StationStoredRecord entry);
    bool Remove(int index);

    StationTable& Table() { return table_; }
    const StationTable& Table() const { return table_; }
    const ReferenceValues& Reference() const { return reference_; }
    StationLamp Lamp() const { return lamp_; }
    // lblActiveStn: the station being read, or read last.
    const std::string& ActiveLabel() const { return label_; }

    // The file gathering of one station (after a read, an edit, and on load).
    void GatherFiles(StationEntry& st);

    // --- events to the owner ---------------------------------------------------------
    std::function<void()> OnListChanged;
    std::function<void()> OnFileWritten;
    std::function<void()> OnReadFinished;
    std::function<void(int code)> OnNotice;

  private:
    TDateTime Now() const { return clock_.Now(); }
    void Note(const std::string& text);
    void ListChanged();
    void StartStation(int index);
    void StartFailed(StationEntry& st, const std::string& why);
    // The reason of a failed read, to the trace and the station's entry.
    void Problem(StationEntry& st, const std::string& why);
    void RequestPage(StationEntry& st, const char* path);
    void ProcessResponse(PageResponse response);
    void ProcessT55(StationEntry& st, const PageResponse& response);
    void FinishT55(StationEntry& st);
    void ProcessQms(StationEntry& st, const PageResponse& response);
    void FinishQms(StationEntry& st, int result);
    void ProcessMirror();
    void ReadEnded(StationEntry& st);
    // Appends the samples of a T55 page of `kind`; false on a file error.
    bool StoreT55Page(StationEntry& st, int kind, const T55Page& page);
    // A parsed page of `kind` into the files and the run-time part; its result.
    int ApplyT55Page(StationEntry& st, int kind, const T55Page& page);
    void SeedSampleTimes(StationEntry& st);
    void RenewFileStamp(StationEntry& st);
    // The run-time part of an entry new to this copy, from its files.
    void PrepareEntry(StationEntry& st, const AlertStateFile& alerts);
    // Takes a merged table in place of table_, following the indexes.
    void TakeMerge(StationMerge merge);
    // The alert state of `st` as the file beside the table has it.
    void RecallAlertState(StationEntry& st);
    // Under the table's lock: the alert state of the stations just read or
    // checked, and no state for the stations named in `cleared` (added or
    // removed).
    void KeepAlertStates(const std::vector<std::string>& cleared);
    // The alert state of the station `name` is written at the next save.
    void KeepAlertStateOf(const std::string& name);
    // The silence rules of a moored station; the highest state of them.
    int CheckSilence(StationEntry& st, bool afterRead);
    // Once a minute between reads: the silence rules of every active moored
    // station and the rules' look at the whole table.
    void Watch(TDateTime now);

    const Clock& clock_;
    PageFetcher& fetcher_;
    FtpClientFactory ftp_;
    AlertRules& alerts_;
    Trace* trace_;
    std::string path_, error_;
    StationTable table_;
    FileStamp stamp_;                    // of the file as last read or written
    std::vector<std::string> removed_;   // names removed and not yet written
    std::vector<std::string> alertsOf_;  // the stations whose alert state is to be kept
    TDateTime lastWatch_ = 0;            // the last Watch (0: none yet)
    ReferenceValues reference_;
    std::unique_ptr<FtpMirrorThread> mirror_;
    std::uint64_t ftpMaxFileBytes_ = kDefaultFtpMaxFileBytes;
    TDateTime holdOffUntil_;
    int reading_ = -1;
    int lastStarted_ = -1;
    bool ticking_ = false, stopping_ = false, enabled_ = false, passive_ = false;
    bool readOnly_ = false;
    StationLamp lamp_ = StationLamp::None;
    std::string label_;
};

}  // namespace vx
