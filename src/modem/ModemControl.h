// The program's side of a Hayes-command modem on the instrument port:
// commands with their time limits, the set-up before a call, dialling a
// station of the register (or connecting to it directly or over the
// network), hanging up, and the manual call of the instrument page.
//
// The modem's result lines are read by the receive pump of the dialogue
// (its OK, failure and connected flags); every wait here goes through the
// Waiter, so the pump keeps running underneath.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/AppSettings.h"
#include "link/Dialogue.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"
#include "modem/StationRegister.h"

namespace vx {

namespace modemmsg {
inline constexpr const char* kInitialising = "Initialising modem. Please wait.";
inline constexpr const char* kSetting9600 = "Setting comm parameters to 9600 baud";
inline constexpr const char* kClosing = "Closing connection. Please wait.";
inline constexpr const char* kClosed = "Connection closed.";
inline constexpr const char* kRestoring = "Restoring instrument comm parameters";
inline constexpr const char* kTestCall = "Test Call";
inline constexpr const char* kCallCaption = "Call";
inline constexpr const char* kEnterNumber = "Enter phone number";
inline constexpr const char* kDialDone = "CallOneStation Dial done";
inline constexpr const char* kDialFail = "CallOneStation fail";
}  // namespace modemmsg

enum class ModemType { Standard = 0, Iridium = 1 };

class ModemControl {
  public:
    static constexpr Millis kCommandLimit = 2000;
    static constexpr Millis kEscapeLimit = 3000;
    static constexpr Millis kHangUpLimit = 1000;
    static constexpr Millis kDialLimit = 90000;
    static constexpr Millis kGuardTime = 2000;  // silence before "+++"
    static constexpr int kNetworkOpenChecks = 11;
    static constexpr std::uint32_t kFixedBaud = 9600;

    // `settings` is read at each use (the modem type, init strings, the
    // fixed-baud options and the instrument's own line settings).
    ModemControl(InstrumentPort& comm, InstrumentDialogue& dialogue, Waiter& waiter,
                 const AppSettings& settings);
    ~ModemControl();
    ModemControl(const ModemControl&) = delete;
    ModemControl& operator=(const ModemControl&) = delete;

    ModemType Type() const;
    bool FixedBaud() const;
    // "Com5", "TCP/IP": the port the modem is on.
    const std::string& PortName() const { return comm_.PortName(); }

    // Sends `command` + CR and waits for "OK" or a failure line, at most
    // `limit`. True for "OK".
    bool ModemCommand(std::string_view command, Millis limit = kCommandLimit);
    // The line at 9600 baud without parity when the fixed-baud option of the
    // modem type is on, then "AT" and each line of the type's init string.
    void ModemInit();
    // Escapes to command mode when a connection exists and sends "ATH0".
    void HangUp();
    // HangUp, and the instrument's own line settings back.
    void CloseConnection();
    // With the fixed-baud option of the modem type: the line at 9600 baud
    // without parity (reopened), shown on the terminal.
    void UseFixedBaud();
    // After UseFixedBaud: the instrument's own line settings back (reopened).
    void RestoreInstrumentLine();
    // Connects to a station: at once for a direct line, by "ATDT" for a
    // phone number (at most 90 s), by TCP for a network address (counted
    // as connected only once the connect has completed, at most 11 s).
    // True when connected and not cancelled; otherwise DialFailure says why.
    bool Dial(const StationRecord& station);
    // Why the last Dial did not connect: the modem's failure line ("NO
    // CARRIER", "BUSY"), "no answer from 10.0.0.5:4001 in 11 s", the
    // socket's error, or "cancelled"; empty after a connect.
    const std::string& DialFailure() const { return dialFailure_; }

    // --- the instrument page's Call button ------------------------------------
    bool CallUp() const { return callUp_; }
    // OK in the "Call" dialog: dials `number`, or with an empty number makes
    // a test call (the line is taken as connected as it is).
    void StartCall(const std::string& number);
    // Cancel in the "Call" dialog.
    void CancelCall();
    // "&End": hangs up the call.
    void EndCall();
    // The call list leaves an interactive call up for the user.
    void TakeOverCall() { callUp_ = true; }

    // Writes `text` to the modem as it is.
    void Send(std::string_view text);

    // --- state ---------------------------------------------------------------
    // The flags of the modem's result lines, all cleared.
    void ClearFlags();
    // A connection exists: CTS is on, or (on a line that reports no modem
    // lines, such as a pseudo-terminal or a network link) a "CONNECT" came
    // and no failure line after it.
    bool ConnectionUp();
    bool IridiumConnection = false;
    // The fixed-baud switch is in effect (the instrument settings are due back).
    bool AtFixedBaud() const { return atFixedBaud_; }

    // Status texts ("Calling H1__", "Timeout in 85 seconds.").
    std::function<void(std::string_view)> OnStatus;
    // A modem failure line (ends a running Iridium download as well).
    std::function<void()> OnFailure;
    // The call was cancelled (the call list's Cancel, the application closing).
    std::function<bool()> Cancelled;

  private:
    void Status(std::string_view text);
    bool IsCancelled() const;
    void Terminal(std::string_view text);
    // Waits for "OK" or a failure line; true for "OK".
    bool WaitResult(Millis limit);
    void LineSeen(const std::string& line);
    void Reopen();

    InstrumentPort& comm_;
    InstrumentDialogue& dialogue_;
    Waiter& waiter_;
    const AppSettings& v_;
    std::function<void(const std::string&)> previousLine_;
    std::function<void()> previousFailure_;
    std::string failureLine_;  // the modem's failure line since ClearFlags
    std::string dialFailure_;
    bool callUp_ = false;
    bool carrier_ = false;
    bool atFixedBaud_ = false;
};

}  // namespace vx
