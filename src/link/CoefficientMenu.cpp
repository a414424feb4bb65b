/*
 * Drives an instrument's coefficient menu through the terminal dialogue to write or read
 * coefficients one code at a time. Enter opens the list and, if that fails, wakes the instrument
 * and tries once more. Write and Read then loop on the prompt shown last: at a change prompt they
 * answer for the current code, and at the save prompt they answer and stop. A deadline, restarted
 * by each new code, ends a list that keeps coming round. Every step goes through Reply: a pause, a
 * send, then a wait for a matching line.
 */
#include "link/CoefficientMenu.h"

#include <algorithm>
#include <set>

namespace vx {

namespace {

using dialogue::Trim;

constexpr Millis kPauseBeforeSend = 200;
constexpr Millis kReplyWait = 2000;

std::string Join(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& c : codes)
        out += (out.empty() ? "" : ", ") + c;
    return out;
}

// Linear search of a list of pairs keyed by code; it returns an iterator so that callers can erase
// the pair or compare with end().
template <typename List>
auto FindCode(List& list, const std::string& code) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == code; });
}

}  // namespace

bool IsSensorListCode(std::string_view code) {
    static constexpr std::string_view kCodes[] = {"AO", "BO", "CO", "DO", "EO", "FO", "GO",
                                                  "HO", "Z1", "Z2", "Z3", "LA", "LB", "LC",
                                                  "H1", "H2", "H3", "HA", "HB", "HC"};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

std::string DescribeWrite(const CoefWriteOutcome& o) {
    if (!o.Entered)
        return "The instrument did not show its coefficient list; nothing was written.";
    std::string text =
        o.Written.empty() ? "Nothing was written." : "Written: " + Join(o.Written) + ".";
    if (!o.NotWritten.empty())
        text += " Not written: " + Join(o.NotWritten) + ".";
    text += o.SaveSeen ? " Saved in the back-up." : " The save question did not come.";
    return text;
}

CoefficientMenu::CoefficientMenu(InstrumentDialogue& dialogue, InstrumentPort& comm, Waiter& waiter)
    : dialogue_(dialogue), comm_(comm), waiter_(waiter) {}

void CoefficientMenu::Tell(std::string_view text) {
    if (Status)
        Status(text);
}

// The received-line count is cleared before sending, so only lines arriving after the write
// satisfy the wait. The result is true only when a new line came and seen() held within
// kReplyWait; it is false on abort or time-out.
bool CoefficientMenu::Reply(std::string_view text, const std::function<bool()>& seen) {
    waiter_.WaitFor([this] { return Aborted(); }, kPauseBeforeSend);
    if (Aborted())
        return false;
    dialogue_.SetReceivedLines(0);
    comm_.Write(text);
    bool result = false;
    waiter_.WaitFor(
        [&] {
            result = dialogue_.ReceivedLines() > 0 && seen();
            return result || Aborted();
        },
        kReplyWait);
    return result;
}

bool CoefficientMenu::Say(std::string_view text) {
    return Reply(text, [] { return true; });
}

bool CoefficientMenu::PromptSeen(const std::string& prompts) const {
    // Prompt lists are delimited by '!'. Framing the last two lines as "!text!" matches a whole
    // entry, not part of one.
    const std::string framed = "!" + dialogue_.LastLines(2) + "!";
    return prompts.find(framed) != std::string::npos;
}

bool CoefficientMenu::ChangePromptSeen(const std::string& prompts) const {
    return PromptSeen(prompts);
}

bool CoefficientMenu::SavePromptSeen() const {
    return PromptSeen(coefmenu::kSavePrompts);
}

bool CoefficientMenu::ValuePromptSeen(const std::string& code) const {
    // The value prompt is the code itself, matched against the last line or the last two lines.
    return dialogue_.LastLine() == code || dialogue_.LastLines(2) == code;
}

// With the terminal lines "AO 1.234", a prompt and an empty partial line, the result is "AO
// 1.234".
std::string CoefficientMenu::CurrentLine() const {
    const std::deque<std::string>& t = dialogue_.Terminal();
    std::size_t end = t.size();
    if (end > 0 && t[end - 1].empty())
        --end;  // the line being received
    // The prompt is the last complete line; the coefficient stands before it.
    return end >= 2 ? t[end - 2] : std::string();
}

// The CTD list opens with "M" straight to a change prompt. Any other list must first show the
// back-up menu line after "W", and then the change prompt after "P".
bool CoefficientMenu::EnterOnce(CoefficientList list, const std::string& changePrompts) {
    const auto changeSeen = [&] { return ChangePromptSeen(changePrompts); };
    if (list == CoefficientList::Ctd)
        return Reply("M", changeSeen);
    const auto backupLine = [this] {
        return dialogue_.LastLine() == coefmenu::kBackupMenuLine ||
               dialogue_.LastLines(2) == coefmenu::kBackupMenuLine;
    };
    return Reply("W", backupLine) && Reply("P", changeSeen);
}

// A failed first attempt wakes the instrument, staying in the menu, and tries once more; an abort
// in between gives false.
bool CoefficientMenu::Enter(CoefficientList list, const std::string& changePrompts) {
    if (!comm_.IsOpen())
        comm_.Open();
    if (EnterOnce(list, changePrompts))
        return true;
    if (Aborted())
        return false;
    Tell("Waking instrument");
    dialogue_.Wake(coefmenu::kWakeAttempts, WakeMode::StayInMenu);
    return !Aborted() && EnterOnce(list, changePrompts);
}

// Sends one character at a time with kCharacterGap between them; an abort stops at the next
// character, leaving the value only partly typed.
void CoefficientMenu::TypeValue(const std::string& value) {
    for (std::size_t i = 0; i < value.size() && !Aborted(); ++i) {
        if (i > 0)
            waiter_.WaitFor([this] { return Aborted(); }, coefmenu::kCharacterGap);
        if (!Aborted())
            comm_.Write(std::string_view(&value[i], 1));
    }
}

CoefWriteOutcome CoefficientMenu::Write(const CoefWriteRequest& request) {
    dialogue_.ClearAbort();
    CoefWriteOutcome o;
    std::vector<std::pair<std::string, std::string>> pending = request.Values;
    const auto nextPrompt = [&] {
        return ChangePromptSeen(request.ChangePrompts) || SavePromptSeen();
    };
    o.Entered = Enter(request.List, request.ChangePrompts);
    Millis deadline = waiter_.Now() + request.TimeLimit;
    std::set<std::string> codesSeen;  // a list that comes round again stops moving
    while (o.Entered && !Aborted() && waiter_.Now() < deadline) {
        if (SavePromptSeen()) {
            // Everything written here goes to the back-up as well.
            Say("Y");
            o.SaveSeen = true;
            break;
        }
        if (!ChangePromptSeen(request.ChangePrompts)) {
            dialogue_.WaitLine(std::min<Millis>(kReplyWait, deadline - waiter_.Now()));
            continue;
        }
        if (pending.empty()) {
            Reply("G", [this] { return SavePromptSeen(); });
            continue;
        }
        // The code is the first two characters of the coefficient line, trimmed, so a line
        // starting "A 1.0" gives the code "A".
        const std::string code = Trim(CurrentLine().substr(0, 2));
        // Each code not seen before restarts the limit; once the list comes back round to known
        // codes, the limit runs out and the loop ends.
        if (codesSeen.insert(code).second)
            deadline = waiter_.Now() + request.TimeLimit;
        if (const auto it = FindCode(pending, code); it != pending.end()) {
            // The pair is removed before answering, so a code that comes round again is not tried
            // a second time, even after a failure.
            const std::string value = it->second;
            pending.erase(it);
            // Typing starts only after the instrument answers "Y" with the code's value prompt.
            if (Reply("Y\r\n", [&] { return ValuePromptSeen(code); })) {
                // Typing takes its time whatever the instrument does: it
                // does not count against the limit.
                const Millis typingFrom = waiter_.Now();
                TypeValue(value);
                deadline += waiter_.Now() - typingFrom;
                if (Aborted()) {
                    o.NotWritten.push_back(code);
                    break;
                }
                // The code counts as written whether or not the next prompt comes within the wait.
                Reply("\r\n", nextPrompt);
                o.Written.push_back(code);
            } else {
                o.NotWritten.push_back(code);
                // Without a value prompt the code is given up, and "G" is sent while waiting for
                // the save prompt.
                Reply("G", [this] { return SavePromptSeen(); });
            }
            if (CodeDone)
                CodeDone(code);
        } else if (std::find(request.EndCodes.begin(), request.EndCodes.end(), code) !=
                   request.EndCodes.end()) {
            // An end code gives up every code still pending; the next change prompt then finds
            // nothing pending and sends "G".
            for (const auto& p : pending)
                o.NotWritten.push_back(p.first);
            pending.clear();
        } else {
            // A code not asked for is answered "N" and the list moves on.
            Reply("N\r\n", nextPrompt);
        }
    }
    // Codes never reached, through time-out, abort or a missing save prompt, are reported as not
    // written.
    for (const auto& p : pending)
        o.NotWritten.push_back(p.first);
    // In the order asked.
    std::vector<std::string> ordered;
    // Reorders NotWritten to the request's order; a code listed twice in the request appears
    // twice.
    for (const auto& p : request.Values)
        if (std::find(o.NotWritten.begin(), o.NotWritten.end(), p.first) != o.NotWritten.end())
            ordered.push_back(p.first);
    o.NotWritten = ordered;
    o.Aborted = Aborted();
    return o;
}

CoefReadOutcome CoefficientMenu::Read(CoefficientList list, const std::vector<std::string>& wanted,
                                      Millis limit, const std::string& changePrompts) {
    dialogue_.ClearAbort();
    CoefReadOutcome o;
    const auto nextPrompt = [&] { return ChangePromptSeen(changePrompts) || SavePromptSeen(); };
    // An empty wanted list means every code, so allRead never holds and reading goes on until the
    // save prompt or the limit.
    const auto allRead = [&] {
        return !wanted.empty() && std::all_of(wanted.begin(), wanted.end(), [&](const auto& c) {
            return FindCode(o.Values, c) != o.Values.end();
        });
    };
    o.Entered = Enter(list, changePrompts);
    Millis deadline = waiter_.Now() + limit;
    std::set<std::string> codesSeen;  // a list that comes round again stops moving
    while (o.Entered && !Aborted() && waiter_.Now() < deadline) {
        if (SavePromptSeen()) {
            // Reading answers the save prompt with "N", where Write answers "Y".
            Say("N");
            o.SaveSeen = true;
            break;
        }
        if (!ChangePromptSeen(changePrompts)) {
            dialogue_.WaitLine(std::min<Millis>(kReplyWait, deadline - waiter_.Now()));
            continue;
        }
        if (allRead()) {
            Reply("G", [this] { return SavePromptSeen(); });
            continue;
        }
        const std::string line = CurrentLine();
        const std::string code = Trim(line.substr(0, 2));
        if (codesSeen.insert(code).second)
            deadline = waiter_.Now() + limit;
        const bool want =
            wanted.empty() || std::find(wanted.begin(), wanted.end(), code) != wanted.end();
        // Only the first value of each code is kept, and an empty code is never stored.
        if (want && !code.empty() && FindCode(o.Values, code) == o.Values.end()) {
            // The value is the rest of the line after the two-character code, trimmed: "AO
            // 1.234E-03" gives AO and "1.234E-03".
            o.Values.emplace_back(code, Trim(line.size() > 2 ? line.substr(2) : std::string()));
            if (CodeDone)
                CodeDone(code);
        }
        Reply("N\r\n", nextPrompt);
    }
    o.Aborted = Aborted();
    return o;
}

}  // namespace vx
