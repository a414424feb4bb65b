// vx800 alert: the alert senders without the desktop program.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kAlertHelp;
int RunAlert(const std::vector<std::string>& args, bool verbose);
// "alert check" with the arguments after "check".
int RunAlertCheck(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
