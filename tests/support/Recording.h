// Test doubles: a prompter that records what it was asked, a trace that
// keeps its lines, and a clock that stands still.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "data/Interfaces.h"

namespace vx::test {

class RecordingPrompter final : public Prompter {
  public:
    void Warning(std::string_view t, bool beep) override {
        said.push_back("warning:" + std::string(t));
        beeps += beep;
    }
    void Error(std::string_view t) override { said.push_back("error:" + std::string(t)); }
    void Information(std::string_view t) override { said.push_back("info:" + std::string(t)); }
    // Said as the box of its kind; the caption is kept beside it.
    void Message(BoxKind kind, std::string_view caption, std::string_view t) override {
        captions.emplace_back(caption);
        Prompter::Message(kind, caption, t);
    }
    bool AskYesNo(std::string_view t, BoxKind kind, bool beep) override {
        kinds.push_back(kind);
        beeps += beep;
        said.push_back("yesno:" + std::string(t));
        return Next();
    }
    bool AskOkCancel(std::string_view t, BoxKind kind) override {
        kinds.push_back(kind);
        said.push_back("okcancel:" + std::string(t));
        return Next();
    }
    std::optional<std::string> AskSaveFileName(std::string_view title, std::string_view filter,
                                               std::string_view initialPath) override {
        said.push_back("save:" + std::string(title));
        lastFilter = filter;
        lastInitialPath = initialPath;
        if (!saveNames.empty()) {
            std::optional<std::string> name = saveNames.front();
            saveNames.pop_front();
            return name;
        }
        return saveName;
    }
    std::optional<std::string> AskOpenFileName(std::string_view title, std::string_view filter,
                                               std::string_view initialPath) override {
        said.push_back("open:" + std::string(title));
        lastFilter = filter;
        lastInitialPath = initialPath;
        return openName;
    }
    std::vector<std::string> said;
    // The captions of the boxes that had one of their own, in turn.
    std::vector<std::string> captions;
    // What the last file dialog was given.
    std::string lastFilter, lastInitialPath;
    std::vector<BoxKind> kinds;           // of the questions, in turn
    std::optional<std::string> saveName;  // the answer to a save dialog
    // Answers to the next save dialogs, in turn, before `saveName`.
    std::deque<std::optional<std::string>> saveNames;
    std::optional<std::string> openName;  // the answer to an open dialog
    int beeps = 0;
    bool answer = true;        // for questions beyond `answers`
    std::deque<bool> answers;  // answers to the next questions, in turn

  private:
    bool Next() {
        if (answers.empty())
            return answer;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

class RecordingTrace final : public Trace {
  public:
    void Line(std::string_view t) override { lines.emplace_back(t); }
    std::vector<std::string> lines;
};

class FixedClock final : public Clock {
  public:
    explicit FixedClock(TDateTime t) : now(t) {}
    TDateTime Now() const override { return now; }
    TDateTime now;
};

}  // namespace vx::test
