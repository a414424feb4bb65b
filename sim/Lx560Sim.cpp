/*
 * Simulates a communication unit between a host and up to two instrument peers. It answers from
 * its own menu, and once a channel is connected it relays host bytes to that instrument and the
 * instrument's output back through host_, a TxLine at the unit's baud rate. Receive splits the
 * host's bytes between pass-through and HandleByte. Advance moves virtual time forward in kStep
 * slices, or jumps to the next event when nothing is queued or being driven. Each Step drains
 * every instrument, forwards only the connected one, runs the wake-up sequence started by "G", and
 * sends XOFF/XON to the instrument according to how full host_ is.
 */
#include "Lx560Sim.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "sim/InstrumentSim.h"

namespace vx::sim {
namespace {

constexpr double kStep = 0.02;            // how finely the instrument side is followed
constexpr std::size_t kHoldAbove = 2048;  // bytes buffered before the instrument gets XOFF
constexpr std::size_t kReleaseBelow = 512;
// With a wake every 0.1 s, at most 100 "I"s are sent, about ten seconds' worth, inside the 25 s
// kDriveLimit.
constexpr int kMaxWakeTries = 100;
constexpr double kWakeEvery = 0.1;
constexpr double kDriveLimit = 25.0;

}  // namespace

std::vector<std::string> Lx560StationBlock(const Lx560Options& o) {
    std::vector<std::string> lines = {"Station no: " + std::to_string(o.stationNumber),
                                      "Station name: " + o.stationName};
    // Channels with an empty type are left out, so the block has two to four lines.
    for (std::size_t k = 0; k < 2; ++k)
        if (!o.channelType[k].empty())
            lines.push_back("CH" + std::to_string(k + 1) + " " + o.channelType[k] + " Ser.No. " +
                            std::to_string(o.channelSerial[k]));
    return lines;
}

std::vector<std::string> Lx560StoredLines(const Lx560Options& o) {
    std::vector<std::string> lines;
    char text[96];
    for (int n = 1; n <= o.storedReadings; ++n) {
        // One reading an hour from the first of January 2025.
        std::snprintf(text, sizeof text, "Date 25-01-%02d %02d:00:00", 1 + (n - 1) / 24,
                      (n - 1) % 24);
        lines.emplace_back(text);
        for (std::size_t k = 0; k < 2; ++k) {
            if (o.channelType[k].empty())
                continue;
            // For n=1, k=0 gives T 7.125 P 10.51, and k=1 gives T 6.875 P 20.51.
            const double t = 7.0 + 0.125 * n - 0.25 * static_cast<double>(k);
            const double p = 10.5 + 10.0 * static_cast<double>(k) + 0.01 * n;
            std::snprintf(text, sizeof text, "CH%zu N %d T %.3f P %.2f", k + 1, n, t, p);
            lines.emplace_back(text);
        }
    }
    lines.emplace_back("End");
    return lines;
}

Lx560Sim::Lx560Sim(LinePeer* channelA, LinePeer* channelB, Lx560Options options)
    : channels_{channelA, channelB}, options_(std::move(options)), host_(options_.baud) {}

void Lx560Sim::Answer(std::string_view text, double now) {
    // Every reply starts responseDelay after the command it answers.
    host_.Send(text, now + options_.responseDelay);
}

void Lx560Sim::ShowMenu(double now) {
    state_ = State::Menu;
    std::string menu = "\r\nLX560 Communication unit  Ver 2.31\r\n";
    for (const std::string& l : Lx560StationBlock(options_))
        menu += l + "\r\n";
    menu += "Menu:\r\n";
    menu += "Download stored data              <F>\r\n";
    if (options_.openCommand)
        menu += "Open communication with instr.    <C>\r\n";
    menu +=
        "Close communication with instr.   <$>\r\n"
        "Return to menu at any time     <Ctrl.D>\r\n";
    menu += options_.openCommand ? "Hang up                            <E>\r\n"
                                 : "Exit                               <E>\r\n";
    Answer(menu, now);
}

void Lx560Sim::Connect(int channel, bool wakeIt, double now) {
    LinePeer* instrument = channels_[static_cast<std::size_t>(channel)];
    // An empty channel leaves the unit in its menu with connected_ unchanged.
    if (!instrument) {
        Answer("Instrument not connected\r\n", now);
        state_ = State::Menu;
        return;
    }
    connected_ = channel;
    afterCall_ = false;
    state_ = State::Through;
    // With wakeIt set, the unit walks the instrument through its start-up itself (see Step and
    // Drive) and gives up after kDriveLimit seconds.
    if (wakeIt) {
        Answer("WAIT\r\n", now);
        driving_ = true;
        answered_ = false;
        wakeTries_ = 0;
        driveLine_.clear();
        nextWake_ = now + options_.responseDelay;
        driveUntil_ = now + kDriveLimit;
    } else {
        Answer(std::string("Channel ") + static_cast<char>('A' + channel) +
                   " connected\r\nHold <I> to stop/start instrument\r\n",
               now);
    }
}

void Lx560Sim::Disconnect(double now) {
    // An instrument still held by the unit's XOFF gets XON before it is let go; otherwise it would
    // stay paused.
    if (connected_ >= 0 && instrumentHeld_)
        channels_[static_cast<std::size_t>(connected_)]->Receive(std::string(1, kXon), now);
    instrumentHeld_ = false;
    connected_ = -1;
    driving_ = false;
}

void Lx560Sim::Receive(std::string_view bytes, double now) {
    Advance(now);
    std::string through;
    // flush delivers the collected pass-through bytes in one Receive before any byte the unit
    // handles itself, so the order is kept. It uses now_, the time Advance has reached.
    const auto flush = [&] {
        if (!through.empty() && connected_ >= 0)
            channels_[static_cast<std::size_t>(connected_)]->Receive(through, now_);
        through.clear();
    };
    for (const char c : bytes) {
        // While connected, only Ctrl-D, "$", XON and XOFF belong to the unit; every other byte
        // goes to the instrument.
        if (state_ == State::Through && c != kCtrlD && c != '$' && c != kXon && c != kXoff) {
            through += c;
            continue;
        }
        flush();
        HandleByte(c, now_);
    }
    flush();
}

void Lx560Sim::HandleByte(char c, double now) {
    // XON and XOFF from the host pause and resume host_ in every state and are never passed on.
    if (c == kXoff) {
        host_.Pause(now);
        return;
    }
    if (c == kXon) {
        host_.Resume(now);
        return;
    }
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    switch (state_) {
        // Any byte wakes an idle unit into its menu.
        case State::Idle:
            ShowMenu(now);
            return;
        case State::Through:
            if (c == kCtrlD) {
                driving_ = false;
                ShowMenu(now);  // the connection stays open underneath
            } else if (c == '$') {
                Disconnect(now);
                afterCall_ = true;
                ShowMenu(now);
            }
            return;
        case State::ChannelQuestion:
            if (u == 'A' || u == 'B')
                Connect(u - 'A', false, now);
            else if (u == 'E')
                ShowMenu(now);
            return;
        case State::Menu:
            if (c == '$' || c == kCtrlD) {
                if (c == '$' && connected_ >= 0) {
                    Disconnect(now);
                    afterCall_ = true;
                }
                ShowMenu(now);
            } else if (u == 'C' && options_.openCommand) {
                if (channels_[1]) {
                    state_ = State::ChannelQuestion;
                    Answer(
                        "Communicate with channel A or B\r\n"
                        "Exit                               <E>\r\n",
                        now);
                } else {
                    Connect(0, false, now);
                }
            } else if (u == 'G') {
                Connect(0, true, now);
            } else if (u == 'F') {
                std::string data;
                for (const std::string& l : Lx560StoredLines(options_))
                    data += l + "\r\n";
                Answer(data, now);
            } else if (u == 'V') {
                Answer("LX560 Ver 2.31\r\n", now);
            } else if ((c == '1' || c == '0') && afterCall_) {
                afterCall_ = false;
                lastReport_ = c == '1' ? 1 : 0;
                Answer(c == '1' ? "Readout reported good\r\n" : "Readout reported failed\r\n", now);
            } else if (u == 'E') {
                Disconnect(now);
                state_ = State::Idle;
                Answer("Bye\r\n", now);
            }
            return;
    }
}

// Reads the instrument's output line by line: CR ends a line, LF is skipped and a line keeps at
// most 200 characters. Any output at all stops the "I" retries. The unit answers "N" to "Change:
// Y/N" and "S" at the countdown line, and a line containing "Menu" ends the drive.
void Lx560Sim::Drive(std::string_view output, double t) {
    LinePeer* instrument = channels_[static_cast<std::size_t>(connected_)];
    if (!output.empty())
        answered_ = true;
    for (const char c : output) {
        if (c != '\r' && c != '\n') {
            if (driveLine_.size() < 200)
                driveLine_ += c;
            continue;
        }
        if (c == '\n')
            continue;
        if (driveLine_.find("Change: Y/N") != std::string::npos)
            instrument->Receive("N", t);
        else if (driveLine_.find("If no command,") != std::string::npos)
            instrument->Receive("S", t);
        else if (driveLine_.find("Menu") != std::string::npos)
            driving_ = false;
        driveLine_.clear();
        if (!driving_)
            return;
    }
}

void Lx560Sim::Step(double t) {
    for (std::size_t k = 0; k < channels_.size(); ++k) {
        LinePeer* instrument = channels_[k];
        if (!instrument)
            continue;
        const std::string out = instrument->TakeOutput(t);
        if (static_cast<int>(k) != connected_)
            continue;  // nobody listens to it
        if (state_ == State::Through)
            host_.Send(out, t);
        if (driving_)
            Drive(out, t);
    }
    // Until the instrument says anything, it gets "I" every kWakeEvery seconds. The drive ends at
    // driveUntil_ or after kMaxWakeTries.
    if (driving_ && connected_ >= 0) {
        if (t >= driveUntil_)
            driving_ = false;
        else if (!answered_ && t >= nextWake_) {
            if (++wakeTries_ > kMaxWakeTries) {
                driving_ = false;
            } else {
                channels_[static_cast<std::size_t>(connected_)]->Receive("I", t);
                nextWake_ = t + kWakeEvery;
            }
        }
    }
    host_.Run(t);
    if (connected_ >= 0) {
        LinePeer* instrument = channels_[static_cast<std::size_t>(connected_)];
        // XOFF goes out when more than 2048 bytes wait for the host, and XON only once fewer than
        // 512 remain, so the instrument is not toggled on every step.
        if (!instrumentHeld_ && host_.Queued() > kHoldAbove) {
            instrument->Receive(std::string(1, kXoff), t);
            instrumentHeld_ = true;
        } else if (instrumentHeld_ && host_.Queued() < kReleaseBelow) {
            instrument->Receive(std::string(1, kXon), t);
            instrumentHeld_ = false;
        }
    }
}

void Lx560Sim::Advance(double now) {
    // Time never goes back; an earlier now only runs one Step at now_.
    now = std::max(now, now_);
    while (now_ < now) {
        // Output on its way is followed closely; otherwise jump to what comes next.
        double t = now_ + kStep;
        // With nothing queued, no drive and the next event at 3.0 while now_ is 1.0, one Step
        // jumps to 3.0, capped at now, instead of a hundred small ones.
        if (host_.Queued() == 0 && !driving_)
            t = std::max(t, NextEventTime());
        t = std::min(t, now);
        Step(t);
        now_ = t;
    }
    // A final Step at now_ collects output that completed exactly at the target, even when the
    // loop did not run.
    Step(now_);
}

std::string Lx560Sim::TakeOutput(double now) {
    Advance(now);
    return host_.Take();
}

double Lx560Sim::NextEventTime() const {
    double t = host_.NextCompletion();
    for (LinePeer* p : channels_)
        if (p)
            t = std::min(t, p->NextEventTime());
    // A drive adds its next wake or deadline, never earlier than now_, so a driver sleeping until
    // this time is not sent into the past.
    if (driving_)
        t = std::min(t, std::max(now_, std::min(nextWake_, driveUntil_)));
    return t;
}

}  // namespace vx::sim
