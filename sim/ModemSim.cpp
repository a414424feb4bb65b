/*
 * Simulates an AT-command modem between the host and an optional far-end peer. Bytes from the host
 * form command lines until a call is online; then they go to the far end, except for a guarded
 * "+++" escape. Dial completion, escape, hang-up and rings are held as absolute times, and Advance
 * fires them; Receive and TakeOutput call Advance first, and NextEventTime tells the caller when
 * to call again. All replies go through line_, paced at the configured baud. Two faults are built
 * in: an incoming call that sends the callIn telegram and hangs up, and a drop after some lines
 * that makes the next redials fail.
 */
#include "ModemSim.h"

#include <algorithm>
#include <cctype>

namespace vx::sim {

namespace {

// A command line longer than this is thrown away, as a modem's buffer would.
constexpr std::size_t kMaxCommand = 256;

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Busy answers are counted down from busyDials. Rings are scheduled only when there is a telegram
// to deliver.
ModemSim::ModemSim(ModemOptions options)
    : options_(std::move(options)), line_(options_.baud), busyLeft_(options_.busyDials) {
    if (!options_.callIn.empty())
        nextRing_ = options_.firstRing;
}

// The reply is framed by CR LF on both sides and goes out responseDelay after now. Replies fired
// from Advance pass now − responseDelay, so they leave at the event time itself.
void ModemSim::Reply(std::string_view text, double now) {
    line_.Send("\r\n" + std::string(text) + "\r\n", now + options_.responseDelay);
}

// Resets only the call and escape state. dropped_, the dialled list and ring timing survive, so a
// later redial can still resume the far end.
void ModemSim::HangUp() {
    connected_ = false;
    telegramCall_ = false;
    state_ = State::Command;
    pluses_ = 0;
    escapeAt_ = kNever;
    hangUpAt_ = kNever;
}

// Advancing first lets timed events due before these bytes, such as an escape completing, change
// the state before the bytes are read.
void ModemSim::Receive(std::string_view bytes, double now) {
    Advance(now);
    for (const char c : bytes) {
        if (state_ == State::Online) {
            OnlineByte(c, now);
            continue;
        }
        if (echo_)
            line_.Send(std::string(1, c), now);
        // Command mode echoes every byte when echo is on, including CR and backspace. CR executes
        // the line, backspace or DEL removes one character, and LF is ignored.
        if (c == '\r') {
            Command(command_, now);
            command_.clear();
        } else if (c == 0x08 || c == 0x7F) {
            if (!command_.empty())
                command_.pop_back();
        } else if (c != '\n') {
            command_ += c;
            if (command_.size() > kMaxCommand)
                command_.clear();
        }
    }
}

void ModemSim::OnlineByte(char c, double now) {
    // The first '+' needs guardTime of silence since the last data byte; the next two need none.
    // The third sets escapeAt_ one guard time later, and Advance then switches to command mode. A
    // fourth '+' fails the pluses_ < 3 test, so all four are sent on as data.
    if (c == '+' && (pluses_ > 0 || now - lastDataAt_ >= options_.guardTime) && pluses_ < 3) {
        ++pluses_;
        if (pluses_ == 3)
            escapeAt_ = now + options_.guardTime;
        return;
    }
    // Not an escape after all: the held pluses are data.
    const std::string data = std::string(static_cast<std::size_t>(pluses_), '+') + c;
    pluses_ = 0;
    escapeAt_ = kNever;
    lastDataAt_ = now;
    // During a telegram call the far end is not part of the connection, so host data is dropped.
    if (options_.farEnd && !telegramCall_)
        options_.farEnd->Receive(data, now);
}

void ModemSim::Command(const std::string& text, double now) {
    const std::string cmd = Upper(text);
    // The AT prefix is matched case-insensitively, but the dialled number is cut from the original
    // text. With a T or P dial prefix removed, "atdt0123" records "0123".
    if (cmd.rfind("AT", 0) != 0)
        return;  // not a command: a modem ignores it
    if (cmd.rfind("ATD", 0) == 0) {
        std::string number = text.substr(3);
        if (!number.empty() &&
            (number[0] == 'T' || number[0] == 't' || number[0] == 'P' || number[0] == 'p'))
            number.erase(0, 1);
        dialled_.push_back(number);
        state_ = State::Dialling;
        dialDoneAt_ = now + options_.dialTime;
        return;
    }
    // ATA answers only while a ring is pending; in any other state it gets NO CARRIER.
    if (cmd.rfind("ATA", 0) == 0) {
        if (state_ != State::Ringing) {
            Reply("NO CARRIER", now);
            return;
        }
        state_ = State::Online;
        connected_ = true;
        telegramCall_ = true;
        nextRing_ = kNever;
        Reply("CONNECT 9600", now);
        // The unit sends its telegram and hangs up once it has gone out.
        line_.Send(options_.callIn, 0);
        // The hang-up is timed from when the queued telegram will have left the line, plus half a
        // second.
        hangUpAt_ = line_.IdleAt() + 0.5;
        return;
    }
    if (cmd.rfind("ATH", 0) == 0) {
        HangUp();
        Reply("OK", now);
        return;
    }
    if (cmd.rfind("ATO", 0) == 0) {
        if (!connected_) {
            Reply("NO CARRIER", now);
            return;
        }
        state_ = State::Online;
        Reply("CONNECT 9600", now);
        return;
    }
    // E0 or E1 anywhere in the line sets echo; any other AT line just gets OK.
    if (cmd.find("E0") != std::string::npos)
        echo_ = false;
    else if (cmd.find("E1") != std::string::npos)
        echo_ = true;
    Reply("OK", now);
}

void ModemSim::Advance(double now) {
    line_.Run(now);
    if (state_ == State::Dialling && now >= dialDoneAt_) {
        dialDoneAt_ = kNever;
        // Busy answers are used up before failed redials, and without a far end every dial ends in
        // NO CARRIER.
        if (busyLeft_ > 0) {
            --busyLeft_;
            state_ = State::Command;
            Reply("BUSY", now - options_.responseDelay);
        } else if (failsLeft_ > 0) {
            --failsLeft_;
            state_ = State::Command;
            Reply("NO CARRIER", now - options_.responseDelay);
        } else if (options_.farEnd) {
            state_ = State::Online;
            connected_ = true;
            lastDataAt_ = now;
            linesToHost_ = 0;
            Reply("CONNECT 9600", now - options_.responseDelay);
            // Only a reconnect after a drop tells the far end the call is back.
            if (dropped_)
                options_.farEnd->CallResumed(now);
        } else {
            state_ = State::Command;
            Reply("NO CARRIER", now - options_.responseDelay);
        }
    }
    if (escapeAt_ <= now) {
        escapeAt_ = kNever;
        pluses_ = 0;
        state_ = State::Command;
        Reply("OK", now - options_.responseDelay);
    }
    if (hangUpAt_ <= now) {
        HangUp();
        Reply("NO CARRIER", now - options_.responseDelay);
    }
    // Rings repeat every ringEvery while no call is up and no dial is in progress. A ring arriving
    // in command mode switches to Ringing so ATA can answer.
    if (nextRing_ <= now && !connected_ && state_ != State::Dialling) {
        if (state_ == State::Command)
            state_ = State::Ringing;
        Reply("RING", now - options_.responseDelay);
        nextRing_ = now + options_.ringEvery;
    }
    // The far end is polled and drained even when offline, so its output produced then is
    // discarded rather than delivered later. Lines are counted by CR toward the drop fault.
    if (options_.farEnd && !telegramCall_) {
        options_.farEnd->Advance(now);
        const std::string out = options_.farEnd->TakeOutput(now);
        if (connected_ && state_ == State::Online && !out.empty()) {
            line_.Send(out, now);
            linesToHost_ += static_cast<int>(std::count(out.begin(), out.end(), '\r'));
            if (options_.dropAfterLines > 0 && !dropped_ &&
                linesToHost_ >= options_.dropAfterLines) {
                dropped_ = true;
                failsLeft_ = options_.failedRedials;
                HangUp();
                Reply("NO CARRIER", now);
            }
        }
    }
    // A second run lets the line start sending what this pass queued.
    line_.Run(now);
}

std::string ModemSim::TakeOutput(double now) {
    Advance(now);
    return line_.Take();
}

// Returns the earliest pending time; kNever means nothing is pending.
double ModemSim::NextEventTime() const {
    double t = std::min({line_.NextCompletion(), dialDoneAt_, escapeAt_, hangUpAt_, nextRing_});
    if (options_.farEnd && !telegramCall_)
        t = std::min(t, options_.farEnd->NextEventTime());
    return t;
}

}  // namespace vx::sim
