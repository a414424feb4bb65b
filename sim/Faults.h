// Faults the simulator can inject, switched on from tests or from the
// command line ("--fault drop=50").
#pragma once

#include <string>
#include <string_view>

#include "sim/MemoryDump.h"

namespace vx::sim {

struct Faults {
    int silentWakes = 0;    // the first n wake characters find the instrument asleep
    int garbageEvery = 0;   // every nth line sent is preceded by garbage bytes
    int garbageLength = 8;  // bytes of garbage each time
    int dropEvery = 0;      // every nth character sent is lost on the line
    DumpFaults dump;        // "023" value, gap in the numbers, circular read
};

// One fault in the command-line form:
//   silent=N        no answer to the first N wakes
//   garbage=N[:L]   L garbage bytes (default 8) before every Nth line
//   drop=N          every Nth character lost
//   bad=N           measurement N of the dump reads "023"
//   gap=N:SIZE      from measurement N on the numbers jump by SIZE
//   circular[=K]    circular memory read from the middle, the split
//                   measurement's first K characters (default 3) come last
// On failure `error` says what is wrong and `faults` is unchanged.
bool ParseFault(std::string_view text, Faults& faults, std::string& error);

// The lines above, for --help.
extern const char* const kFaultHelp;

}  // namespace vx::sim
