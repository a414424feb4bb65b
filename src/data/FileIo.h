// Small file helpers shared by the file-set reader and writer.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vx {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr OpenRead(const std::string& path);
// "path: reason" from errno.
std::string ErrnoText(const std::string& path);

// A replacement for a file, written beside it under a temporary name and
// put in place by CommitReplacements.
class Replacement {
  public:
    explicit Replacement(std::string finalPath);
    ~Replacement();  // removes the temporary file unless committed
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    Replacement(Replacement&&) noexcept;

    bool Open();  // creates the temporary file
    bool Write(const void* data, std::size_t size);
    bool Close();  // false when any write or the close failed
    const std::string& FinalPath() const { return final_; }
    const std::string& Error() const { return error_; }

    // Renames an existing file at the final path to its backup name, then
    // the temporary file to the final path. When the second rename fails the
    // old file is put back.
    bool Commit();
    // Puts the new file in place over any old one, keeping no backup.
    bool CommitOver();
    // Undoes a successful Commit: the backup goes back to the final path.
    void Rollback();

  private:
    std::string final_, temp_, error_, backup_;
    std::FILE* file_ = nullptr;
    bool failed_ = false, committed_ = false;
};

// Commits each replacement in turn; at the first failure the ones already
// committed are rolled back and the result is false (with `error`).
bool CommitReplacements(std::vector<Replacement>& files, std::string& error);

}  // namespace vx
