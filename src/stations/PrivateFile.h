// Files that only their owner may read (they hold passwords), written in
// full under a temporary name and then renamed into place, so that a
// failed write never leaves a half file behind.
#pragma once

#include <string>
#include <string_view>

namespace vx {

// Writes `bytes` to `path` with mode 0600. False with `error` ("path: reason").
bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error);

// Creates `folder` and every missing parent. False with `error`.
bool MakeFolders(const std::string& folder, std::string& error);

}  // namespace vx
