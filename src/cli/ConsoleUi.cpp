/*
 * Implements the terminal prompter and trace. Every message goes through Say with a kind label.
 * Each question prints itself and returns the fixed answer chosen at construction, naming that
 * answer. Trace lines go to standard error only when enabled, each starting with the clock's
 * prefix.
 */
#include "ConsoleUi.h"

#include <string>

namespace vx::cli {

void ConsolePrompter::Say(const char* kind, std::string_view text) {
    // A "\r" inside a message is a line break of the message box.
    std::string flat(text);
    // Example: "one\rtwo" prints as two lines.
    for (char& c : flat)
        if (c == '\r')
            c = '\n';
    std::fprintf(out_, "%s: %s\n", kind, flat.c_str());
}

void ConsolePrompter::Warning(std::string_view text, bool) {
    Say("warning", text);
}
void ConsolePrompter::Error(std::string_view text) {
    Say("error", text);
}
void ConsolePrompter::Information(std::string_view text) {
    Say("note", text);
}

bool ConsolePrompter::AskYesNo(std::string_view text, BoxKind, bool) {
    Say("question", text);
    std::fprintf(out_, "  answered %s\n", answerYes_ ? "Yes" : "No");
    return answerYes_;
}

bool ConsolePrompter::AskOkCancel(std::string_view text, BoxKind) {
    Say("question", text);
    std::fprintf(out_, "  answered %s\n", answerYes_ ? "OK" : "Cancel");
    return answerYes_;
}

void ConsoleTrace::Line(std::string_view text) {
    if (!enabled_)
        return;
    const std::string line = TracePrefix(clock_.Now()) + std::string(text);
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace vx::cli
