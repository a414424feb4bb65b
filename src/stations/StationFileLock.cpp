/*
 * Serializes changes to the station table with an exclusive flock on a lock file named after the
 * table, and stamps files so that a replaced or rewritten table can be noticed. The constructor
 * blocks until it holds the lock; on any failure it leaves fd_ at -1 and sets error_. The
 * destructor's close releases the lock. StampOfFile compares device, inode, size and nanosecond
 * modification time.
 */
#include "stations/StationFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stations/PrivateFile.h"

namespace vx {

std::string StationLockPath(const std::string& tablePath) {
    return tablePath + ".lock";
}

StationFileLock::StationFileLock(const std::string& tablePath) {
    const std::string path = StationLockPath(tablePath);
    // The lock file's folder is created first. A slash at index 0 means the root folder, which
    // needs no creating.
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error_))
        return;
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs started by exec.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = path + ": " + std::strerror(errno);
        return;
    }
    int rc;
    // flock blocks until the lock is free. If a signal interrupts the wait with EINTR, the call is
    // retried instead of reported.
    do
        rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        error_ = path + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
}

StationFileLock::~StationFileLock() {
    if (fd_ >= 0)
        ::close(fd_);  // closing the descriptor releases the lock
}

FileStamp StampOfFile(const std::string& path) {
    struct stat st {};
    FileStamp s;
    // A file that cannot be stat'ed gives the default stamp, so two missing files compare equal.
    if (::stat(path.c_str(), &st) != 0)
        return s;
    s.Exists = true;
    s.Device = static_cast<std::uint64_t>(st.st_dev);
    s.Inode = static_cast<std::uint64_t>(st.st_ino);
    s.Size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds are joined into one count, for example tv_sec 5 and tv_nsec 250 give
    // 5000000250.
    s.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

}  // namespace vx
