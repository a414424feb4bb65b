// The download's characters and lines: lines made of the received
// characters, then followed through the phases of a dump (waiting, header,
// data) up to its end, a prefetched memory put in order on the way.
#include <cstdio>
#include <optional>

#include "Download.h"
#include "DownloadInternal.h"
#include "PrefetchOrder.h"
#include "data/DateTime.h"

namespace vx {

namespace {

using dltext::ContainsLower;
using dltext::IsDigit;
using dltext::Lower;
using dltext::StartsUpper;

// Removes up to four leading characters until the line starts with one of `firsts`.
void StripNoise(std::string& line, std::string_view firsts) {
    for (int n = 0; n < 4 && !line.empty() && firsts.find(line[0]) == std::string_view::npos; ++n)
        line.erase(0, 1);
}

}  // namespace

void Download::Chars(std::string_view text) {
    lastCharAt_ = waiter_.Now();
    silentReconnects_ = 0;
    if (inChar_) {
        // A dialog shown from inside a line let the pump run again: keep the
        // characters for when that line is done.
        pendingChars_.append(text);
        return;
    }
    inChar_ = true;
    for (const char c : text)
        OnChar(c);
    while (!pendingChars_.empty()) {
        const std::string more = std::move(pendingChars_);
        pendingChars_.clear();
        for (const char c : more)
            OnChar(c);
    }
    inChar_ = false;
}

void Download::OnChar(char c) {
    if (!active_)
        return;
    if (c == '\r' || c == '\n') {
        LineDone(c);
        return;
    }
    if (line_.size() < kMaxLine)
        line_ += c;
    else
        lineCut_ = true;
}

void Download::LineDone(char ender) {
    // The two buffers trade places, so that a long dump reuses their memory.
    work_.swap(line_);
    line_.clear();
    lineCut_ = false;
    if (httpHeader_) {
        // The reply's status and header lines end at the first empty line.
        if (work_.empty() && ender == '\r')
            httpHeader_ = false;
        return;
    }
    if (request_.Http)
        work_ = StripTags(work_);
    if (work_.empty())
        return;
    AppendLiveLog(work_);
    KeepReceived(work_);
    OnLine(work_);
}

void Download::Line(const std::string& line) {
    if (!active_ || line.empty())
        return;
    AppendLiveLog(line);
    KeepReceived(line);
    std::string copy = line;
    OnLine(copy);
}

void Download::KeepReceived(const std::string& line) {
    if (request_.Silent || request_.Fed || request_.Live ||
        received_.size() + line.size() + 2 > kMaxReceivedText)
        return;
    received_ += line;
    received_ += "\r\n";
}

void Download::OnLine(std::string& line) {
    switch (phase_) {
        case DownloadPhase::Waiting:
            Phase0(line);
            break;
        case DownloadPhase::Header:
            Phase1(line);
            break;
        case DownloadPhase::Data:
            Phase2(line);
            break;
        case DownloadPhase::Ended:
            break;
    }
}

void Download::Phase0(std::string& line) {
    if (request_.Live && !StartsUpper(line, "VX8") && !StartsUpper(line, "DATE"))
        LiveStartLine(line);
    if (StartsUpper(line, "NO DATA")) {
        empty_ = true;
        if (!request_.Silent)
            s_.Ui().Information(dlmsg::kInstrumentEmpty);
        Finish(ModalResult::Cancel);
    } else if (line == "Start instrument to continue" || line == "- passive mode -") {
        if (!request_.Silent)
            s_.Ui().Warning(dlmsg::kTimeout);
        // Nothing more will come: the instrument sleeps.
        Finish(ModalResult::Cancel);
    } else if (StartsUpper(line, "DA")) {
        phase_ = DownloadPhase::Header;
        Phase1(line);
    } else if (StartsUpper(line, "END ")) {
        Finish(ModalResult::Cancel);
    }
}

void Download::Phase1(std::string& line) {
    if (StartsUpper(line, "END ")) {
        Finish(ModalResult::Cancel);
        return;
    }
    if (request_.Live)
        StripNoise(line, "CDRST");
    const bool afterDate = dateJustParsed_;
    dateJustParsed_ = false;
    const char first = line.empty() ? '\0' : line[0];
    bool startWord = line.size() >= 5;
    for (std::size_t i = 0; startWord && i < 5; ++i)
        startWord = Lower(line[i]) == "start"[i];
    bool handled = true;
    if ((first == 'C' || first == 'S' || first == 'T') && !startWord) {
        HeaderLine(line);
    } else if (first == 'D' &&
               (ContainsLower(line, "interval", 1) || ContainsLower(line, "intv", 1))) {
        DateLine(line, true);
    } else if (first == 'R' && line.compare(0, 3, "REF") == 0) {
        HeaderLine(line);
    } else if (afterDate) {
        HeaderLine(line);
    } else {
        handled = false;
    }
    // Only a date or header line says something new: a live log stays in
    // this phase while the measurements come, and would otherwise fill the
    // entry page again at each of them, over what the user types.
    if (handled && dateParsed_ && headerDone_)
        HeaderPhaseDone();
}

void Download::HeaderPhaseDone() {
    if (request_.Live) {
        LiveHeaderView v;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", pendingDate_.Year, pendingDate_.Month,
                      pendingDate_.Day);
        v.Date = buf;
        std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", pendingDate_.Hour, pendingDate_.Minute,
                      pendingDate_.Second);
        v.Time = buf;
        v.Interval = pendingInterval_ <= 50 ? std::to_string(pendingInterval_) + " Sec"
                                            : std::to_string(pendingInterval_ / 60) + " Min";
        v.InstrumentNo = instrumentNo_;
        v.TypeName = typeName_;
        ui_.LiveHeader(v);
        return;
    }
    ui_.Status(dlmsg::kReceiving);
    phase_ = DownloadPhase::Data;
    ui_.ShowProgressPage();
}

