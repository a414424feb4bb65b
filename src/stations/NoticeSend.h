// The cross-instance notice sent from a program without a window (the
// headless tool): one line to every copy of the desktop program listening
// in the user's notice folder.
#pragma once

#include <string>

namespace vx {

// The folder the desktop program's copies listen in:
// $XDG_RUNTIME_DIR/vx800w-notice, else under /tmp/runtime-USER as Qt has it.
std::string NoticeFolder();
// Sends "VX800 broadcast message <sender> <code>" to every socket there but
// `ownSocket`; the number of copies reached.
int SendNotice(const std::string& folder, long long sender, int code,
               const std::string& ownSocket = {});

}  // namespace vx
