// Side effects of the core go through these small interfaces so that the
// desktop program, the command-line tool and the tests each supply their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "DateTime.h"

namespace vx {

// Shown by every command that needs an open file when none is.
inline constexpr const char* kNoFileOpened = "No file opened";

// The look of a question box.
enum class BoxKind { Confirmation, Information, Warning, Error };

// Message boxes and questions. A silent prompter shows nothing and answers
// with the defaults the callers document.
class Prompter {
  public:
    virtual ~Prompter() = default;
    // `beep`: the system's exclamation sound comes first (missing files).
    virtual void Warning(std::string_view text, bool beep = false) = 0;
    virtual void Error(std::string_view text) = 0;
    virtual void Information(std::string_view text) = 0;
    // A box with a caption of its own ("Print error.") instead of the
    // program's name. Prompters without captions show it as the box of its kind.
    virtual void Message(BoxKind kind, std::string_view caption, std::string_view text) {
        (void)caption;
        switch (kind) {
            case BoxKind::Warning:
                Warning(text);
                return;
            case BoxKind::Error:
                Error(text);
                return;
            case BoxKind::Information:
            case BoxKind::Confirmation:
                break;
        }
        Information(text);
    }
    // `beep`: the exclamation sound comes first.
    virtual bool AskYesNo(std::string_view text, BoxKind kind = BoxKind::Confirmation,
                          bool beep = false) = 0;
    virtual bool AskOkCancel(std::string_view text, BoxKind kind = BoxKind::Confirmation) = 0;
    // A save-file dialog: the chosen path, or nothing when cancelled.
    // `filter` is e.g. "Measurement Files (*.VX8)|*.VX8"; `initialPath` is a
    // folder to start in, or a folder and a name to propose.
    virtual std::optional<std::string> AskSaveFileName(std::string_view title,
                                                       std::string_view filter,
                                                       std::string_view initialPath) = 0;
    // An open-file dialog: the chosen path of an existing file, or nothing
    // when cancelled. Arguments as for AskSaveFileName. Prompters that
    // cannot ask answer nothing.
    virtual std::optional<std::string> AskOpenFileName(std::string_view /*title*/,
                                                       std::string_view /*filter*/,
                                                       std::string_view /*initialPath*/) {
        return std::nullopt;
    }
    // True for a prompter that never shows anything (the process-wide silent flag).
    virtual bool IsSilent() const { return false; }
};

// Shows nothing; questions get the answer given at construction.
class SilentPrompter final : public Prompter {
  public:
    explicit SilentPrompter(bool answer = false) : answer_(answer) {}
    void Warning(std::string_view, bool) override {}
    void Error(std::string_view) override {}
    void Information(std::string_view) override {}
    bool AskYesNo(std::string_view, BoxKind, bool) override { return answer_; }
    bool AskOkCancel(std::string_view, BoxKind) override { return answer_; }
    std::optional<std::string> AskSaveFileName(std::string_view, std::string_view,
                                               std::string_view) override {
        return std::nullopt;
    }
    bool IsSilent() const override { return true; }

  private:
    bool answer_;
};

// Diagnostic lines; the sink adds the time prefix.
class Trace {
  public:
    virtual ~Trace() = default;
    virtual void Line(std::string_view text) = 0;
};

class NullTrace final : public Trace {
  public:
    void Line(std::string_view) override {}
};

// Local wall-clock time.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual TDateTime Now() const = 0;
};

class SystemClock final : public Clock {
  public:
    TDateTime Now() const override;
};

// The prefix of every trace line: "yyyy.mm.dd-hh:nn:ss.zzz: ".
std::string TracePrefix(TDateTime localTime);

// Long loops report how far they are and may be cancelled.
class Progress {
  public:
    virtual ~Progress() = default;
    virtual void Start(std::string_view caption, long long total) = 0;
    // Returns false when the user asked to cancel.
    virtual bool Step(long long done) = 0;
    virtual void Finish() = 0;
};

class NullProgress final : public Progress {
  public:
    void Start(std::string_view, long long) override {}
    bool Step(long long) override { return true; }
    void Finish() override {}
};

}  // namespace vx
