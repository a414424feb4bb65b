#include "Download.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "PrefetchOrder.h"
#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"
#include "equations/Pss78.h"

namespace vx {

namespace {

constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first n characters upper-cased equal `word`.
bool StartsUpper(std::string_view line, std::string_view word) {
    if (line.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(line[i]) != word[i])
            return false;
    return true;
}

bool ContainsLower(std::string_view line, std::string_view word, std::size_t from) {
    if (line.size() < word.size())
        return false;
    for (std::size_t i = from; i + word.size() <= line.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && Lower(line[i + k]) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Removes up to four leading characters until the line starts with one of `firsts`.
void StripNoise(std::string& line, std::string_view firsts) {
    for (int n = 0; n < 4 && !line.empty() && firsts.find(line[0]) == std::string_view::npos; ++n)
        line.erase(0, 1);
}

uint8_t DateByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// The channel-1 and channel-2 bits of an optional-channel code.
struct OptionalBits {
    int32_t First = 0, Second = 0;
};
OptionalBits BitsOfCode(char a, char b) {
    if (a != 'O')
        return {};
    switch (b) {
        case 'P':
            return {ch::Optional1, 0};
        case 'T':
            return {ch::Opt1Turbidity, ch::Opt2Turbidity};
        case 'F':
            return {ch::Opt1Fluorescence, ch::Opt2Fluorescence};
        case 'p':
            return {ch::Opt1OpticalOx, ch::Opt2OpticalOx};
        case 'S':
            return {ch::Opt1OS, ch::Opt2OS};
        default:
            return {};
    }
}

}  // namespace

Download::Download(Session& session, InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter,
                   DownloadUi& ui)
    : s_(session), dialogue_(dialogue), comm_(comm), waiter_(waiter), ui_(ui) {}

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
    firstSlot_.Date.Year = kNoTimeStampYear;
    firstSlot_.Salinity = firstSlot_.Conductivity = firstSlot_.Temperature = firstSlot_.Pressure =
        firstSlot_.SoundVel = 0.0;

    dialogue_.SetDownload(this);
    if (request_.Fed || request_.Live)
        return;
    if (request_.Http) {
        httpHeader_ = true;
        comm_.HttpGet("dump.htm");
        return;
    }
    Send("F");
    ticks_ = kFirstWaitTicks;
    timer_ = waiter_.AddTicker(kTick, [this] { StartTimerTick(); });
}

void Download::StartTimerTick() {
    if (!active_ || dateParsed_ || phase_ != DownloadPhase::Waiting) {
        waiter_.RemoveTicker(timer_);
        timer_ = 0;
        return;
    }
    if (waking_ || reconnecting_ || --ticks_ > 0)
        return;
    waking_ = true;
    ui_.Status(dlmsg::kStarting);
    dialogue_.Wake(20, WakeMode::StayInMenu);
    waking_ = false;
    if (!active_ || dateParsed_ || phase_ != DownloadPhase::Waiting)
        return;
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
    lastCharAt_ = waiter_.Now();
    return back && !Ended() && !dialogue_.Aborted();
}

void Download::Finish(ModalResult result) {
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
    prefetchLines_.clear();
    prefetchLines_.shrink_to_fit();
    request_.Silent = false;
    if (dialogue_.Download() == this)
        dialogue_.SetDownload(nullptr);
}

void Download::Send(std::string_view text) {
    if (!request_.Fed)
        comm_.Write(text);
}

// --- characters and lines ---------------------------------------------------------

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
    OnLine(work_);
}

void Download::Line(const std::string& line) {
    if (!active_ || line.empty())
        return;
    AppendLiveLog(line);
    std::string copy = line;
    OnLine(copy);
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

// --- date, header and data lines ---------------------------------------------------

void Download::DateLine(const std::string& line, bool interactive) {
    timeZone_ = -999;
    if (request_.Live)
        dateError_ = false;
    lastDateLine_ = line;
    const dump::DateLine d = dump::ParseDateLine(line);
    if (d.DateError)
        dateError_ = true;
    if (d.Gmt)
        timeZone_ = 0;
    pendingPos_ = d.HasPosition ? LatLon{d.Latitude, d.Longitude} : LatLon{};
    int year = d.Year, month = d.Month, day = d.Day;
    int hour = d.Hour, minute = d.Minute, second = d.Second;
    int interval = d.Interval;

    if (interactive && dateError_ && !request_.Live && !request_.Silent) {
        Send(std::string_view(&kXoff, 1));
        const CivilDateTime now = DecodeDateTime(s_.Time().Now());
        DateLineForm form;
        form.Line = line;
        form.NextMeasNo = anyNumber_ ? lastNo_ + 1 : 1;
        form.Year = std::to_string(now.Year % 100);
        form.Month = std::to_string(now.Month);
        form.Day = std::to_string(now.Day);
        form.Hour = std::to_string(now.Hour);
        form.Minute = std::to_string(now.Minute);
        form.Second = std::to_string(now.Second);
        ui_.DateLineDialog(form);
        const auto number = [](const std::string& text, int fallback) {
            double v = 0;
            if (!dump::ReadNumber(text, v) || !std::isfinite(v) || std::fabs(v) > 1e6)
                return fallback;
            return static_cast<int>(v);
        };
        const auto positive = [](int v, int m) { return ((v % m) + m) % m; };
        year = positive(number(form.Year, 97), 100);
        month = std::clamp(number(form.Month, 1), 0, 12);
        month = month == 0 ? 1 : month;
        day = std::clamp(number(form.Day, 1), 0, 31);
        day = day == 0 ? 1 : day;
        hour = positive(number(form.Hour, 0), 24);
        minute = positive(number(form.Minute, 0), 60);
        second = positive(number(form.Second, 0), 60);
        interval = number(form.Interval, 5) * (form.Minutes ? 60 : 1);
        dateError_ = false;
        Send(std::string_view(&kXon, 1));
    }

    pendingDate_ = DateBytes{DateByte(year), DateByte(month),  DateByte(day),
                             DateByte(hour), DateByte(minute), DateByte(second)};
    const bool known = interval != dump::kUnknownInterval;
    pendingInterval_ = dateError_ || !known ? 5 : std::clamp(interval, -32768, 32767);
    if (interactive && !dateError_) {
        newSeries_ = true;
        if (known) {
            dateParsed_ = true;
            dateJustParsed_ = true;
        }
    }
    if (request_.Live) {
        headerDone_ = false;
        typeFlags_ = 0;
        typeKnown_ = false;
    }
}

void Download::HeaderLine(const std::string& line) {
    const bool first = !anyHeader_ || !typeKnown_;
    const dump::HeaderLine h = dump::ParseHeaderLine(line, first);
    if (first) {
        typeFlags_ = 13;
        std::string word = h.TypeWord;
        if (word == "REF") {
            typeKnown_ = true;
        } else {
            const int32_t flags = ParseChannelCode(word, "D");
            const bool known = flags != 0 && ConfigText(flags, 0, false).size() == word.size();
            if (known) {
                typeFlags_ = flags;
                subType_ = ModelFromId(word, (flags & (ch::Salinity | ch::Conductivity)) != 0);
                typeName_ = word;
                typeKnown_ = true;
            } else if (request_.Live) {
                // the live entry page names the type
            } else if (request_.Silent) {
                FlagError();
            } else {
                Send(std::string_view(&kXoff, 1));
                RefLineForm form;
                form.Line = line;
                form.NextMeasNo = anyNumber_ ? lastNo_ + 1 : 1;
                ui_.RefLineDialog(form);
                double no = 0;
                if (dump::ReadNumber(form.InstrumentNo, no) && std::fabs(no) < 2e9)
                    instrumentNo_ = static_cast<long>(no);
                int32_t f = 0;
                f |= form.S ? ch::Salinity : 0;
                f |= form.C ? ch::Conductivity : 0;
                f |= form.T ? ch::Temperature : 0;
                f |= form.D ? ch::Pressure : 0;
                f |= form.c ? ch::SoundVel : 0;
                f |= form.OX ? ch::Oxygen : 0;
                f |= form.OP ? ch::Optional1 : 0;
                f |= form.OF ? ch::Opt1Fluorescence : 0;
                f |= form.OFOF ? ch::Opt1Fluorescence | ch::Opt2Fluorescence : 0;
                f |= form.OT ? ch::Opt1Turbidity : 0;
                f |= form.OTOT ? ch::Opt1Turbidity | ch::Opt2Turbidity : 0;
                typeFlags_ = f != 0 ? f : 13;
                typeName_ = ConfigText(typeFlags_, 0, false);
                typeKnown_ = true;
                Send(std::string_view(&kXon, 1));
            }
        }
        if (h.HasInstrumentNo)
            instrumentNo_ = h.InstrumentNo;
    }
    anyHeader_ = true;
    airPressure_ = static_cast<float>(h.AirPressure);
    anyAirPressure_ = anyAirPressure_ || h.HasAirPressure;
    integration_ = static_cast<int16_t>(std::clamp(h.Integration, -32768, 32767));
    if (h.Prefetch) {
        prefetch_ = true;
        memoryStart_ = h.MemoryStart;
    }
    headerDone_ = typeKnown_;
}

void Download::FlagError() {
    error_ = true;
    ++errorCount_;
}

bool Download::NewRecord(int32_t number) {
    if (request_.Live && anyNumber_ && ((number > 999 && number == lastNo_) || number < 1))
        number = lastNo_ + 1;
    if (!anyNumber_) {
        anyNumber_ = true;
        firstNo_ = number;
    } else if (request_.IridiumHandshake && number < lastNo_) {
        // A resumed link sends the lines again from where it broke off.
        lastNo_ = number - 1;
    } else if (number < lastNo_ || (haveAnyRecord_ && number > lastNo_ + kMaxStep)) {
        FlagError();
        if (errorList_.empty() || errorList_.back().compare(0, 9, "Large gap") != 0)
            errorList_.push_back(dlmsg::kLargeGap + std::to_string(lastNo_));
        number = lastNo_ + 1;
    }
    const int64_t index = static_cast<int64_t>(number) - firstNo_;
    if (index < 0 || index >= kMaxRecords) {
        // Before the first measurement, or beyond what a file holds.
        if (!recordsFull_ && index >= kMaxRecords) {
            recordsFull_ = true;
            FlagError();
        }
        haveRecord_ = false;
        return false;
    }
    const int i = static_cast<int>(index);
    // A line sent again by a resumed satellite link: it keeps the time stamp
    // its record was given (a series start), and a series whose date line
    // came since does not start at it.
    const bool resent =
        request_.IridiumHandshake && haveAnyRecord_ && i <= recordIndex_ && i < s_.Store.Count();
    MeasRecord r = (i == 0 && !haveAnyRecord_) ? firstSlot_ : MeasRecord{};
    if (resent) {
        const MeasRecord& before = s_.Store.RecordAt(i);
        r.Date = before.Date;
        r.Interval = before.Interval;
    }
    if (newSeries_ && !resent) {
        if (stampFirstRecord_) {
            // A live series starts with its first measurement, not when the
            // entry page was opened.
            pendingDate_ = BytesFromDateTime(s_.Time().Now());
            stampFirstRecord_ = false;
        }
        r.Date = pendingDate_;
        r.Interval = static_cast<int16_t>(pendingInterval_);
        MeasStore& st = s_.Store;
        if (st.RefCount < kMaxRefLines) {
            RefLine& l = st.Ref(++st.RefCount);
            l = RefLine{};
            l.RecordPos = i + 1;
            l.StartMeasNo = number;
            l.Start = pendingDate_;
            l.Interval = static_cast<int16_t>(pendingInterval_);
            l.AirPressure = airPressure_;
            l.StartLat = pendingPos_.Lat;
            l.StartLon = pendingPos_.Lon;
            l.Integration = integration_;
            l.TimeZone = timeZone_;
        }
        newSeries_ = false;
    }
    r.MeasNo = number;
    r.Salinity = r.Conductivity = r.Temperature = r.Pressure = r.SoundVel = kMissing;
    // Numbers skipped leave empty records behind; their side values are
    // missing too, so that the repair fills them.
    for (int k = s_.Store.Count(); k < i; ++k) {
        s_.Store.SetOxygen(k, static_cast<float>(kMissing));
        s_.Optional.SetRawPair(k, {static_cast<float>(kMissing), static_cast<float>(kMissing)});
    }
    s_.Store.Put(i, r);
    s_.Store.SetOxygen(i, static_cast<float>(kMissing));
    s_.Optional.SetRawPair(i, {static_cast<float>(kMissing), static_cast<float>(kMissing)});
    if (request_.Live && request_.GpsPositions && request_.GpsSaveWithData)
        if (const std::optional<LatLon> p = ui_.GpsPosition()) {
            s_.Store.SetPosition(i, Position{p->Lat, p->Lon});
            s_.Store.MutableFlags().HasPositions = true;
        }
    recordIndex_ = std::max(recordIndex_, i);
    current_ = i;
    lastNo_ = number;
    haveRecord_ = true;
    haveAnyRecord_ = true;
    return true;
}

void Download::DataLine(std::string_view line) {
    dump::ParseDataLine(line, fields_);
    if (fields_.TooManyFields)
        FlagError();
    haveRecord_ = false;
    bool slot1Taken = false;
    for (std::size_t k = 0; k < fields_.Count; ++k) {
        const dump::DataField& f = fields_.Fields[k];
        // A bad value is kept as missing, so that masking repairs it.
        const double v = f.Bad ? kMissing : f.Value;
        if (f.Bad)
            FlagError();
        const char a = f.Code[0], b = f.Code[1];
        if (b == 0) {
            if (a == 'N') {
                if (f.Bad)
                    continue;
                const double n = std::round(f.Value);
                NewRecord(static_cast<int32_t>(std::clamp(n, -2e9, 2e9)));
                continue;
            }
            if (!haveRecord_)
                continue;
            MeasRecord& r = s_.Store.RecordAt(current_);
            switch (a) {
                case 'S':
                case 'C':
                    (a == 'S' ? r.Salinity : r.Conductivity) = v;
                    if (subType_ == 0 && f.Decimals > 2)
                        subType_ = 5;
                    break;
                case 'T':
                    r.Temperature = v;
                    break;
                case 'P':
                    r.Pressure = v;
                    break;
                case 'c':
                    r.SoundVel = v;
                    break;
                default:
                    break;
            }
            continue;
        }
        if (!haveRecord_)
            continue;
        if (a == 'O' && b == 'X') {
            s_.Store.SetOxygen(current_, static_cast<float>(v));
            if (!f.Bad) {
                oxygenSeen_ = true;
                maxOxygen_ = std::max(maxOxygen_, static_cast<float>(v));
            }
            continue;
        }
        const OptionalBits bits = BitsOfCode(a, b);
        if (bits.First == 0)
            continue;
        // The first value of a kind goes to channel 1 unless the type has
        // that kind on channel 2 only; a second value goes to channel 2.
        const bool slot1 =
            !slot1Taken && ((typeFlags_ & bits.First) != 0 || (typeFlags_ & bits.Second) == 0);
        if (slot1) {
            s_.Optional.SetOpt1(current_, static_cast<float>(v));
            slot1Taken = true;
        } else {
            s_.Optional.SetOpt2(current_, static_cast<float>(v));
        }
    }
    if (!haveRecord_)
        return;
    MeasRecord& r = s_.Store.RecordAt(current_);
    if (r.Salinity == kMissing && r.Conductivity > -100)
        r.Salinity = SalinityFromConductivity(r.Conductivity, r.Temperature, r.Pressure);
    else if (r.Conductivity == kMissing && r.Salinity > -100)
        r.Conductivity = ConductivityFromSalinity(r.Salinity, r.Temperature, r.Pressure);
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

// --- live mode ----------------------------------------------------------------------

void Download::LiveStartLine(const std::string& line) {
    // Only measurement lines name channels; the wake and menu texts
    // ("Interval 1 sec") would read as channel letters too.
    if (line.size() < 4 || line[0] != 'N' || !IsDigit(line[1]))
        return;
    std::string letters;
    for (std::size_t i = 1; i < line.size() && letters.size() < 30; ++i)
        if (IsLetter(line[i]))
            letters += line[i];
    analysedFlags_ |= ParseChannelCode(letters, "P");
    const Millis now = waiter_.Now();
    std::string interval;
    if (analysedAny_ && !intervalFilled_) {
        long secs = std::lround(static_cast<double>(now - lastAnalysedAt_) / 1000.0);
        if (secs > 2)
            secs = (secs + 2) / 5 * 5;
        if (secs > 0) {
            interval =
                secs <= 50 ? std::to_string(secs) + " sec" : std::to_string(secs / 60) + " min";
            intervalFilled_ = true;
        }
    }
    analysedAny_ = true;
    lastAnalysedAt_ = now;
    ui_.LiveAnalysed(analysedFlags_, interval);
}

void Download::StartLive() {
    dateParsed_ = headerDone_ = anyHeader_ = typeKnown_ = false;
    dialogue_.Wake(20, WakeMode::StartMeasuring);
    if (dialogue_.Aborted() || Ended())
        return;
    // Firmware that answers the wake with its menu waits there: "L" from the
    // menu starts the measurement.
    const std::string last = dialogue_.LastLines(3);
    if (dialogue::Contains(last, "Menu") || dialogue::Contains(last, "Exit (passive)"))
        Send("L");
}

void Download::AppendLiveLog(const std::string& line) {
    if (liveLog_.is_open()) {
        liveLog_ << line << "\r\n";
        liveLog_.flush();
    }
}

void Download::DeleteLiveLog() {
    if (liveLog_.is_open())
        liveLog_.close();
    if (!liveLogName_.empty()) {
        std::remove(liveLogName_.c_str());
        liveLogName_.clear();
    }
}

}  // namespace vx
