// Drives a simulated device in virtual time the way a terminal would: sends
// bytes, lets time pass in small steps and collects what comes back.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sim/LinePeer.h"

namespace vx::sim::test {

class Driver {
  public:
    explicit Driver(LinePeer& peer, double step = 0.005) : peer_(peer), step_(step) {}

    double Now() const { return now_; }
    // Everything received so far.
    const std::string& Seen() const { return seen_; }
    // What arrived after the last Send, WaitFor or Mark.
    std::string Fresh() const { return seen_.substr(mark_); }
    void Mark() { mark_ = seen_.size(); }

    void Send(std::string_view bytes) {
        Collect();
        peer_.Receive(bytes, now_);
        Mark();
    }
    // Lets `seconds` pass.
    void Run(double seconds) { RunTo(now_ + seconds); }
    void RunTo(double t) {
        while (now_ < t) {
            now_ = std::min(t, now_ + step_);
            Collect();
        }
    }
    // Runs until `text` has arrived after the mark, at most `seconds`; the
    // mark then moves behind it. The time it arrived is FoundAt().
    bool WaitFor(std::string_view text, double seconds) {
        const double end = now_ + seconds;
        for (;;) {
            const std::size_t at = seen_.find(text, mark_);
            if (at != std::string::npos) {
                mark_ = at + text.size();
                foundAt_ = now_;
                return true;
            }
            if (now_ >= end)
                return false;
            now_ = std::min(end, now_ + step_);
            Collect();
        }
    }
    double FoundAt() const { return foundAt_; }

  private:
    void Collect() { seen_ += peer_.TakeOutput(now_); }

    LinePeer& peer_;
    double step_;
    double now_ = 0;
    double foundAt_ = 0;
    std::string seen_;
    std::size_t mark_ = 0;
};

// Lines as a terminal sees them: CR ends a line, LF is ignored; the last
// entry is the line still being received (possibly empty).
inline std::vector<std::string> TerminalLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\r')
            lines.emplace_back();
        else if (c != '\n')
            lines.back() += c;
    }
    return lines;
}

// Complete lines only (those ended by CR), without empty ones.
inline std::vector<std::string> CompleteLines(std::string_view text) {
    std::vector<std::string> lines = TerminalLines(text);
    lines.pop_back();
    std::erase_if(lines, [](const std::string& l) { return l.empty(); });
    return lines;
}

// A data line read the way the dump grammar describes it: from the first
// non-blank character, a letter, optionally a second letter, then the first
// run of number characters after it. Codes map to their value texts.
inline std::map<std::string, std::string> ReadDataLine(std::string_view line) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto isNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    };
    std::map<std::string, std::string> fields;
    std::size_t i = line.find_first_not_of(' ');
    while (i != std::string_view::npos && i < line.size()) {
        if (!isLetter(line[i])) {
            ++i;
            continue;
        }
        std::string code(1, line[i++]);
        if (i < line.size() && isLetter(line[i]))
            code += line[i++];
        while (i < line.size() && !isNumber(line[i]))
            ++i;
        std::string value;
        while (i < line.size() && isNumber(line[i]) && value.size() < 10)
            value += line[i++];
        fields[code] = value;
    }
    return fields;
}

}  // namespace vx::sim::test
