// The scheduler, the start of a read and the commands.
#include "stations/StationReader.h"

#include <algorithm>
#include <cmath>

#include "stations/AlertStateFile.h"
#include "stations/PrivateFile.h"
#include "stations/StationMerge.h"
#include "stations/StationPages.h"

namespace vx {

// Floors to the minute count, then divides back. Example: 12:05 is 725 minutes, but if t*1440
// comes out as 724.9999999, the added 1e-6 lifts it past 725 and floor gives 725, so the result is
// 12:05, not 12:04.
TDateTime TruncMinute(TDateTime t) {
    // A hair added so that 12:05:00 stored as 12:04:59.99999 stays 12:05.
    return std::floor(t * 1440.0 + 1e-6) / 1440.0;
}

// holdOffUntil_ lies kHoldOffSeconds after construction; until then Tick only sends notice 10.
StationReader::StationReader(const Clock& clock, PageFetcher& fetcher, FtpClientFactory ftp,
                             AlertRules& alerts, Trace* trace)
    : clock_(clock),
      fetcher_(fetcher),
      ftp_(std::move(ftp)),
      alerts_(alerts),
      trace_(trace),
      holdOffUntil_(clock.Now() + kHoldOffSeconds / kSecondsPerDay) {}

StationReader::~StationReader() {
    // Set first, so a Tick that arrives during destruction returns at once.
    stopping_ = true;
    // The mirror thread is asked to stop and joined by its destructor.
    mirror_.reset();
}

void StationReader::Note(const std::string& text) {
    if (trace_)
        trace_->Line(text);
}

void StationReader::ListChanged() {
    if (OnListChanged)
        OnListChanged();
}

// --- the timer -----------------------------------------------------------------------

void StationReader::Tick() {
    // ticking_ stops a Tick re-entered from a callback (OnNotice or anything Step triggers) from
    // running a second step inside the first.
    if (ticking_ || stopping_)
        return;
    ticking_ = true;
    // A passive copy never steps; it only takes in file changes so its list follows the copy that
    // runs the schedule.
    if (Now() < holdOffUntil_ || passive_) {
        if (passive_)
            ReloadIfChanged();
        if (OnNotice)
            OnNotice(kNoticeStarting);
    } else {
        enabled_ = true;
        if (OnNotice)
            OnNotice(kNoticeScheduling);
        Step();
    }
    ticking_ = false;
}

void StationReader::Step() {
    // Only one read runs at a time. While a request is out, the step only collects a finished
    // reply and returns, so the next station starts one tick later at the earliest.
    if (fetcher_.Pending()) {
        if (fetcher_.Done())
            ProcessResponse(fetcher_.Take());
        return;
    }
    if (mirror_) {
        if (mirror_->Ended())
            ProcessMirror();
        return;
    }
    // Stations added or edited by another program are read from now on.
    ReloadIfChanged();
    if (table_.empty())
        return;
    const TDateTime now = Now();
    // lastWatch_ == 0 makes the first step watch at once. The 1e-6 slack lets a tick that lands a
    // hair before the full minute still count.
    if (lastWatch_ == 0 || now - lastWatch_ >= kMinute * (1 - 1e-6)) {
        lastWatch_ = now;
        Watch(now);
    }
    const int n = static_cast<int>(table_.size());
    // The scan is round-robin, starting after the station started last. With n=4 and
    // lastStarted_=2 it checks 3, 0, 1, 2; with -1 it checks 0, 1, 2, 3. Only the first due
    // station starts.
    for (int k = 1; k <= n; ++k) {
        const int i = ((lastStarted_ < 0 ? -1 : lastStarted_) + k) % n;
        const StationStoredRecord& s = table_[static_cast<std::size_t>(i)].S;
        if (s.Active && s.NextRead <= now) {
            StartStation(i);
            return;
        }
    }
}

// --- starting a read -------------------------------------------------------------------

void StationReader::Problem(StationEntry& st, const std::string& why) {
    Note("Stations: " + st.S.Name + ": " + why);
    st.R.Problem = why;
}

void StationReader::StartFailed(StationEntry& st, const std::string& why) {
    Problem(st, why);
    st.R.Result = kResConnectFailed;
    // The station is retried in the next whole minute: a failure at 12:05:30 gives NextRead 12:06.
    st.S.NextRead = TruncMinute(Now()) + kMinute;
    lamp_ = StationLamp::Red;
    ReadEnded(st);
}

void StationReader::RequestPage(StationEntry& st, const char* path) {
    fetcher_.Request(st.S.Host, st.S.User, st.S.Password, path);
}

void StationReader::StartStation(int index) {
    StationEntry& st = table_[static_cast<std::size_t>(index)];
    // lastStarted_ is set here so the next scan begins after this station.
    lastStarted_ = index;
    reading_ = index;
    label_ = st.S.Name;
    // Another run of the scheduler (a single run from cron) may have gone on since.
    RecallAlertState(st);
    lamp_ = StationLamp::Yellow;
    st.R.Problem.clear();
    const TDateTime now = Now();
    std::string error;
    // MakeFolders runs only for a non-empty folder, and its error text becomes the problem.
    if (st.S.Folder.empty() || !MakeFolders(st.S.Folder, error)) {
        StartFailed(st, st.S.Folder.empty() ? "no folder" : error);
        return;
    }
    if (st.S.Host.empty()) {
        StartFailed(st, "no host");
        return;
    }
    // With the automatic interval, FTP stations come back after 5 minutes and the other non-T55
    // stations after 10; otherwise the stored interval in minutes is used.
    const bool automatic = st.S.Interval == kAutoInterval;
    if (st.S.UseFtp) {
        MirrorJob job;
        job.Host = st.S.Host;
        job.User = st.S.User;
        job.Password = st.S.Password;
        job.Type = st.S.Type;
        job.SyncDays = st.S.SyncDays;
        job.MaxFileBytes = ftpMaxFileBytes_;
        job.Root = st.S.Folder + st.S.Prefix;
        // Trailing slashes are dropped, but a root of just "/" stays.
        while (job.Root.size() > 1 && job.Root.back() == '/')
            job.Root.pop_back();
        st.R.Result = kResRead;
        st.R.ReadPhase = 2;
        st.S.NextRead = TruncMinute(now) + (automatic ? 5 : st.S.Interval) * kMinute;
        mirror_ = std::make_unique<FtpMirrorThread>(ftp_, std::move(job), now);
        ListChanged();
        return;
    }
    if (st.S.Type == StationType::T55) {
        if (st.S.Relation == StationRelation::Reference)
            reference_ = ReferenceValues{};
        RenewFileStamp(st);
        st.R.ReadPhase = 0;
        st.R.Result = kResRead;
        st.R.RequestResults = {};
        // NextRead stays at the current minute while the page chain runs; the chain starts with
        // the first page of kT55Pages.
        st.S.NextRead = TruncMinute(now);
        RequestPage(st, kT55Pages[0]);
    } else {
        RenewFileStamp(st);
        st.S.NextRead = TruncMinute(now) + (automatic ? 10 : st.S.Interval) * kMinute;
        st.R.Result = kResRead;
        // With a clock offset of -900 or more, the clock request (phase 0) is skipped and the read
        // begins at the status request. An offset of -1000 starts at "Time".
        st.R.ReadPhase = st.R.ClockOffset >= -900 ? 1 : 0;
        st.R.CurrentProfile = 0;
        RequestPage(st, kQmsRequests[st.R.ReadPhase]);
    }
    ListChanged();
}

int StationReader::CheckSilence(StationEntry& st, bool afterRead) {
    // Only moored stations have silence rules; every other type gives 0.
    if (st.S.Type != StationType::T55)
        return 0;
    return alerts_.SilenceCheck(st, afterRead, Now());
}

void StationReader::KeepAlertStateOf(const std::string& name) {
    if (std::find(alertsOf_.begin(), alertsOf_.end(), name) == alertsOf_.end())
        alertsOf_.push_back(name);
}

void StationReader::Watch(TDateTime now) {
    if (readOnly_)
        return;
    // Another run of the scheduler may have gone on since.
    const AlertStateFile file =
        path_.empty() ? AlertStateFile{} : AlertStateFile::Load(AlertStateFilePath(path_));
    for (StationEntry& st : table_) {
        if (!st.S.Active || st.S.Type != StationType::T55)
            continue;
        // A state not written yet (the table was locked) is newer than the file's.
        const bool pending =
            std::find(alertsOf_.begin(), alertsOf_.end(), st.S.Name) != alertsOf_.end();
        // A state taken from the file replaces the in-memory one only when this copy has none
        // pending for that station.
        if (const auto state = file.Of(st.S.Name); state && !pending)
            SetAlertState(st.R, *state);
        const auto before = st.R.Silence;
        CheckSilence(st, false);
        // Only a change in the silence state marks the station for writing.
        if (st.R.Silence != before)
            KeepAlertStateOf(st.S.Name);
    }
    alerts_.Watch(table_, now);
    if (alertsOf_.empty() || path_.empty())
        return;
    const StationFileLock lock(path_);
    // Without the lock, alertsOf_ is kept, so the pending states are written at a later Watch or
    // Save.
    if (!lock.Held()) {
        Note("Stations: the alert state is not kept: " + lock.Error());
        return;
    }
    KeepAlertStates({});
    ListChanged();
}

void StationReader::ReadEnded(StationEntry& st) {
    reading_ = -1;
    // A moored station that sends but is silent, or one of its sensors.
    if (CheckSilence(st, true) > 0 && lamp_ == StationLamp::Green)
        lamp_ = StationLamp::Orange;
    KeepAlertStateOf(st.S.Name);
    // `st` may move: the save takes in what other programs changed.
    Save();
    ListChanged();
    if (OnReadFinished)
        OnReadFinished();
}

// --- commands --------------------------------------------------------------------------

void StationReader::ReadAll() {
    // Every station: also those another program added since this copy last looked.
    ReloadIfChanged();
    const TDateTime now = Now();
    for (auto& st : table_) {
        // The next steps then start the stations one at a time in rotation order.
        st.S.NextRead = now;
        st.S.LastProfile = 0;
    }
    Save();
    ListChanged();
}

bool StationReader::Add(StationStoredRecord entry) {
    entry.Version = 2;
    StationEntry e;
    e.S = std::move(entry);
    // Samples are seeded before gathering, as in PrepareEntry.
    SeedSampleTimes(e);
    GatherFiles(e);
    table_.push_back(std::move(e));
    const bool saved = Save();
    ListChanged();
    return saved;
}

bool StationReader::Edit(int index, StationStoredRecord entry) {
    if (index < 0 || index >= static_cast<int>(table_.size()))
        return false;
    StationEntry& st = table_[static_cast<std::size_t>(index)];
    // This is compared before the new record replaces the old one. After a move, the sample times
    // and file stamp are cleared so seeding and gathering start from the new files.
    const bool samePlace = SameStationPlace(st.S, entry);
    st.S = std::move(entry);
    st.S.Version = 2;
    if (!samePlace) {
        st.R.LastSampleTimes = {};
        st.R.FileStamp.clear();
    }
    SeedSampleTimes(st);
    GatherFiles(st);
    const bool saved = Save();
    ListChanged();
    return saved;
}

bool StationReader::Remove(int index) {
    // The station being read cannot be removed.
    if (index < 0 || index >= static_cast<int>(table_.size()) || index == reading_)
        return false;
    // Only entries already in the file are recorded, so Save deletes them from the shared table;
    // an entry never written simply disappears.
    if (const auto& inFile = table_[static_cast<std::size_t>(index)].R.InFile)
        removed_.push_back(inFile->Name);
    table_.erase(table_.begin() + index);
    if (reading_ > index)
        --reading_;
    // The indexes after the removed one shift down. With lastStarted_=2 and entry 2 removed, it
    // becomes 1, so the scan continues at the former entry 3. Removing entry 0 when it was started
    // last gives -1.
    if (lastStarted_ >= index)
        --lastStarted_;
    const bool saved = Save();
    ListChanged();
    return saved;
}

}  // namespace vx
