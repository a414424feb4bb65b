// Prompter and trace for a terminal: messages go to standard error,
// questions get a fixed answer (the tool never waits for a keyboard).
#pragma once

#include <cstdio>

#include "data/Interfaces.h"

namespace vx::cli {

class ConsolePrompter final : public Prompter {
  public:
    explicit ConsolePrompter(bool answerYes = false, std::FILE* out = stderr)
        : answerYes_(answerYes), out_(out) {}
    void Warning(std::string_view text, bool beep) override;
    void Error(std::string_view text) override;
    void Information(std::string_view text) override;
    bool AskYesNo(std::string_view text, BoxKind kind, bool beep) override;
    bool AskOkCancel(std::string_view text, BoxKind kind) override;
    // The tool names its output files on the command line; a dialog never opens.
    std::optional<std::string> AskSaveFileName(std::string_view, std::string_view,
                                               std::string_view) override {
        return std::nullopt;
    }

  private:
    void Say(const char* kind, std::string_view text);
    bool answerYes_;
    std::FILE* out_;
};

// Trace lines with the time prefix on standard error, when enabled.
class ConsoleTrace final : public Trace {
  public:
    ConsoleTrace(bool enabled, const Clock& clock) : enabled_(enabled), clock_(clock) {}
    void Line(std::string_view text) override;

  private:
    bool enabled_;
    const Clock& clock_;
};

}  // namespace vx::cli
