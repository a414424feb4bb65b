// vx800 answer: a modem on a serial port waits for calls from LX560 units
// and stores (and mails) the telegrams they send.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kAnswerHelp;

// The arguments after "answer"; 0 when it ran its time (telegrams stored
// and mailed), 1 when the port could not be opened or a telegram could not
// be stored or mailed, 2 a bad command line.
int RunAnswer(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
