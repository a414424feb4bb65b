/*
 * Drives a Hayes-command modem on the instrument port and the connection to a station. The
 * constructor chains its own handlers in front of the dialogue's line and modem-failure hooks and
 * installs a carrier query. The destructor puts the earlier hooks back. Each command clears the
 * dialogue's result flags, sends, and waits through the Waiter until the receive side sets OK or a
 * failure. Dial picks a direct line, a modem dial-up or a TCP connection. StartCall, CancelCall
 * and EndCall serve the manual call. carrier_ holds whether a "CONNECT" came since the last
 * hang-up or failure line.
 */
#include "ModemControl.h"

namespace vx {

namespace {

// Splits an init string into its lines (CR LF between them; a bare CR or LF
// counts too).
std::vector<std::string> InitLines(std::string_view text) {
    // "AT&F\r\nATE0" gives "AT&F", "" and "ATE0". An empty text still gives one empty line, and
    // ModemInit skips blank lines.
    std::vector<std::string> lines;
    std::string current;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    lines.push_back(std::move(current));
    return lines;
}

// An empty string counts as blank.
bool Blank(std::string_view s) {
    for (const char c : s)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

}  // namespace

ModemControl::ModemControl(InstrumentPort& comm, InstrumentDialogue& dialogue, Waiter& waiter,
                           const AppSettings& settings)
    : comm_(comm), dialogue_(dialogue), waiter_(waiter), v_(settings) {
    DialogueHooks& h = dialogue_.Hooks;
    // The earlier hooks are kept and called first, so their handlers still see every line and
    // failure.
    previousLine_ = h.Line;
    previousFailure_ = h.ModemFailure;
    h.Line = [this](const std::string& line) {
        if (previousLine_)
            previousLine_(line);
        LineSeen(line);
    };
    // The carrier and Iridium flags are cleared before OnFailure runs, so the callback sees the
    // link as down.
    h.ModemFailure = [this] {
        if (previousFailure_)
            previousFailure_();
        carrier_ = false;
        IridiumConnection = false;
        if (OnFailure)
            OnFailure();
    };
    h.CarrierUp = [this] { return carrier_; };
}

ModemControl::~ModemControl() {
    DialogueHooks& h = dialogue_.Hooks;
    h.Line = previousLine_;
    h.ModemFailure = previousFailure_;
    h.CarrierUp = nullptr;
}

ModemType ModemControl::Type() const {
    // A ModemType setting of 1 means Iridium, and any other value means Standard.
    return v_.ModemType == 1 ? ModemType::Iridium : ModemType::Standard;
}

bool ModemControl::FixedBaud() const {
    // Each modem type has its own fixed-baud switch.
    return Type() == ModemType::Iridium ? v_.FixBaud2 : v_.FixBaud1;
}

void ModemControl::Status(std::string_view text) {
    if (OnStatus)
        OnStatus(text);
}

bool ModemControl::IsCancelled() const {
    // An unset Cancelled callback counts as not cancelled.
    return (Cancelled && Cancelled()) || waiter_.QuitRequested();
}

void ModemControl::Terminal(std::string_view text) {
    dialogue_.AddLine(text);
}

void ModemControl::Send(std::string_view text) {
    comm_.Write(text);
}

void ModemControl::LineSeen(const std::string& line) {
    // The dialogue raises its failure flag before it hands on the line.
    if (dialogue_.ModemFlags().Failed && failureLine_.empty())
        failureLine_ = line;
    // The prefix test also matches lines such as "CONNECT 9600".
    if (line.compare(0, 7, "CONNECT") == 0) {
        carrier_ = true;
        if (Type() == ModemType::Iridium)
            IridiumConnection = true;
    }
}

void ModemControl::ClearFlags() {
    ModemResultFlags& f = dialogue_.ModemFlags();
    // The flags live in the dialogue, so assigning through the reference resets them there.
    f = ModemResultFlags{};
    failureLine_.clear();
}

bool ModemControl::ConnectionUp() {
    return comm_.CTS() || carrier_;
}

bool ModemControl::WaitResult(Millis limit) {
    ModemResultFlags& f = dialogue_.ModemFlags();
    // A timeout, a failure line or a cancellation all return false unless OK was already set.
    waiter_.WaitFor([&] { return f.Ok || f.Failed || IsCancelled(); }, limit);
    return f.Ok;
}

bool ModemControl::ModemCommand(std::string_view command, Millis limit) {
    ClearFlags();
    Send(std::string(command) + "\r");
    return WaitResult(limit);
}

void ModemControl::Reopen() {
    comm_.Close();
    comm_.Open();
}

void ModemControl::UseFixedBaud() {
    if (!FixedBaud())
        return;
    // A modem's own speed, without parity, while it is spoken to.
    comm_.SetBaud(kFixedBaud);
    comm_.SetParity('n');
    comm_.SetWlen(8);
    // atFixedBaud_ lets RestoreInstrumentLine run even if the fixed-baud option is switched off
    // during the call.
    atFixedBaud_ = true;
    Terminal(modemmsg::kSetting9600);
    Reopen();
}

void ModemControl::RestoreInstrumentLine() {
    if (!FixedBaud() && !atFixedBaud_)
        return;
    Terminal(modemmsg::kRestoring);
    comm_.SetBaud(static_cast<std::uint32_t>(v_.Vx800Baud));
    comm_.SetParity(v_.Vx800Parity);
    // The word length is derived from the instrument's parity setting.
    comm_.SetWlen(static_cast<std::uint8_t>(WordLengthForParity(v_.Vx800Parity)));
    atFixedBaud_ = false;
    Reopen();
}

void ModemControl::ModemInit() {
    UseFixedBaud();
    // The "AT" result is not checked. Init lines are sent one by one with the default 2000 ms
    // limit, and their results are ignored.
    ModemCommand("AT");
    const std::string& init = Type() == ModemType::Iridium ? v_.InitString2 : v_.InitString1;
    for (const std::string& line : InitLines(init)) {
        // Cancellation is checked only between lines, so the command already sent still finishes
        // its wait.
        if (IsCancelled())
            return;
        if (!Blank(line))
            ModemCommand(line);
    }
}

void ModemControl::HangUp() {
    ModemResultFlags& f = dialogue_.ModemFlags();
    if (ConnectionUp()) {
        // The escape needs a silence before and after "+++".
        waiter_.Sleep(kGuardTime);
        ClearFlags();
        Send("+++");
        waiter_.WaitFor([&] { return f.Ok || f.Failed; }, kEscapeLimit);
        // If neither OK nor a failure came within 3000 ms, a three-byte sequence is sent and 200
        // ms allowed before "ATH0".
        if (!f.Ok && !f.Failed) {
            Send(std::string("\r\xFF\r", 3));
            waiter_.Sleep(200);
        }
    }
    // "ATH0" is sent whether or not a connection was seen, and carrier_ is cleared whatever the
    // modem answers.
    ClearFlags();
    Send("ATH0\r");
    waiter_.WaitFor([&] { return f.Ok || f.Failed; }, kHangUpLimit);
    carrier_ = false;
}

void ModemControl::CloseConnection() {
    // The instrument's line settings are restored after the hang-up, while the modem is still
    // spoken to at its own speed.
    Terminal(modemmsg::kClosing);
    HangUp();
    Terminal(modemmsg::kClosed);
    RestoreInstrumentLine();
}

bool ModemControl::Dial(const StationRecord& station) {
    Status("Calling " + station.Code);
    const StationLink link = ParseStationLink(station.Phone);
    bool connected = false;
    dialFailure_.clear();
    // The elapsed time is rounded to the nearest second: since 1000 and Now 12600 give (11600 +
    // 500) / 1000 = 12, so "12 s".
    const auto seconds = [this](Millis since) {
        return std::to_string((waiter_.Now() - since + 500) / 1000) + " s";
    };
    switch (link.Kind) {
        case LinkKind::Direct:
            connected = true;
            // A direct link leaves the port as it is and counts as connected at once.
            IridiumConnection = Type() == ModemType::Iridium;
            break;
        case LinkKind::Modem: {
            ModemInit();
            ClearFlags();
            carrier_ = false;
            Send("ATDT" + link.Number + "\r");
            const ModemResultFlags& f = dialogue_.ModemFlags();
            const Millis end = waiter_.Now() + kDialLimit;
            // The wait runs in slices of at most 200 ms so the countdown can be refreshed: 84500
            // ms left shows "Timeout in 85 seconds."
            while (!f.Connected && !f.Failed && !IsCancelled() && waiter_.Now() < end) {
                const Millis left = end - waiter_.Now();
                Status("Timeout in " + std::to_string((left + 999) / 1000) + " seconds.");
                waiter_.WaitFor([&] { return f.Connected || f.Failed || IsCancelled(); },
                                std::min<Millis>(200, left));
            }
            connected = f.Connected;
            if (!connected)
                dialFailure_ =
                    f.Failed && !failureLine_.empty()
                        ? failureLine_
                        : "no answer from " + link.Number + " in " + seconds(end - kDialLimit);
            break;
        }
        case LinkKind::Network: {
            comm_.Close();
            comm_.SelectPort("TCP/IP");
            comm_.SetIPaddress(link.Host);
            comm_.SetTCPPort(link.Port);
            comm_.SetUseHTTP(false);
            const Millis started = waiter_.Now();
            comm_.Open();
            // Only a completed connect counts: a pending one is no connection.
            for (int i = 0; i < kNetworkOpenChecks && !IsCancelled(); ++i) {
                if (waiter_.WaitFor(
                        [&] { return comm_.IsOpen() || !comm_.Connecting() || IsCancelled(); },
                        1000))
                    break;
            }
            connected = comm_.IsOpen();
            if (!connected) {
                const std::string where = link.Host + ":" + std::to_string(link.Port);
                // A connect still pending, or one without a socket error, is reported as no
                // answer. Otherwise the socket's own error text is used.
                dialFailure_ = comm_.Connecting() || comm_.NetworkError().empty()
                                   ? "no answer from " + where + " in " + seconds(started)
                                   : comm_.NetworkError();
                comm_.Close();
            }
            break;
        }
    }
    Status(modemmsg::kDialDone);
    // Cancellation overrides the outcome: even a connected link is closed, and Dial returns false.
    if (IsCancelled()) {
        dialFailure_ = "cancelled";
        Status(modemmsg::kDialFail);
        CloseConnection();
        return false;
    }
    return connected;
}

void ModemControl::StartCall(const std::string& number) {
    callUp_ = true;
    Terminal(modemmsg::kInitialising);
    // A test call skips modem set-up and dialling. Only the Iridium flag follows the modem type.
    if (number.empty()) {
        Terminal(modemmsg::kTestCall);
        IridiumConnection = Type() == ModemType::Iridium;
        return;
    }
    ModemInit();
    Terminal("Calling " + number);
    ClearFlags();
    carrier_ = false;
    waiter_.Sleep(500);
    // The call returns without waiting: a later "CONNECT" reaches LineSeen through the hooks and
    // sets carrier_.
    Send("ATDT" + number + "\r");
}

void ModemControl::CancelCall() {
    // callUp_ is left as it is here, while EndCall clears it.
    CloseConnection();
}

void ModemControl::EndCall() {
    callUp_ = false;
    CloseConnection();
    // The Iridium flag is cleared after the hang-up, so it stays set while CloseConnection runs.
    IridiumConnection = false;
}

}  // namespace vx
