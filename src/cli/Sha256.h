// SHA-256 digests in lower-case hex, for the provenance of batch outputs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::cli {

std::string Sha256Hex(std::string_view bytes);
// The digest of a file's content, read in pieces; nothing when it cannot be read.
std::optional<std::string> FileSha256Hex(const std::string& path);

}  // namespace vx::cli
