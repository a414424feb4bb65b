// Opening the measurement file set a command line names.
#pragma once

#include <cstdio>
#include <string>

#include "data/Session.h"

namespace vx::cli {

// Opens the set `file` (FILE.VX8 in any letter case, or its base name) into
// `s`. 0 when it is open, else 1 after a message on `err`, prefixed with
// "vx800 COMMAND: ", that names the file as the user gave it. A message the
// open has already shown is not repeated.
int OpenFileArgument(Session& s, const char* command, const std::string& file, std::FILE* err);

}  // namespace vx::cli
