/*
 * Writes export bytes through a replacement file that is committed after the write, and adds
 * default file extensions.
 */
#include "export/ProfileFile.h"

#include "data/FileIo.h"
#include "data/FileNames.h"

namespace vx {

FileResult WriteExportFile(const std::string& path, std::string_view bytes) {
    Replacement target(path);
    if (!target.Open())
        return FileResult::Fail(target.Error());
    target.Write(bytes.data(), bytes.size());
    if (!target.Close() || !target.CommitOver())
        return FileResult::Fail(target.Error());
    return {};
}

std::string WithDefaultExtension(const std::string& chosen, const std::string& extension) {
    // Only the file-name part is searched, so a dot in a folder name does not count as an
    // extension.
    return FileNameOnly(chosen).find('.') == std::string::npos ? chosen + extension : chosen;
}

}  // namespace vx
