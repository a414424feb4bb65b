/*
 * Names the files of a measurement set and finds them on disk: it splits off extensions, picks
 * backup names that overwrite nothing until all 99 numbered names are taken, and matches set
 * members in any letter case. SetFilePath checks the exact name first and lists the folder only
 * when that name is missing, looking for the wanted file and the main file in one pass.
 * WriteFileAtomically writes through a temporary name.
 */
#include "FileNames.h"

#include <cctype>
#include <cstdio>

#include "FileSystem.h"

namespace vx {
namespace {

// Position of the extension's dot: the last dot after the last directory separator.
std::size_t ExtensionDot(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    if (dot == std::string_view::npos)
        return std::string_view::npos;
    // A dot inside a folder name, as in "/d.x/a", is not an extension.
    if (slash != std::string_view::npos && dot < slash)
        return std::string_view::npos;
    return dot;
}

}  // namespace

std::string BaseOfFileName(std::string_view fileName) {
    const std::size_t dot = ExtensionDot(fileName);
    // Example: in "a.VX8" the dot is at 1 and the size is 5, so the extension has 4 characters and
    // the base is "a"; "a.html" keeps its whole name.
    if (dot == std::string_view::npos || fileName.size() - dot > 4)
        return std::string(fileName);
    return std::string(fileName.substr(0, dot));
}

std::string BackupName(const std::string& fileName) {
    const std::size_t dot = ExtensionDot(fileName);
    const std::string letters = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    // A name without an extension still gets a dot: "a" gives "a.~".
    const std::string stem =
        dot == std::string::npos ? fileName + "." : fileName.substr(0, dot + 1);
    std::string name = stem + "~" + letters;
    if (!FileExists(name))
        return name;
    // After the loop, name holds the "~99" form, which is then freed and reused.
    for (int n = 1; n <= 99; ++n) {
        name = stem + "~" + letters + "~" + std::to_string(n);
        if (!FileExists(name))
            return name;
    }
    Files().Remove(name);
    return name;
}

std::string FileNameOnly(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool FileExists(const std::string& path) {
    // An empty path is never passed to the file system.
    return !path.empty() && Files().Exists(path);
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

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// In the folder of `path`: the names that equal that of `path` and that of
// `other` in any letter case (the smallest of several, so the choice never
// depends on the order the folder lists them in); one reading of the folder.
struct CaseMatches {
    std::optional<std::string> wanted, other;
};
CaseMatches FindIgnoringCase(const std::string& path, const std::string& other) {
    const std::string wantedName = FileNameOnly(path), otherName = FileNameOnly(other);
    CaseMatches found;
    for (const std::string& name : Files().List(FolderPart(path))) {
        // Ties are settled by byte order, so "CAST.VX8" wins over "cast.vx8", since upper-case
        // ASCII letters sort first.
        if (SameNameIgnoringCase(name, wantedName) && (!found.wanted || name < *found.wanted))
            found.wanted = name;
        if (SameNameIgnoringCase(name, otherName) && (!found.other || name < *found.other))
            found.other = name;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string prefix =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // The folder part of `path` is put back, so the results are paths in the same form as the
    // input.
    if (found.wanted)
        found.wanted = prefix + *found.wanted;
    if (found.other)
        found.other = prefix + *found.other;
    return found;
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
    // An empty base or an exact hit needs no folder listing.
    if (base.empty() || FileExists(exact))
        return exact;
    const std::string mainExact = base + ".VX8";
    const CaseMatches found = FindIgnoringCase(exact, mainExact);
    if (found.wanted)
        return *found.wanted;
    // A new companion follows the spelling of the main file.
    if (!found.other || FileExists(mainExact))
        return exact;
    // Reached only when the main file was found under another spelling; its name is the base plus
    // four characters, so the stem keeps the spelling found on disk.
    const std::string& main = *found.other;
    const std::size_t dot = main.size() - 4;
    std::string name = main.substr(0, dot);
    // Example: a main file "/d/Cast.vx8" with ext ".OX2" gives "/d/Cast.ox2"; a main file
    // "/d/Cast.Vx8" has an upper-case letter and gives "/d/Cast.OX2".
    const bool lower = AllLower(std::string_view(main).substr(dot + 1));
    for (char c : ext)
        name += lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    return name;
}

std::optional<std::uint64_t> FileSizeOf(const std::string& path) {
    return Files().Size(path);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string tmp = path + ".tmp~";
    std::FILE* out = Files().Open(tmp, "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    const bool synced = Files().Sync(out);
    const bool closed = std::fclose(out) == 0;
    // The rename is tried only when writing, syncing and closing all succeeded; on any failure the
    // temporary file is removed.
    if (!written || !synced || !closed || !Files().Rename(tmp, path)) {
        Files().Remove(tmp);
        return false;
    }
    return true;
}

}  // namespace vx
