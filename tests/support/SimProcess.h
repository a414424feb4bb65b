// A simulator program started by a test, with a pipe on its standard output;
// stopped and reaped at the end. Every wait has a generous deadline and ends
// as soon as its event happens.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vx::test {

inline constexpr double kRealTimeDeadline = 20.0;  // seconds; only reached when something is broken

// Reads from fd into `text` until it contains `wanted`, the peer closes
// (`wanted` empty: read to the end) or the deadline passes.
bool ReadUntil(int fd, std::string& text, const std::string& wanted,
               double seconds = kRealTimeDeadline);

// A program run to its end: its exit status (-1 when it did not end within
// the deadline and was killed) and what it wrote to stdout and stderr.
struct ProgramRun {
    int Status = -1;
    std::string Output;
};
ProgramRun RunProgram(const std::string& program, std::vector<std::string> args,
                      double seconds = 3 * kRealTimeDeadline);

class SimProcess {
  public:
    SimProcess(const std::string& program, std::vector<std::string> args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // What follows "vx800sim: <what> " on the announcing line.
    std::optional<std::string> Announced(const std::string& what);
    // SIGTERM, then the exit code once the program has ended (-1: it did not).
    int Stop();

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string stdout_;
};

}  // namespace vx::test
