// The lock that every program changing the station table holds while it
// reads the file, applies its change and writes it back: an exclusive
// flock on a lock file beside the table ("VX800TCPdb.DBS.lock"). The table
// itself is replaced by a rename, so readers need no lock.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

class StationFileLock {
  public:
    // Waits until the lock is held; creates the lock file (and its folder) as needed.
    explicit StationFileLock(const std::string& tablePath);
    ~StationFileLock();
    StationFileLock(const StationFileLock&) = delete;
    StationFileLock& operator=(const StationFileLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    // Why the lock could not be taken ("path: reason").
    const std::string& Error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

std::string StationLockPath(const std::string& tablePath);

// What tells that a file was replaced or changed: every write of the table
// renames a new file into place.
struct FileStamp {
    bool Exists = false;
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = 0, ModifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
FileStamp StampOfFile(const std::string& path);

}  // namespace vx
