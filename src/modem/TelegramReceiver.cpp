/*
 * Receives LX560 telegrams over the modem while the Receive button is down. Start sets the modem
 * to let the program answer, chains Line into the dialogue's line hook and starts a ticker that
 * runs Tick. Line drives a state machine: Answering after "RING", then Identified by the station
 * number, then Receiving after the "Date" line. It gathers the telegram text and each channel's
 * data lines. Finish, reached through "End", a time limit, the size limit or Stop, appends the
 * channel files and mails the telegram. After an idle delay, Tick puts the modem back into
 * waiting. Stop or the destructor removes the ticker and restores the hook.
 */
#include "TelegramReceiver.h"

#include <cctype>
#include <deque>

#include "modem/SafeName.h"

namespace vx {

namespace {

// The modem's failure line: the last line of the terminal that holds text.
std::string LastNonEmptyLine(const InstrumentDialogue& dialogue) {
    // Searched from the end, so the most recent non-empty line wins.
    const std::deque<std::string>& lines = dialogue.Terminal();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (!it->empty())
            return *it;
    return {};
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The prefix must be given in upper case, since only the text is upper-cased: "ring" matches
// "RING".
bool StartsWithUpper(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

TelegramReceiver::TelegramReceiver(ModemControl& modem, InstrumentDialogue& dialogue,
                                   Waiter& waiter, const Clock& clock, const AppSettings& settings,
                                   MailClient* mail, Trace* trace)
    : modem_(modem),
      dialogue_(dialogue),
      waiter_(waiter),
      clock_(clock),
      v_(settings),
      mail_(mail),
      trace_(trace) {}

TelegramReceiver::~TelegramReceiver() {
    // The ticker, timer and hook were installed only while active, so only then are they undone.
    if (active_) {
        waiter_.RemoveTicker(ticker_);
        waiter_.RemoveTicker(answerTimer_);
        dialogue_.Hooks.Line = previousLine_;
    }
}

void TelegramReceiver::Status(std::string_view text) {
    if (OnStatus)
        OnStatus(text);
    if (trace_)
        trace_->Line(text);
}

void TelegramReceiver::Terminal(std::string_view text) {
    dialogue_.AddLine(text);
}

bool TelegramReceiver::Start() {
    if (active_)
        return true;
    // A "RING" more than a day ago: its timing no longer counts.
    if (ringAt_ >= 0 && clock_.Now() - lastRing_ > 1.0)
        ringAt_ = -1;
    lastError_.clear();
    Terminal(modemmsg::kInitialising);
    modem_.UseFixedBaud();
    // The program answers, not the modem. A modem that does not take this
    // will not report a call either: no calls are awaited then.
    if (!modem_.ModemCommand("ATS0=0")) {
        // The message tells a modem that answered with a failure apart from one that stayed
        // silent, and quotes the failure line.
        lastError_ = dialogue_.ModemFlags().Failed
                         ? "The modem on " + modem_.PortName() + " answered \"" +
                               LastNonEmptyLine(dialogue_) + "\" to ATS0=0"
                         : "The modem on " + modem_.PortName() + " did not answer ATS0=0";
        lastError_ += ": no calls can be received.";
        Terminal(lastError_);
        // On failure the receiver stays inactive and the instrument line is given back.
        modem_.RestoreInstrumentLine();
        return false;
    }
    Terminal(rxmsg::kReady);
    // The stamp is fixed at Start, so all files written in one session share it.
    stamp_ = v_.FnDateTime ? FormatDateTime(clock_.Now(), "yyyymmdd_hhnn") : "";
    state_ = State::Waiting;
    nextRegistration_ = waiter_.Now() + kRegistration;
    if (modem_.Type() == ModemType::Iridium)
        modem_.ModemCommand("AT+COPS=1");
    active_ = true;
    // The previous line hook is kept and still called first, so its listeners go on getting every
    // line.
    previousLine_ = dialogue_.Hooks.Line;
    dialogue_.Hooks.Line = [this](const std::string& line) {
        if (previousLine_)
            previousLine_(line);
        Line(line);
    };
    ticker_ = waiter_.AddTicker(100, [this] { Tick(); });
    return true;
}

void TelegramReceiver::Stop() {
    if (!active_)
        return;
    // A call in progress is stored as far as it came before the hooks are removed.
    if (state_ == State::Answering || state_ == State::Identified || state_ == State::Receiving)
        Finish();
    waiter_.RemoveTicker(ticker_);
    waiter_.RemoveTicker(answerTimer_);
    dialogue_.Hooks.Line = previousLine_;
    active_ = false;
    modem_.RestoreInstrumentLine();
    Status("Comm = instrument");
    channelLines_[0].clear();
    channelLines_[1].clear();
}

void TelegramReceiver::Answer() {
    Status("Send ATA");
    Terminal(rxmsg::kAnswer);
    modem_.Send("ATA\r");
}

void TelegramReceiver::AddToTelegram(const std::string& line) {
    telegram_ += line + "\r\n";
    ++telegramLines_;
}

void TelegramReceiver::Line(const std::string& line) {
    if (!active_)
        return;
    // A new "RING" resets the station, channel lines and telegram without storing them, so a
    // partial telegram from an earlier call is dropped.
    if (StartsWithUpper(line, "RING")) {
        lastRing_ = clock_.Now();
        ringAt_ = callStart_ = waiter_.Now();
        // Any "ATA" still pending from an earlier ring is cancelled, so one answer follows the
        // latest ring.
        waiter_.RemoveTicker(answerTimer_);
        answerTimer_ = waiter_.AddTimer(waiter_.Now() + kAnswerDelay, [this] {
            answerTimer_ = 0;
            if (active_)
                Answer();
        });
        station_ = Lx560Station{};
        channelLines_[0].clear();
        channelLines_[1].clear();
        telegram_.clear();
        telegramLines_ = 0;
        state_ = State::Answering;
        timeout_ = waiter_.Now() + kAnswerLimit;
        return;
    }
    // The station number counts only while answering; later "Station no" lines fall through as
    // ordinary telegram lines.
    if (state_ == State::Answering && IsStationNoLine(line)) {
        station_.Number = StationNumberOf(line);
        state_ = State::Identified;
        Status("Station number received");
        timeout_ = waiter_.Now() + kLineLimit;
        // The station number heads the telegram that is mailed.
        AddToTelegram(line);
        return;
    }
    // Lines outside a call, or before the station number, are ignored.
    if (state_ != State::Identified && state_ != State::Receiving)
        return;
    AddToTelegram(line);
    if (IsStationNameLine(line)) {
        station_.Name = StationNameOf(line);
    } else if (const int ch = ChannelOfLine(line); ch != 0) {
        timeout_ = waiter_.Now() + kLineLimit;
        // Before the "Date" line a channel line describes that channel's instrument; after it, the
        // line is a data line kept for that channel's file.
        if (state_ == State::Identified) {
            Status("Channel info received");
            station_.Channels[static_cast<std::size_t>(ch - 1)] = ChannelInfoOf(line);
        } else {
            Status("Channel data received");
            channelLines_[static_cast<std::size_t>(ch - 1)].push_back(line);
        }
    } else if (StartsWith(line, "Date")) {
        state_ = State::Receiving;
        timeout_ = waiter_.Now() + kLineLimit;
        Status("Date/time info received");
        // The date line is given to both channels, so each channel file carries the time of its
        // data.
        channelLines_[0].push_back(line);
        channelLines_[1].push_back(line);
    } else if (StartsWith(line, "End")) {
        Finish();
        return;
    }
    // Checked after the line is added, so the telegram may exceed 1 MiB by one line before it is
    // ended.
    if (telegram_.size() > kMaxTelegramBytes) {
        Status("Telegram too long: stored as far as it came");
        Finish();
    }
}

void TelegramReceiver::Finish() {
    // The idle limit starts here; when it passes, Tick sends "ATS0=0" again and returns to
    // Waiting.
    timeout_ = waiter_.Now() + kIdleLimit;
    state_ = State::Finished;
    Status("LX560 idle state");
    for (int ch = 1; ch <= 2; ++ch) {
        const std::size_t i = static_cast<std::size_t>(ch - 1);
        // A channel with no instrument type from the telegram gets no file.
        if (station_.Channels[i].Type.empty())
            continue;
        const std::string path =
            JoinPath(v_.Lx560FilePath, Lx560FileName(NamePartsOf(v_), station_, ch, stamp_));
        std::string error;
        if (AppendChannelFile(path, station_, ch, channelLines_[i], error)) {
            files_.push_back(path);
        } else {
            lastError_ = "The telegram could not be stored: " + error;
            Terminal(lastError_);
            if (trace_)
                trace_->Line(lastError_);
        }
        channelLines_[i].clear();
    }
    // Mail is sent only when a client and server are set and the telegram has more than two lines,
    // which is more than a station number and one other line.
    if (mail_ && !v_.Smtp.empty() && telegramLines_ > 2) {
        MailMessage m;
        m.Server = v_.Smtp;
        m.Sender = v_.MailSender;
        m.Recipients = v_.MailRecipients;
        m.Subject = v_.MailSubject;
        m.Body = telegram_;
        const MailResult r = mail_->Send(m);
        if (r.Ok) {
            ++mailsSent_;
        } else {
            lastError_ = "The telegram was not mailed: " + r.Error;
            Terminal(lastError_);
        }
    }
    telegram_.clear();
    telegramLines_ = 0;
}

void TelegramReceiver::Tick() {
    if (!active_)
        return;
    const Millis now = waiter_.Now();
    // While waiting on a satellite modem, registration is renewed every kRegistration.
    if (state_ == State::Waiting && modem_.Type() == ModemType::Iridium &&
        now >= nextRegistration_) {
        nextRegistration_ = now + kRegistration;
        modem_.ModemCommand("AT+COPS=1");
    }
    const bool inCall =
        state_ == State::Answering || state_ == State::Identified || state_ == State::Receiving;
    // The call time counts from the last "RING" whatever lines arrive, so a steady stream of lines
    // cannot keep a call going past 30 minutes.
    if (inCall && now - callStart_ >= kMaxCallTime) {
        Status("Call too long: telegram stored as far as it came");
        Finish();
        return;
    }
    // Waiting has no time limit. Other states act only once timeout_ has passed.
    if (state_ == State::Waiting || now < timeout_)
        return;
    if (state_ == State::Finished) {
        Status("Send ATS0=0");
        Terminal(rxmsg::kProgramModem);
        state_ = State::Waiting;
        modem_.ModemCommand("ATS0=0");
        return;
    }
    if (state_ == State::Answering)
        state_ = State::Identified;
    // A call whose time limit passed in any in-call state is stored as far as it came.
    Finish();
}

}  // namespace vx
