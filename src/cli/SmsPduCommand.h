// vx800 sms-pdu: the PDUs a GSM modem is given for a text.
#pragma once

#include <string>
#include <vector>

namespace vx::cli {

extern const char* const kSmsPduHelp;
int RunSmsPdu(const std::vector<std::string>& args, bool verbose);

}  // namespace vx::cli
