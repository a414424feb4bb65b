#include "FileNames.h"

#include <cctype>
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

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) !=
            std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

namespace {

// The file in the folder of `path` whose name equals that of `path` in any
// letter case; nothing when there is none or the folder cannot be read.
std::optional<std::string> FindIgnoringCase(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string wanted = FileNameOnly(path);
    std::error_code ec;
    std::optional<std::string> found;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!SameNameIgnoringCase(name, wanted))
            continue;
        // Several spellings: the smallest name, so the choice never depends
        // on the order the folder lists them in.
        if (!found || name < *found)
            found = name;
    }
    if (!found)
        return std::nullopt;
    return slash == std::string::npos ? *found : path.substr(0, slash + 1) + *found;
}

bool AllLower(std::string_view text) {
    for (char c : text)
        if (std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

std::string SetFilePath(const std::string& base, std::string_view ext) {
    const std::string exact = base + std::string(ext);
    if (base.empty() || FileExists(exact))
        return exact;
    if (std::optional<std::string> found = FindIgnoringCase(exact))
        return *found;
    // A new companion follows the spelling of the main file.
    const std::string mainExact = base + ".VX8";
    std::optional<std::string> main;
    if (!FileExists(mainExact))
        main = FindIgnoringCase(mainExact);
    if (!main)
        return exact;
    const std::size_t dot = main->size() - 4;
    std::string name = main->substr(0, dot);
    const bool lower = AllLower(std::string_view(*main).substr(dot + 1));
    for (char c : ext)
        name += lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    return name;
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
