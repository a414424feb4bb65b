#include "FileIo.h"

#include <cerrno>
#include <cstring>

#include "FileNames.h"

namespace vx {

FilePtr OpenRead(const std::string& path) {
    return FilePtr(std::fopen(path.c_str(), "rb"));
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
      committed_(o.committed_) {
    o.file_ = nullptr;
    o.committed_ = true;  // the moved-from object owns nothing
}

Replacement::~Replacement() {
    if (file_)
        std::fclose(file_);
    if (!committed_ && !temp_.empty())
        std::remove(temp_.c_str());
}

bool Replacement::Open() {
    file_ = std::fopen(temp_.c_str(), "wb");
    if (!file_) {
        failed_ = true;
        error_ = ErrnoText(temp_);
    }
    return file_ != nullptr;
}

bool Replacement::Write(const void* data, std::size_t size) {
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
        const bool flushed = std::fflush(file_) == 0;
        if (!flushed && !failed_)
            error_ = ErrnoText(final_);
        const bool closed = std::fclose(file_) == 0;
        if (closed == false && !failed_ && flushed)
            error_ = ErrnoText(final_);
        failed_ = failed_ || !flushed || !closed;
        file_ = nullptr;
    }
    return !failed_;
}

bool Replacement::Commit() {
    if (failed_ || file_)
        return false;
    backup_.clear();
    if (FileExists(final_)) {
        const std::string backup = BackupName(final_);
        if (std::rename(final_.c_str(), backup.c_str()) != 0) {
            error_ = ErrnoText(final_) + " (renaming it to " + backup + ")";
            return false;
        }
        backup_ = backup;
    }
    if (std::rename(temp_.c_str(), final_.c_str()) != 0) {
        error_ = ErrnoText(final_);
        if (!backup_.empty())
            std::rename(backup_.c_str(), final_.c_str());
        return false;
    }
    committed_ = true;
    return true;
}

bool Replacement::CommitOver() {
    if (failed_ || file_)
        return false;
    if (std::rename(temp_.c_str(), final_.c_str()) != 0) {
        error_ = ErrnoText(final_);
        return false;
    }
    committed_ = true;
    return true;
}

void Replacement::Rollback() {
    if (!committed_)
        return;
    std::remove(final_.c_str());
    if (!backup_.empty())
        std::rename(backup_.c_str(), final_.c_str());
}

bool CommitReplacements(std::vector<Replacement>& files, std::string& error) {
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (!files[k].Commit()) {
            error = files[k].Error();
            // Put the set back as it was: no new main file beside old companions.
            while (k-- > 0)
                files[k].Rollback();
            return false;
        }
    }
    return true;
}

}  // namespace vx
