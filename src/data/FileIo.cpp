/*
 * Replaces files without a half-written state. Replacement writes under the final name plus
 * ".new~" and syncs the data on Close. Commit then keeps any old file under a backup name before
 * renaming, while CommitOver renames over it, and the destructor removes a temporary file that was
 * never put in place. The calls must run in the order Open, Write, Close, then one commit.
 * AddBackupName links or copies; SyncFolderOf makes renames durable.
 */
#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "FileNames.h"
#include "FileSystem.h"

namespace vx {

FilePtr OpenRead(const std::string& path) {
    return FilePtr(Files().Open(path, "rb"));
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
    FilePtr f = OpenRead(path);
    if (!f)
        return std::nullopt;
    std::string text;
    char buf[1 << 14];
    std::size_t got = 0;
    // fread returns 0 both at the end and on an error; ferror below tells the two apart.
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0)
        text.append(buf, got);
    if (std::ferror(f.get()))
        return std::nullopt;
    return text;
}

std::string ErrnoText(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

Replacement::Replacement(std::string finalPath)
    : final_(std::move(finalPath)), temp_(final_ + ".new~") {}

Replacement::Replacement(Replacement&& o) noexcept
    : final_(std::move(o.final_)),
      temp_(std::move(o.temp_)),
      error_(std::move(o.error_)),
      file_(o.file_),
      failed_(o.failed_),
      placed_(o.placed_) {
    o.file_ = nullptr;
    o.placed_ = true;  // the moved-from object owns nothing
}

Replacement::~Replacement() {
    if (file_)
        std::fclose(file_);
    if (!placed_ && !temp_.empty())
        Files().Remove(temp_);
}

bool Replacement::Open() {
    file_ = Files().Open(temp_, "wb");
    if (!file_) {
        failed_ = true;
        error_ = ErrnoText(temp_);
    }
    return file_ != nullptr;
}

bool Replacement::Write(const void* data, std::size_t size) {
    // After the first failure every write is refused, and error_ keeps the text of that first
    // failure.
    if (failed_ || !file_)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) {
        failed_ = true;
        error_ = ErrnoText(final_);
    }
    return !failed_;
}

bool Replacement::Close() {
    if (file_) {
        // The new content must be on disk before any name points at it.
        const bool flushed = Files().Sync(file_);
        // Only the first error text is kept: a write error wins over a sync error, and a sync
        // error wins over a close error.
        if (!flushed && !failed_)
            error_ = ErrnoText(final_);
        const bool closed = std::fclose(file_) == 0;
        if (!closed && !failed_ && flushed)
            error_ = ErrnoText(final_);
        failed_ = failed_ || !flushed || !closed;
        file_ = nullptr;
        // The hook runs only after the data has been synced and the file closed.
        CommitStep();
    }
    return !failed_;
}

bool Replacement::Commit() {
    if (failed_ || file_)
        return false;
    if (FileExists(final_)) {
        const std::string backup = BackupName(final_);
        // The old file gets its second name before the rename, so the final name always points at
        // either the old or the new content.
        if (!AddBackupName(final_, backup, error_))
            return false;
        CommitStep();
    }
    return CommitOver();
}

bool Replacement::CommitOver() {
    if (failed_ || file_)
        return false;
    if (!Files().Rename(temp_, final_)) {
        error_ = ErrnoText(final_);
        return false;
    }
    placed_ = true;
    // Its result is not checked, because the rename has already succeeded.
    SyncFolderOf(final_);
    return true;
}

namespace {

bool CopyFile(const std::string& from, const std::string& to, std::string& error) {
    FilePtr in = OpenRead(from);
    if (!in) {
        error = ErrnoText(from);
        return false;
    }
    Replacement copy(to);
    if (!copy.Open()) {
        error = copy.Error();
        return false;
    }
    std::vector<char> buf(1 << 16);
    std::size_t got = 0;
    while ((got = std::fread(buf.data(), 1, buf.size(), in.get())) > 0)
        if (!copy.Write(buf.data(), got))
            break;
    if (std::ferror(in.get())) {
        error = ErrnoText(from);
        return false;
    }
    // The copy shows up under the backup name only through a rename, after its whole content has
    // been synced.
    if (!copy.Close() || !copy.CommitOver()) {
        error = copy.Error();
        return false;
    }
    return true;
}

}  // namespace

bool AddBackupName(const std::string& path, const std::string& backup, std::string& error) {
    if (Files().Link(path, backup))
        return true;
    const int why = errno;
    // A taken name fails here instead of falling back to a copy, because the copy's CommitOver
    // would replace the existing file.
    if (why == EEXIST) {
        error = backup + ": the backup name is taken.";
        return false;
    }
    // File systems without hard links (FAT on memory cards, some network
    // shares) get a copy, which appears under its name only when complete.
    if (!CopyFile(path, backup, error)) {
        error += " (keeping " + path + " as " + backup + ")";
        return false;
    }
    return true;
}

void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // Example: "/d/x" gives "/d", "/x" gives "/", and "x" gives ".".
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    Files().SyncFolder(folder);
}

}  // namespace vx
