#include "FileNames.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace vx {
namespace {

// Position of the extension's dot: the last dot after the last directory separator.
std::size_t ExtensionDot(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    if (dot == std::string_view::npos)
        return std::string_view::npos;
    if (slash != std::string_view::npos && dot < slash)
        return std::string_view::npos;
    return dot;
}

}  // namespace

std::string BaseOfFileName(std::string_view fileName) {
    const std::size_t dot = ExtensionDot(fileName);
    if (dot == std::string_view::npos || fileName.size() - dot > 4)
        return std::string(fileName);
    return std::string(fileName.substr(0, dot));
}

std::string BackupName(const std::string& fileName) {
    const std::size_t dot = ExtensionDot(fileName);
    const std::string letters = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    const std::string stem =
        dot == std::string::npos ? fileName + "." : fileName.substr(0, dot + 1);
    std::string name = stem + "~" + letters;
    if (!FileExists(name))
        return name;
    for (int n = 1; n <= 99; ++n) {
        name = stem + "~" + letters + "~" + std::to_string(n);
        if (!FileExists(name))
            return name;
    }
    std::error_code ec;
    std::filesystem::remove(name, ec);
    return name;
}

std::string FileNameOnly(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

std::optional<std::uint64_t> FileSizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string tmp = path + ".tmp~";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace vx
