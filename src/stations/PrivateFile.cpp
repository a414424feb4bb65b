/*
 * Writes a file readable only by its owner. It goes to a ".tmp~" file created fresh with mode
 * 0600, is fully written and synced, then renamed over the target. The temporary file is removed
 * on every failure, so the target is either the old file or the complete new one.
 */
#include "stations/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vx {

namespace {

std::string Reason(const std::string& path, int err) {
    return path + ": " + std::strerror(err);
}

}  // namespace

bool WritePrivateFile(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temp = path + ".tmp~";
    ::unlink(temp.c_str());
    // O_EXCL refuses any file already there, which is why a leftover temporary is unlinked first;
    // the new file is created with this mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Reason(temp, errno);
        return false;
    }
    std::size_t done = 0;
    // Short writes are continued and EINTR is retried; a write of 0 bytes is treated as a failure.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = Reason(temp, errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The mode is set again: an existing umask never widens it, but a file
    // system may have given it other bits.
    if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) {
        error = Reason(temp, errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // rename replaces the target in a single step, so readers never see a partly written file.
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = Reason(path, errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool MakeFolders(const std::string& folder, std::string& error) {
    if (folder.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An error still counts as success when the folder exists as a directory afterwards.
    if (ec && !std::filesystem::is_directory(folder)) {
        error = folder + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace vx
