#include "data/CompanionFile.h"

#include "data/FileNames.h"
#include "data/SetCommit.h"

namespace vx {

FileResult WriteCompanionFile(const std::string& base, const char* ext, const std::string& text) {
    if (base.empty())
        return FileResult::Fail("No measurement file named.");
    // A save of the set cut off earlier is completed first, as the set's
    // own save does, so the commits never mix.
    if (FileResult finished = FinishInterruptedSave(base); !finished)
        return finished;
    const std::string path = SetFilePath(base, ext);
    SetCommit commit(JournalPathOf(SetFilePath(base, ".VX8")));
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
    if (!commit.Commit(error))
        return FileResult::Fail(error);
    return {};
}

}  // namespace vx
