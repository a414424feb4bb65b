// The scheduler, the start of a read, the station file and the commands.
#include "stations/StationReader.h"

#include <cmath>

#include "stations/PrivateFile.h"
#include "stations/StationPages.h"

namespace vx {

TDateTime TruncMinute(TDateTime t) {
    // A hair added so that 12:05:00 stored as 12:04:59.99999 stays 12:05.
    return std::floor(t * 1440.0 + 1e-6) / 1440.0;
}

StationReader::StationReader(const Clock& clock, PageFetcher& fetcher, FtpClientFactory ftp,
                       AlertRules& alerts, Trace* trace)
    : clock_(clock),
      fetcher_(fetcher),
      ftp_(std::move(ftp)),
      alerts_(alerts),
      trace_(trace),
      holdOffUntil_(clock.Now() + kHoldOffSeconds / kSecondsPerDay) {}

StationReader::~StationReader() {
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

// --- the station file ----------------------------------------------------------------

bool StationReader::Load(const std::string& path) {
    path_ = path;
    StationFileLoad load = LoadStationFile(path);
    table_ = std::move(load.Table);
    error_ = load.Error;
    if (load.Converted)
        Note("Stations: " + path + " converted from the older layout; the old file is kept as " +
             OldStationFileCopy(path));
    for (auto& st : table_) {
        GatherFiles(st);
        SeedSampleTimes(st);
    }
    ListChanged();
    return error_.empty();
}

bool StationReader::Save() {
    if (path_.empty())
        return false;
    std::string error;
    if (!SaveStationFile(path_, table_, error)) {
        error_ = error;
        Note("Stations: " + error);
        return false;
    }
    if (OnFileWritten)
        OnFileWritten();
    return true;
}

// --- the timer -----------------------------------------------------------------------

void StationReader::Tick() {
    if (ticking_ || stopping_)
        return;
    ticking_ = true;
    if (Now() < holdOffUntil_ || passive_) {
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
    if (table_.empty())
        return;
    const TDateTime now = Now();
    const int n = static_cast<int>(table_.size());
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
    st.S.NextRead = TruncMinute(Now()) + kMinute;
    lamp_ = StationLamp::Red;
    ReadEnded(st);
}

void StationReader::RequestPage(StationEntry& st, const char* path) {
    fetcher_.Request(st.S.Host, st.S.User, st.S.Password, path);
}

void StationReader::StartStation(int index) {
    StationEntry& st = table_[static_cast<std::size_t>(index)];
    lastStarted_ = index;
    reading_ = index;
    label_ = st.S.Name;
    lamp_ = StationLamp::Yellow;
    st.R.Problem.clear();
    const TDateTime now = Now();
    std::string error;
    if (st.S.Folder.empty() || !MakeFolders(st.S.Folder, error)) {
        StartFailed(st, st.S.Folder.empty() ? "no folder" : error);
        return;
    }
    if (st.S.Host.empty()) {
        StartFailed(st, "no host");
        return;
    }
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
        st.S.NextRead = TruncMinute(now);
        RequestPage(st, kT55Pages[0]);
    } else {
        RenewFileStamp(st);
        st.S.NextRead = TruncMinute(now) + (automatic ? 10 : st.S.Interval) * kMinute;
        st.R.Result = kResRead;
        st.R.ReadPhase = st.R.ClockOffset >= -900 ? 1 : 0;
        st.R.CurrentProfile = 0;
        RequestPage(st, kQmsRequests[st.R.ReadPhase]);
    }
    ListChanged();
}

void StationReader::ReadEnded(StationEntry& st) {
    reading_ = -1;
    Save();
    ListChanged();
    if (OnReadFinished)
        OnReadFinished();
    (void)st;
}

// --- commands --------------------------------------------------------------------------

void StationReader::ReadAll() {
    const TDateTime now = Now();
    for (auto& st : table_) {
        st.S.NextRead = now;
        st.S.LastProfile = 0;
    }
    Save();
    ListChanged();
}

void StationReader::Add(StationStoredRecord entry) {
    entry.Version = 2;
    StationEntry e;
    e.S = std::move(entry);
    GatherFiles(e);
    SeedSampleTimes(e);
    table_.push_back(std::move(e));
    Save();
    ListChanged();
}

void StationReader::Edit(int index, StationStoredRecord entry) {
    if (index < 0 || index >= static_cast<int>(table_.size()))
        return;
    StationEntry& st = table_[static_cast<std::size_t>(index)];
    const bool samePlace = st.S.Folder == entry.Folder && st.S.Prefix == entry.Prefix;
    st.S = std::move(entry);
    st.S.Version = 2;
    if (!samePlace)
        st.R.LastSampleTimes = {};
    GatherFiles(st);
    SeedSampleTimes(st);
    Save();
    ListChanged();
}

void StationReader::Remove(int index) {
    if (index < 0 || index >= static_cast<int>(table_.size()) || index == reading_)
        return;
    table_.erase(table_.begin() + index);
    if (reading_ > index)
        --reading_;
    if (lastStarted_ >= index)
        --lastStarted_;
    Save();
    ListChanged();
}

}  // namespace vx
