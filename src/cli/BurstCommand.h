// vx800 burst: the raw text an instrument sends during a pressure burst,
// captured into a ".burst" file that vx800 import turns into a file set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "modem/BurstCapture.h"

namespace vx::cli {

extern const char* const kBurstHelp;

struct BurstOptions {
    std::string Device;
    std::string File;  // ".burst" added when missing
    int Baud = 9600;
    BurstFormat Format = BurstFormat::Vx800;
    BurstUnit Unit = BurstUnit::Decibar;
    int Instrument = 0;
    int Seconds = 0;  // the longest capture
    int Idle = 0;     // stop once nothing came for this long after the first text (0: never)
    bool Replace = false;
};

// Captures into options.File; `capturing` is told once the file has its
// head lines and the port is read. 0 captured, 1 failed (messages on stderr).
int CaptureBurst(const BurstOptions& options, bool verbose,
                 const std::function<void()>& capturing = nullptr);

// The arguments after "burst"; 2 a bad command line, else as CaptureBurst.
int RunBurst(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
