// Where the measurement files are read and written: the disk, or a folder
// tree held in memory, in which the fuzzers and some tests open and save
// sets a thousand times faster. Every file operation of the file-set code
// goes through Files().
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vx {

class FileSystem {
  public:
    virtual ~FileSystem() = default;
    // As std::fopen (modes "rb", "wb", "r+b"); nullptr with errno set.
    virtual std::FILE* Open(const std::string& path, const char* mode) = 0;
    // Flushes a file opened here and makes its content durable.
    virtual bool Sync(std::FILE* f) = 0;
    // Makes renames and new names in a folder durable.
    virtual void SyncFolder(const std::string& folder) = 0;
    virtual bool Exists(const std::string& path) = 0;
    virtual bool IsFolder(const std::string& path) = 0;
    virtual std::optional<std::uint64_t> Size(const std::string& path) = 0;
    // As std::rename, std::remove and link(2): false with errno set.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual bool Link(const std::string& from, const std::string& to) = 0;
    // The names in a folder (files and folders); nothing when it cannot be read.
    virtual std::vector<std::string> List(const std::string& folder) = 0;
    // True when both names exist and are one file (however they are spelt).
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;
    // The path with "." and ".." and symbolic links of its existing folders
    // resolved, for comparing names of files that do not exist yet.
    virtual std::string Canonical(const std::string& path) = 0;
};

// The file system in use: the disk, unless a test or fuzzer chose another.
FileSystem& Files();
// Chooses the file system for the whole process; nullptr goes back to the disk.
void UseFileSystem(FileSystem* fs);

// A folder tree in memory. Paths are plain strings: "a/b" and "./a/b" are
// different files, which is all the file-set code needs.
class MemoryFileSystem : public FileSystem {
  public:
    MemoryFileSystem();
    ~MemoryFileSystem() override;
    MemoryFileSystem(const MemoryFileSystem&) = delete;
    MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

    std::FILE* Open(const std::string& path, const char* mode) override;
    bool Sync(std::FILE* f) override;
    void SyncFolder(const std::string&) override {}
    bool Exists(const std::string& path) override;
    bool IsFolder(const std::string& path) override;
    std::optional<std::uint64_t> Size(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool Link(const std::string& from, const std::string& to) override;
    std::vector<std::string> List(const std::string& folder) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    std::string Canonical(const std::string& path) override { return path; }

    // Direct access for the one who set it up.
    void Put(const std::string& path, std::string bytes);
    std::optional<std::string> Get(const std::string& path) const;
    void Clear();

  private:
    struct Impl;
    Impl* impl_;
};

}  // namespace vx
