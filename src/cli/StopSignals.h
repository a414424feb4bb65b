// Ctrl-C (SIGINT) and SIGTERM for commands that run until stopped: while an
// object of this class lives they only set a flag the command polls, so it
// can hang up, close its files and report before it ends.
#pragma once

#include <csignal>

namespace vx::cli {

class StopSignals {
  public:
    StopSignals();   // clears the flag and takes both signals
    ~StopSignals();  // gives the signals back to their former handlers
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // A signal has come since the object was made.
    static bool Requested();

  private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

}  // namespace vx::cli
