// The course of a download: the start (the store made ready, the request
// sent, the start timer that wakes a sleeping instrument), the wait in Run
// with its reconnections, and the ends: Stop, Cancel and Close.
#include "Download.h"

#include <limits>

namespace vx {

Download::Download(Session& session, InstrumentDialogue& dialogue, InstrumentPort& comm,
                   Waiter& waiter, DownloadUi& ui)
    : s_(session), dialogue_(dialogue), comm_(comm), waiter_(waiter), ui_(ui) {}

// The ticker is removed so it cannot call into a destroyed object; the dialogue is detached only
// when it still points here.
Download::~Download() {
    if (timer_)
        waiter_.RemoveTicker(timer_);
    if (dialogue_.Download() == this)
        dialogue_.SetDownload(nullptr);
    liveLog_.close();
}

void Download::Reset() {
    if (timer_)
        waiter_.RemoveTicker(timer_);
    timer_ = 0;
    liveLog_.close();
    // Reset keeps the request, so Start stores the new one first and Reset then clears all else.
    const DownloadRequest keep = request_;
    // Everything but the request and the references back to defaults.
    active_ = finished_ = empty_ = saved_ = inChar_ = false;
    result_ = ModalResult::None;
    phase_ = DownloadPhase::Waiting;
    line_.clear();
    lineCut_ = false;
    pendingChars_.clear();
    savedBase_.clear();
    saveError_.clear();
    received_.clear();
    closedUnsaved_ = false;
    ticks_ = 0;
    waking_ = false;
    reconnecting_ = false;
    silentReconnects_ = 0;
    httpHeader_ = false;
    pendingDate_ = DateBytes{};
    pendingInterval_ = 5;
    pendingPos_ = LatLon{};
    dateParsed_ = headerDone_ = newSeries_ = anyHeader_ = dateJustParsed_ = typeKnown_ = false;
    airPressure_ = static_cast<float>(dump::kDefaultAirPressure);
    anyAirPressure_ = false;
    integration_ = -2;
    timeZone_ = -999;
    memoryStart_ = -1;
    prefetch_ = false;
    prefetchLines_.clear();
    firstNo_ = lastNo_ = 0;
    anyNumber_ = false;
    recordIndex_ = 0;
    haveRecord_ = false;
    recordsFull_ = false;
    station_ = keepTimes_ = false;
    error_ = false;
    errorCount_ = 0;
    dateError_ = false;
    errorList_.clear();
    typeFlags_ = 13;
    subType_ = 0;
    instrumentNo_ = 0;
    typeName_.clear();
    oxygenSeen_ = false;
    maxOxygen_ = -std::numeric_limits<float>::infinity();
    analysedFlags_ = 0;
    analysedAny_ = false;
    lastAnalysedAt_ = 0;
    intervalFilled_ = false;
    endPosition_.reset();
    stampFirstRecord_ = false;
    haveAnyRecord_ = false;
    current_ = 0;
    request_ = keep;
}

void Download::Start(const DownloadRequest& request) {
    DeleteLiveLog();
    request_ = request;
    Reset();
    active_ = true;
    lastCharAt_ = waiter_.Now();
    ui_.Status(dlmsg::kWaiting);

    // The store takes the download; its first slot starts without a time stamp.
    MeasStore& st = s_.Store;
    st.Clear();
    s_.Optional.ResetValues();
    st.RefCount = 0;
    st.RefLinesLoaded = false;
    st.CurrentSeries = -1;
    st.Loaded = false;
    st.FileBase.clear();
    st.Header = FileHeader{};
    st.Header.FileType = kCurrentFileType;
    st.MutableFlags().HasPositions = false;
    s_.Download = DownloadPositions{};
    s_.Download.Asked = request_.GpsPositions && request_.GpsSaveWithData;
    firstSlot_ = MeasRecord{};
    firstSlot_.Date = DateBytes{};
    // This year value marks the first slot as having no time stamp.
    firstSlot_.Date.Year = kNoTimeStampYear;
    firstSlot_.Salinity = firstSlot_.Conductivity = firstSlot_.Temperature = firstSlot_.Pressure =
        firstSlot_.SoundVel = 0.0;

    dialogue_.SetDownload(this);
    // Fed and live downloads send no request and run no start timer.
    if (request_.Fed || request_.Live)
        return;
    if (request_.Http) {
        httpHeader_ = true;
        comm_.HttpGet("dump.htm");
        return;
    }
    Send("F");
    // With kTick 100 ms, 10 ticks give 1 s before the first wake, and 20 ticks give 2 s between
    // later ones.
    ticks_ = kFirstWaitTicks;
    timer_ = waiter_.AddTicker(kTick, [this] { StartTimerTick(); });
}

void Download::StartTimerTick() {
    if (!active_ || dateParsed_ || phase_ != DownloadPhase::Waiting) {
        waiter_.RemoveTicker(timer_);
        timer_ = 0;
        return;
    }
    // Ticks that come during a wake or reconnection are skipped, so no wake starts inside another.
    if (waking_ || reconnecting_ || --ticks_ > 0)
        return;
    waking_ = true;
    ui_.Status(dlmsg::kStarting);
    dialogue_.Wake(20, WakeMode::StayInMenu);
    waking_ = false;
    // The wake may have let the dump begin or the download end; then "F" is not sent again.
    if (!active_ || dateParsed_ || phase_ != DownloadPhase::Waiting)
        return;
    // Purge drops what the wake left in the receive buffer before the request is sent again.
    comm_.Purge();
    Send("F");
    ui_.Status(dlmsg::kWaiting);
    ticks_ = kRetryWaitTicks;
}

DownloadOutcome Download::Run(const DownloadRequest& request) {
    Start(request);
    const Millis idle = request_.IdleTimeout;
    while (!Ended()) {
        bool silent = false;
        waiter_.WaitUntil(
            [&] {
                // Silent only after IdleTimeout ms with no character (never when it is 0) and not
                // during a wake.
                silent = !Ended() && idle > 0 && waiter_.Now() - lastCharAt_ >= idle && !waking_;
                // The user's Stop on the dialogue ends a download run without a window.
                if (!Ended() && dialogue_.Aborted())
                    Cancel();
                return Ended() || silent;
            },
            std::numeric_limits<Millis>::max() / 2);
        if (Ended())
            break;
        // Silent and not brought back, or the application is closing.
        if (!silent || !Reconnect())
            Cancel();
    }
    // The outcome is read before Close releases the buffers and detaches the download.
    const DownloadOutcome outcome = Outcome();
    Close();
    return outcome;
}

DownloadOutcome Download::Outcome() const {
    DownloadOutcome o;
    o.Result = result_;
    o.Finished = finished_;
    o.Empty = empty_;
    o.Error = error_;
    o.DateError = dateError_;
    o.Saved = saved_;
    o.ErrorCount = errorCount_;
    o.SavedBase = savedBase_;
    o.SaveError = saveError_;
    o.Records = haveAnyRecord_ ? s_.Store.Count() : 0;
    return o;
}

bool Download::Reconnect() {
    // With no Reconnect function, or once silentReconnects_ passes 3 (the fourth try in the
    // count), Run cancels.
    if (!request_.Reconnect || ++silentReconnects_ > kMaxSilentReconnects)
        return false;
    // Off the line while the call routines talk to the modem; the line
    // half received when the connection broke is lost (the far end sends
    // it again).
    dialogue_.SetDownload(nullptr);
    line_.clear();
    lineCut_ = false;
    reconnecting_ = true;
    const bool back = request_.Reconnect();
    reconnecting_ = false;
    dialogue_.SetDownload(this);
    // The idle time starts afresh from the reconnection.
    lastCharAt_ = waiter_.Now();
    // A connection brought back counts only when nothing ended or aborted the download meanwhile.
    return back && !Ended() && !dialogue_.Aborted();
}

void Download::Finish(ModalResult result) {
    // Setting result_ is what makes Ended() true and ends Run's wait.
    finished_ = true;
    active_ = false;
    result_ = result;
    if (timer_) {
        waiter_.RemoveTicker(timer_);
        timer_ = 0;
    }
}

void Download::Stop() {
    if (Ended())
        return;
    // A live log is ended by "G" and a made-up "End of data" line, so it closes through the usual
    // line handling.
    if (request_.Live && phase_ == DownloadPhase::Data) {
        Send("G");
        Line("End of data");
        return;
    }
    if (phase_ == DownloadPhase::Data) {
        EndOfData();
        return;
    }
    Cancel();
}

void Download::Cancel() {
    if (Ended())
        return;
    if (waking_)
        dialogue_.Abort();  // ends the wake under way
    Send("G");
    Finish(ModalResult::Cancel);
}

void Download::Close() {
    DeleteLiveLog();
    received_.clear();
    // shrink_to_fit gives back the memory of the kept dump text, which may grow to
    // kMaxReceivedText.
    received_.shrink_to_fit();
    prefetchLines_.clear();
    prefetchLines_.shrink_to_fit();
    request_.Silent = false;
    if (dialogue_.Download() == this)
        dialogue_.SetDownload(nullptr);
}

void Download::Send(std::string_view text) {
    // A fed download has no instrument behind it, so nothing is written.
    if (!request_.Fed)
        comm_.Write(text);
}

}  // namespace vx
