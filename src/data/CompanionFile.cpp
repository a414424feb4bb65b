/*
 * Reads and writes the files kept beside a measurement set under its base name with another
 * extension, and parses numbered section names. Writes are staged in a SetCommit journal tied to
 * the set's .VX8 file, and empty text removes the file instead.
 */
#include "data/CompanionFile.h"

#include <charconv>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/SetCommit.h"

namespace vx {

std::optional<std::string> ReadCompanionFile(const std::string& base, const char* ext) {
    return ReadFileBytes(SetFilePath(base, ext));
}

// The prefix match ignores case and the rest must be a non-negative whole number: with prefix
// "Channel", "channel3" gives 3, while "Channel" or "Channel-1" gives nothing.
std::optional<int> NumberedSection(std::string_view section, std::string_view prefix) {
    if (section.size() <= prefix.size() ||
        !SameNameIgnoringCase(section.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::optional<int> n = WholeNumberOf(section.substr(prefix.size()));
    if (!n || *n < 0)
        return std::nullopt;
    return n;
}

// The whole text must be consumed: "12a", "+5", " 5" and values beyond int range all give nothing;
// a leading minus is accepted.
std::optional<int> WholeNumberOf(std::string_view text) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, v);
    if (text.empty() || r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return v;
}

FileResult WriteCompanionFile(const std::string& base, const char* ext, const std::string& text) {
    if (base.empty())
        return FileResult::Fail("No measurement file named.");
    // A save of the set cut off earlier is completed first, as the set's
    // own save does, so the commits never mix.
    if (FileResult finished = FinishInterruptedSave(base); !finished)
        return finished;
    const std::string path = SetFilePath(base, ext);
    SetCommit commit(JournalPathOf(SetFilePath(base, ".VX8")));
    // Empty text deletes the file; when it is already absent, success is returned without
    // committing anything.
    if (text.empty()) {
        if (!FileExists(path))
            return {};
        commit.Remove(path);
    } else {
        Replacement& file = commit.Add(path);
        if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Close())
            return FileResult::Fail(file.Error().empty() ? path + ": write failed" : file.Error());
    }
    std::string error;
    // The staged removal or replacement takes effect only here; on failure the commit's error text
    // is returned.
    if (!commit.Commit(error))
        return FileResult::Fail(error);
    return {};
}

}  // namespace vx
