// What a read does with the replies: T55 pages, QMS2 clock, status and
// dump, and the end of an FTP mirror.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "data/FileNames.h"
#include "stations/StationPages.h"
#include "stations/StationReader.h"

namespace vx {

namespace {

// Appends lines with CR LF; false when the file cannot be written.
bool AppendLines(const std::string& path, const std::vector<std::string>& lines) {
    // A file that cannot be opened leaves the stream failed, so the result is false. An empty list
    // only opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (const std::string& l : lines)
        out << l << "\r\n";
    out.flush();
    return static_cast<bool>(out);
}

std::string OversizedText(const char* request, const std::string& host) {
    return std::string("the reply to ") + request + " from " + host +
           " is larger than the limit of " + SizeText(kMaxPageReply) + " and was dropped";
}

// "" joins to the bare name; "/data/" and "/data" both give "/data/name".
std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

}  // namespace

void StationReader::ProcessResponse(PageResponse response) {
    // A reply that arrives when no valid entry is being read is dropped.
    if (reading_ < 0 || reading_ >= static_cast<int>(table_.size()))
        return;
    StationEntry& st = table_[static_cast<std::size_t>(reading_)];
    if (!response.Connected) {
        Problem(st, "no connection to " + st.S.Host);
        st.R.Result = kResConnectFailed;
        // The next try is one minute after the current minute.
        st.S.NextRead = TruncMinute(Now()) + kMinute;
        lamp_ = StationLamp::Red;
        ReadEnded(st);
        return;
    }
    if (st.S.Type == StationType::T55)
        ProcessT55(st, response);
    else
        ProcessQms(st, response);
}

// --- T55 -------------------------------------------------------------------------------

bool StationReader::StoreT55Page(StationEntry& st, int kind, const T55Page& page) {
    // Folder is joined directly, relying on it ending with '/'.
    const std::string path =
        st.S.Folder + st.S.Prefix + "_" + st.R.FileStamp + "_" + T55KindName(kind) + ".txt";
    std::vector<std::string> lines;
    // The page header is written only when the file is created, so appending later pages does not
    // repeat it.
    if (!FileExists(path))
        lines = page.Header;
    std::string& last = st.R.LastSampleTimes[static_cast<std::size_t>(kind)];
    // Only what NewSamples returns for the last stored time is appended, so a page that repeats
    // earlier samples adds nothing.
    const std::vector<std::string> fresh = NewSamples(page.Samples, last);
    lines.insert(lines.end(), fresh.begin(), fresh.end());
    if (!lines.empty() && !AppendLines(path, lines)) {
        Problem(st, path + " cannot be written");
        return false;
    }
    // last moves forward only after a successful write, so a failed write is tried again on the
    // next read. It keeps the first 19 characters of the newest line.
    if (!fresh.empty())
        last = fresh.back().substr(0, 19);
    return true;
}

int StationReader::ApplyT55Page(StationEntry& st, int kind, const T55Page& page) {
    // A page that failed to parse is neither stored nor used; its result goes straight to
    // RequestResults.
    if (page.Result != kResOK)
        return page.Result;
    int result = kResOK;
    if (!StoreT55Page(st, kind, page))
        result = kResError;
    if (page.Voltage)
        st.R.Voltage = *page.Voltage;
    if (kind == 0 && page.HasCurrent) {
        // From the current values, high and low start equal. A reference station also records them
        // in reference_, which slaves are later checked against.
        st.R.THigh = st.R.TLow = page.Turbidity;
        st.R.FHigh = st.R.FLow = page.Fluorescence;
        st.R.O2High = st.R.O2Low = page.Oxygen;
        if (st.S.Relation == StationRelation::Reference)
            reference_ = {page.Turbidity, page.Fluorescence, page.Oxygen};
    }
    // Span is taken only when the page was stored.
    if (result == kResOK)
        if (const auto span = PageSpanMinutes(page.Samples, Now()))
            st.S.Span = *span;
    return result;
}

void StationReader::ProcessT55(StationEntry& st, const PageResponse& response) {
    const int kind = std::clamp(st.R.ReadPhase, 0, kT55Kinds - 1);
    // An oversized reply marks this page as an error but does not stop the read; the next page is
    // still requested.
    if (response.Oversized)
        Problem(st, OversizedText(kT55Pages[kind], st.S.Host));
    const int result =
        response.Oversized ? kResError : ApplyT55Page(st, kind, ParseT55Page(response.Text));
    st.R.RequestResults[static_cast<std::size_t>(kind)] = result;
    if (kind + 1 < kT55Kinds) {
        st.R.ReadPhase = kind + 1;
        RequestPage(st, kT55Pages[kind + 1]);
        ListChanged();
        return;
    }
    FinishT55(st);
}

void StationReader::FinishT55(StationEntry& st) {
    const TDateTime now = Now();
    int overall = kResNoData;
    // Any result other than OK and NoData wins, and a later OK does not undo it. {OK, NoData,
    // AuthErr} gives AuthErr. {Err, OK} gives Err. All NoData gives NoData, which takes the
    // failure branch.
    for (const int r : st.R.RequestResults) {
        if (r == kResOK && overall == kResNoData)
            overall = kResOK;
        else if (r != kResOK && r != kResNoData)
            overall = r;
    }
    st.S.LastRead = now;
    st.R.Result = overall;
    if (overall == kResOK) {
        lamp_ = StationLamp::Green;
        if (st.S.Relation == StationRelation::Slave) {
            st.S.NextRead = kNeverRead;
            // A slave is only read when a reference read makes it due, and it is judged against
            // reference_.
            st.R.AlarmState = alerts_.RelativeCheck(st, reference_, now);
            if (st.R.AlarmState != 0) {
                st.R.Result = kResRef;
                lamp_ = StationLamp::Orange;
            }
        } else if (st.S.Relation == StationRelation::Reference) {
            // A reference read with usable values makes every slave due at once; without them the
            // reference itself is shown orange.
            if (reference_.AnyKnown()) {
                for (auto& other : table_)
                    if (other.S.Relation == StationRelation::Slave)
                        other.S.NextRead = now;
            } else {
                st.R.Result = kResRef;
                lamp_ = StationLamp::Orange;
            }
        } else {
            st.R.AlarmState = alerts_.AbsoluteCheck(st, true, now);
            if (st.R.AlarmState != 0) {
                st.R.Result = kResAbs;
                lamp_ = StationLamp::Orange;
            }
        }
        if (st.S.Relation != StationRelation::Slave) {
            // Automatic: at least 5 minutes, else 0.8 of the span; a span of 60 min gives now + 48
            // min. Fixed: the interval is added to the previous due time but never falls behind
            // now.
            if (st.S.Interval == kAutoInterval)
                st.S.NextRead =
                    TruncMinute(std::max(now + 5 * kMinute, now + 0.8 * st.S.Span * kMinute));
            else
                st.S.NextRead = TruncMinute(std::max(st.S.NextRead + st.S.Interval * kMinute, now));
        }
    } else {
        lamp_ = StationLamp::Red;
        // After a failed read the span is forgotten and the next try comes in 5 minutes.
        st.S.Span = 0;
        st.S.NextRead = TruncMinute(now) + 5 * kMinute;
    }
    ReadEnded(st);
}

// --- QMS2 -------------------------------------------------------------------------------

void StationReader::ProcessQms(StationEntry& st, const PageResponse& response) {
    const TDateTime now = Now();
    // Phases are 0 clock, 1 status and 2 dump; each OK step requests the next one.
    const int phase = std::clamp(st.R.ReadPhase, 0, 2);
    const ReplyLines reply = SplitReply(response.Text);
    if (response.Oversized)
        Problem(st, OversizedText(kQmsRequests[phase], st.S.Host));
    int result = kResError;
    if (reply.Auth401) {
        result = kResAuthErr;
    } else if (!reply.Ok200 || response.Oversized) {
        if (phase == 0 && !response.Oversized) {
            st.R.ClockOffset = 0;
            result = kResOK;
        } else if (phase == 1 && !response.Oversized) {
            st.R.CurrentProfile = st.S.LastProfile + 1;
            result = kResOK;
        }
    } else if (!reply.HasBody) {
        result = kResNoData;
    } else if (phase == 0) {
        st.R.ClockOffset = 0;
        if (const auto stationTime = ParseQmsClock(reply.Body)) {
            const double offset = now - *stationTime;
            // TDateTime counts days, so the station's clock is ignored when more than 2 days off.
            st.R.ClockOffset = std::fabs(offset) > 2 ? 0 : offset;
            result = kResOK;
        }
    } else if (phase == 1) {
        const QmsStatus status = ParseQmsStatus(reply.Body);
        if (status.Profile)
            st.R.CurrentProfile = *status.Profile;
        // No new profile yet. The next read is planned for the end of the next run, plus the span
        // and the clock offset, but never sooner than 5 minutes.
        if (st.R.CurrentProfile == st.S.LastProfile) {
            const double span = st.S.Span * kMinute;
            TDateTime next = now + 5 * kMinute;
            if (status.RunTime) {
                TDateTime run = status.RunDate ? *status.RunDate + *status.RunTime
                                               : std::floor(now) + *status.RunTime;
                // Without a run date, a run time already more than two spans past today is taken
                // as tomorrow's. With span 30 min, run time 12:00 and now 13:20, 13:20 is past
                // 13:00, so the run counts as tomorrow at 12:00 and the next read is tomorrow at
                // 12:30.
                if (!status.RunDate && now - std::floor(now) > *status.RunTime + 2 * span)
                    run += 1;
                run += span;
                if (st.R.ClockOffset > -10)
                    run += st.R.ClockOffset;
                next = std::max(next, run);
            }
            st.S.NextRead = TruncMinute(next);
            FinishQms(st, kResWaitSamp);
            return;
        }
        // A new profile is waiting, so phase 2 fetches it.
        result = kResRead;
    } else {
        std::vector<std::string> body;
        for (const std::string& raw : reply.Body)
            body.push_back(CleanLine(raw));
        if (st.S.Interval == kAutoInterval)
            if (const auto ti = ParseQmsTimeInt(body); ti && ti->Start) {
                const double start = *ti->Start;
                long duration = 0;
                if (ti->Finish) {
                    double finish = *ti->Finish;
                    // A finish earlier than the start is taken to cross midnight.
                    if (finish < start)
                        finish += 1;
                    duration = std::lround((finish - start) * 1440.0);
                }
                TDateTime day = std::floor(now);
                // If today's start time has not come yet, the last run began yesterday.
                if (now - day < start)
                    day -= 1;
                TDateTime instant = day + start + std::max(ti->IntervalMinutes, 10) * kMinute;
                // A run shorter than half the interval is waited for a bit longer: 1.2 × duration
                // + 1 minutes. Start 06:00, finish 06:30 and interval 120 give duration 37 and a
                // next read at 08:37. Span stores that adjusted 37.
                if (duration > 0 && 2 * duration < ti->IntervalMinutes) {
                    duration = std::lround(1.2 * static_cast<double>(duration)) + 1;
                    instant += static_cast<double>(duration) * kMinute;
                }
                if (st.R.ClockOffset > -10)
                    instant += st.R.ClockOffset;
                st.S.NextRead = TruncMinute(std::max(now + 5 * kMinute, instant));
                st.S.Span = static_cast<std::int32_t>(duration);
            }
        const std::string path = JoinFolder(
            st.S.Folder, st.S.Prefix + "_" + FormatDateTime(now, "yyyymmdd_hhnnss") + ".txt");
        std::vector<std::string> lines{"#Profile: " + std::to_string(st.R.CurrentProfile)};
        lines.insert(lines.end(), body.begin(), body.end());
        if (!AppendLines(path, lines)) {
            Problem(st, path + " cannot be written");
            FinishQms(st, kResError);
            return;
        }
        // LastProfile advances only after the profile is written, so a failed write fetches the
        // same profile again.
        st.S.LastProfile = st.R.CurrentProfile;
        FinishQms(st, kResOK);
        return;
    }
    if (result == kResOK || result == kResRead) {
        st.R.ReadPhase = phase + 1;
        // After the clock step, the entry already shows as reading.
        if (result == kResOK && phase == 0)
            st.R.Result = kResRead;
        RequestPage(st, kQmsRequests[phase + 1]);
        ListChanged();
        return;
    }
    FinishQms(st, result);
}

void StationReader::FinishQms(StationEntry& st, int result) {
    const TDateTime now = Now();
    st.S.LastRead = now;
    st.R.Result = result;
    // The fixed interval was added when the read started: it is not added again.
    if (st.S.Interval == kAutoInterval)
        st.S.NextRead = TruncMinute(std::max(now + 5 * kMinute, st.S.NextRead));
    else
        st.S.NextRead = TruncMinute(std::max(st.S.NextRead, now));
    // Waiting for the next sample counts as green.
    lamp_ = (result == kResOK || result == kResWaitSamp) ? StationLamp::Green : StationLamp::Red;
    if (result == kResOK) {
        GatherFiles(st);
        if (!st.R.FileList.empty())
            alerts_.ScanProfileFile(st, st.R.FileList.front());
        st.R.AlarmState = alerts_.AbsoluteCheck(st, true, now);
        if (st.R.AlarmState != 0) {
            st.R.Result = kResAbs;
            lamp_ = StationLamp::Orange;
        }
    }
    ReadEnded(st);
}

// --- FTP ----------------------------------------------------------------------------------

void StationReader::ProcessMirror() {
    // The outcome is copied before reset, because reset destroys the thread object that holds it.
    const MirrorOutcome outcome = mirror_->Outcome();
    mirror_.reset();
    if (reading_ < 0 || reading_ >= static_cast<int>(table_.size()))
        return;
    StationEntry& st = table_[static_cast<std::size_t>(reading_)];
    for (const std::string& note : outcome.Notes)
        Note("Stations: " + st.S.Name + ": " + note);
    if (!outcome.Error.empty())
        Problem(st, outcome.Error);
    const TDateTime now = Now();
    st.S.LastRead = now;
    st.R.Result = outcome.Result == 1 ? kResOK : kResError;
    // At least one minute ahead, so a failed mirror is not retried at once.
    st.S.NextRead = TruncMinute(std::max(now + kMinute, st.S.NextRead));
    lamp_ = outcome.Result == 1 ? StationLamp::Green : StationLamp::Red;
    // The file list is gathered again only when new files arrived.
    if (outcome.Fetched > 0)
        GatherFiles(st);
    if (st.S.Type == StationType::QMS2) {
        if (!st.R.FileList.empty()) {
            alerts_.ScanProfileFile(st, st.R.FileList.front());
            // The flag passed says whether the profile differs from the last one handled;
            // LastProfile is then brought up to date for the next mirror.
            st.R.AlarmState =
                alerts_.AbsoluteCheck(st, st.R.CurrentProfile != st.S.LastProfile, now);
            if (st.R.AlarmState != 0) {
                st.R.Result = kResAbs;
                lamp_ = StationLamp::Orange;
            }
        }
        st.S.LastProfile = st.R.CurrentProfile;
    }
    ReadEnded(st);
}

}  // namespace vx
