// The instrument's coefficient lists, driven through its prompts: the list
// is entered from the menu ("M" for the CTD list; "W", then "P" for the
// sensor list), each coefficient is shown as a line beginning with its
// two-character code followed by a change prompt, and the list ends with
// the save question. A write answers "Y" for each code to change and types
// the value one character every 50 ms; a read answers "N" throughout and
// records the values shown.
//
// Every send goes as the dialogue's SendAndWait does: 200 ms pause, then up
// to 2 s for the reply. Qt-free; all waits go through the Waiter.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Dialogue.h"
#include "InstrumentPort.h"
#include "Waiter.h"

namespace vx {

namespace coefmenu {
// Prompt lists: a prompt is seen when the last lines (2), enclosed in "!",
// stand within the list.
inline constexpr const char* kCtdChangePrompts = "!Change coefficient: Y/N  Menu: <G>!";
inline constexpr const char* kSensorChangePrompts =
    "!Change coefficient: Y/N  Menu: <G>!Change: Y/N!";
inline constexpr const char* kSavePrompts = "!Save coefficients in back-up: Y/N!";
// The sensor menu's last line, the answer to "W".
inline constexpr const char* kBackupMenuLine = "Back-up             <B>";
// Between two characters of a value.
inline constexpr Millis kCharacterGap = 50;
// Time limits of the loops, counted from the last new coefficient line: a
// list that keeps moving is followed to its end however long it is or however
// slow the line (the sensor list takes some 8 s at 9600 baud, longer over a
// modem), a list that stops moving is left after the limit. The time spent
// typing a value never counts.
inline constexpr Millis kWriteLimit = 10000;
inline constexpr Millis kSensorLimit = 5000;
inline constexpr int kWakeAttempts = 20;
}  // namespace coefmenu

enum class CoefficientList {
    Ctd,     // "M": temperature, conductivity (A1.., A3.., AT, AF, OS)
    Sensors  // "W", "P": optional sensors and drift (AO..HO, Z1.., LA.., H1.., HA..)
};

// The codes of a list the instrument keeps in its sensor list.
bool IsSensorListCode(std::string_view code);

struct CoefWriteRequest {
    CoefficientList List = CoefficientList::Ctd;
    // Codes to change with their values (coefficient texts), in list order.
    std::vector<std::pair<std::string, std::string>> Values;
    // A code of these ends the list: the codes not reached stay unwritten.
    std::vector<std::string> EndCodes;
    Millis TimeLimit = coefmenu::kWriteLimit;
    // The texts that count as the change prompt.
    std::string ChangePrompts = coefmenu::kCtdChangePrompts;
};

struct CoefWriteOutcome {
    bool Entered = false;  // the coefficient list was reached
    std::vector<std::string> Written;
    std::vector<std::string> NotWritten;  // in the order asked
    bool SaveSeen = false;                // the save question came and was answered "Y"
    bool Aborted = false;
    // Every code written and the save answered.
    bool Complete() const { return Entered && NotWritten.empty() && SaveSeen; }
};

struct CoefReadOutcome {
    bool Entered = false;
    // Code and value (the rest of the line after the code, trimmed), in list order.
    std::vector<std::pair<std::string, std::string>> Values;
    bool SaveSeen = false;  // the save question came and was answered "N"
    bool Aborted = false;
};

// "Wrote A1, B1; not written: C1" and the like, for messages.
std::string DescribeWrite(const CoefWriteOutcome& o);

class CoefficientMenu {
  public:
    CoefficientMenu(InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter);

    // Progress texts ("Waking instrument") and each code as it is handled.
    std::function<void(std::string_view)> Status;
    std::function<void(std::string_view code)> CodeDone;

    // Enters the list (waking the instrument when it does not answer) and
    // writes the values; the save question is answered "Y".
    CoefWriteOutcome Write(const CoefWriteRequest& request);

    // Enters the list and reads the codes `wanted` (every code when empty),
    // answering "N" to each; with all wanted codes read it ends the list
    // ("G"). The save question is answered "N".
    CoefReadOutcome Read(CoefficientList list, const std::vector<std::string>& wanted, Millis limit,
                         const std::string& changePrompts);

    // Sends `text` as SendAndWait does and waits for any line; true when one came.
    bool Say(std::string_view text);

  private:
    bool Enter(CoefficientList list, const std::string& changePrompts);
    bool EnterOnce(CoefficientList list, const std::string& changePrompts);
    // 200 ms pause, `text`, then up to 2 s until a line has come and `seen` holds.
    bool Reply(std::string_view text, const std::function<bool()>& seen);
    void TypeValue(const std::string& value);
    bool ChangePromptSeen(const std::string& prompts) const;
    bool SavePromptSeen() const;
    bool ValuePromptSeen(const std::string& code) const;
    bool PromptSeen(const std::string& prompts) const;
    // The line shown before the prompt: its code and the rest.
    std::string CurrentLine() const;
    void Tell(std::string_view text);
    bool Aborted() const { return dialogue_.Aborted(); }

    InstrumentDialogue& dialogue_;
    InstrumentPort& comm_;
    Waiter& waiter_;
};

}  // namespace vx
