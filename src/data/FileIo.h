// Small file helpers shared by the file-set reader and writer.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenRead(const std::string& path);
// The whole content of a file; nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// "path: reason" from errno.
std::string ErrnoText(const std::string& path);

// A replacement for a file, written beside it under a temporary name and
// synced to disk when closed, then put in place by Commit, CommitOver or a
// SetCommit.
class Replacement {
  public:
    explicit Replacement(std::string finalPath);
    ~Replacement();  // removes the temporary file unless it was put in place
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    Replacement(Replacement&&) noexcept;

    bool Open();  // creates the temporary file
    bool Write(const void* data, std::size_t size);
    bool Close();  // false when any write, the sync or the close failed
    const std::string& FinalPath() const { return final_; }
    const std::string& TempPath() const { return temp_; }
    const std::string& Error() const { return error_; }

    // Keeps an old file at the final path under its backup name (a second
    // link, so the final name never goes missing), then renames the new file
    // over it.
    bool Commit();
    // Puts the new file in place over any old one, keeping no backup.
    bool CommitOver();
    // The temporary file now has its final name (done by a SetCommit).
    void MarkPlaced() { placed_ = true; }
    void SetError(std::string why) { error_ = std::move(why); }

  private:
    std::string final_, temp_, error_;
    std::FILE* file_ = nullptr;
    bool failed_ = false, placed_ = false;
};

// Gives the file `path` the further name `backup` (which must not exist): a
// hard link, or a complete copy where the file system has none.
bool AddBackupName(const std::string& path, const std::string& backup, std::string& error);

// Makes renames and new names in the folder of `path` durable.
void SyncFolderOf(const std::string& path);

// Runs the test hook of SetCommit, when one is set.
void CommitStep();

}  // namespace vx