void Download::Phase2(std::string& line) {
    if (prefetch_) {
        if (ContainsLower(line, "end of data", 0)) {
            HandlePrefetch();
            line = "END OF DATA";
        } else {
            if (prefetchLines_.size() < kMaxPrefetchLines)
                prefetchLines_.push_back(line);
            else
                FlagError();
            if (!line.empty() && line[0] == 'N')
                ui_.ProgressLabel("Prefetch: " + line.substr(1, 5));
            return;
        }
    }
    if (request_.Live) {
        StripNoise(line, " EN");
        const char f = line.empty() ? '\0' : line[0];
        const bool ok = (f == ' ' && line.compare(0, 5, "     ") == 0) ||
                        (f == 'E' && StartsUpper(line, "END")) ||
                        (f == 'N' && line.size() >= 4 && IsDigit(line[1]) && IsDigit(line[2]) &&
                         IsDigit(line[3]));
        if (!ok)
            return;
    }
    const char f = line.empty() ? '\0' : line[0];
    if ((f == ' ' || f == 'N') && line.size() > 10) {
        DataLine(line);
        if (haveRecord_) {
            if (request_.Live)
                ui_.LiveRecord(recordIndex_);
            ui_.ProgressLabel(std::to_string(lastNo_));
        }
    } else if (f == 'C' || f == 'S' || f == 'T') {
        HeaderLine(line);
    } else if (f == 'D') {
        // A satellite link resumed after a drop sends the lines since the
        // last acknowledgement again: a date line already read starts no
        // second series.
        const bool resent = request_.IridiumHandshake && line == lastDateLine_;
        if (!request_.Live && !station_ && !resent)
            DateLine(line, true);
    } else if (StartsUpper(line, "END ")) {
        EndOfData();
    }
}

void Download::HandlePrefetch() {
    dump::PrefetchOrder order = dump::OrderPrefetch(std::move(prefetchLines_), memoryStart_);
    prefetchLines_.clear();
    prefetch_ = false;
    // The date line gives the time of the memory-start measurement.
    std::optional<TDateTime> start = DateTimeFromBytes(pendingDate_);
    if (start && memoryStart_ >= 0 && memoryStart_ <= order.FirstNumber) {
        const double seconds =
            static_cast<double>(order.FirstNumber - memoryStart_) * pendingInterval_;
        pendingDate_ = BytesFromDateTime(*start + seconds / kSecondsPerDay);
    } else {
        pendingDate_ = DateBytes{0, 1, 1, 0, 0, 0};
    }
    for (const std::string& l : order.Lines)
        if (!l.empty() && (l[0] == ' ' || l[0] == 'N') && l.size() > 10)
            DataLine(l);
}

void Download::EndOfData() {
    phase_ = DownloadPhase::Ended;
    active_ = false;
    if (timer_) {
        waiter_.RemoveTicker(timer_);
        timer_ = 0;
    }
    if (!haveAnyRecord_ || recordIndex_ == 0) {
        DeleteLiveLog();
        Finish(ModalResult::Ok);
        return;
    }
    if (request_.Live && request_.GpsPositions) {
        LatLon proposed;
        if (const std::optional<LatLon> p = ui_.GpsPosition())
            proposed = *p;
        endPosition_ = ui_.AskEndPosition(proposed);
    }
    if (SaveAtEnd()) {
        if (s_.Store.Flags().HasOptionalFile && !request_.Silent)
            ui_.OptionalChannelParameters();
        Finish(ModalResult::Ok);
    } else {
        s_.Store.Clear();
        Finish(ModalResult::Cancel);
    }
}

}  // namespace vx
