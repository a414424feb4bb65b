// Incoming calls from LX560 units (the instrument page's Receive button):
// the modem is told not to answer by itself, each "RING" is answered with
// "ATA", and the telegram the unit then sends is taken line by line:
//
//   Station no: 12          station identified
//   Station name: Fjord
//   CH1 VX800 Ser.No. 1234  the instruments on the channels
//   Date 25-01-01 12:00     data follows
//   CH1 ...                 a channel's data line
//   End                     stored per channel; mailed when a server is set
//
// A telegram that stops half-way is stored as far as it came when its time
// limit passes. A telegram is also ended when it grows beyond a size or
// call time that no unit needs, so that a line that never stops cannot
// fill the disk or keep the program answering one call for ever.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AppSettings.h"
#include "data/Interfaces.h"
#include "link/Dialogue.h"
#include "link/Waiter.h"
#include "mail/MailClient.h"
#include "modem/Lx560Files.h"
#include "modem/ModemControl.h"

namespace vx {

namespace rxmsg {
inline constexpr const char* kReady = "Ready - Awaiting call from remote station";
inline constexpr const char* kAnswer = "Answer phone";
inline constexpr const char* kProgramModem =
    "Program modem to alert program when a call is received";
}  // namespace rxmsg

class TelegramReceiver {
  public:
    enum class State { Waiting = 0, Answering = 1, Identified = 2, Receiving = 3, Finished = 4 };

    static constexpr Millis kAnswerDelay = 500;
    static constexpr Millis kAnswerLimit = 600000;  // from "RING" to "Station no:"
    static constexpr Millis kLineLimit = 120000;    // between telegram lines
    static constexpr Millis kIdleLimit = 10000;     // after "End", until the modem is reset
    static constexpr Millis kRegistration = 50000;  // satellite modem: "AT+COPS=1" this often
    static constexpr std::size_t kMaxTelegramBytes = 1 << 20;
    static constexpr Millis kMaxCallTime = 1800000;  // 30 minutes from "RING"

    // `mail` may be null (no mail is sent); `trace` may be null.
    TelegramReceiver(ModemControl& modem, InstrumentDialogue& dialogue, Waiter& waiter,
                     const Clock& clock, const AppSettings& settings, MailClient* mail,
                     Trace* trace);
    ~TelegramReceiver();
    TelegramReceiver(const TelegramReceiver&) = delete;
    TelegramReceiver& operator=(const TelegramReceiver&) = delete;

    // Receive button down: the modem waits for calls. False, with the reason
    // in LastError, when the modem did not take the command that makes it
    // wait (it did not answer, or answered with a failure).
    bool Start();
    // Receive button up: an unfinished telegram is stored, the instrument line restored.
    void Stop();
    bool Active() const { return active_; }

    State CurrentState() const { return state_; }
    const Lx560Station& Station() const { return station_; }
    // The files written so far, in order.
    const std::vector<std::string>& FilesWritten() const { return files_; }
    // Telegrams mailed, and the last modem, mail or file error since Start
    // ("" when none).
    int MailsSent() const { return mailsSent_; }
    const std::string& LastError() const { return lastError_; }

    // Status texts ("Send ATA", "Station number received", ...).
    std::function<void(std::string_view)> OnStatus;

    // Each completed terminal line (wired to the dialogue while active).
    void Line(const std::string& line);
    // The time limits (run by a ticker while active).
    void Tick();

  private:
    void Status(std::string_view text);
    void Terminal(std::string_view text);
    void Answer();
    void Finish();
    void AddToTelegram(const std::string& line);

    ModemControl& modem_;
    InstrumentDialogue& dialogue_;
    Waiter& waiter_;
    const Clock& clock_;
    const AppSettings& v_;
    MailClient* mail_;
    Trace* trace_;

    bool active_ = false;
    State state_ = State::Waiting;
    Millis timeout_ = 0;
    Millis ringAt_ = -1;
    Millis callStart_ = 0;
    Millis nextRegistration_ = 0;
    TDateTime lastRing_ = 0;
    std::string stamp_;
    Lx560Station station_;
    std::array<std::vector<std::string>, 2> channelLines_;
    std::string telegram_;
    int telegramLines_ = 0;
    std::vector<std::string> files_;
    int mailsSent_ = 0;
    std::string lastError_;
    Waiter::TickerId ticker_ = 0;
    Waiter::TickerId answerTimer_ = 0;  // the "ATA" due after a "RING"
    std::function<void(const std::string&)> previousLine_;
};

}  // namespace vx
