// Test doubles: a prompter that records what it was asked, a trace that
// keeps its lines, and a clock that stands still.
#pragma once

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
    bool AskYesNo(std::string_view t) override {
        said.push_back("yesno:" + std::string(t));
        return answer;
    }
    bool AskOkCancel(std::string_view t) override {
        said.push_back("okcancel:" + std::string(t));
        return answer;
    }
    std::vector<std::string> said;
    int beeps = 0;
    bool answer = true;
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
