/*
 * Supplies the two file systems behind Files(): a disk one that hands each call to stdio, POSIX
 * calls and std::filesystem, and a memory one whose files are shared strings keyed by path.
 * Files() returns whichever UseFileSystem last chose, falling back to the disk object. Memory
 * files open as real FILE* through fopencookie: each open gets its own MemoryStream cursor over
 * the shared string, stdio reads, writes and seeks move that cursor, and fclose deletes it through
 * StreamClose. Names that share one string behave as hard links, so truncating or writing through
 * one name shows through all of them.
 */
#include "FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace vx {
namespace {

class DiskFileSystem : public FileSystem {
  public:
    std::FILE* Open(const std::string& path, const char* mode) override {
        return std::fopen(path.c_str(), mode);
    }
    // fflush first moves stdio's buffer into the kernel, so that fsync then covers it; false when
    // either step fails.
    bool Sync(std::FILE* f) override { return std::fflush(f) == 0 && ::fsync(fileno(f)) == 0; }
    void SyncFolder(const std::string& folder) override {
        // A folder can only be synced through a descriptor opened on it; O_DIRECTORY makes the
        // open fail for anything else, and any failure leaves the call without effect.
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync(fd);  // some file systems cannot sync a folder; nothing more can be done then
        ::close(fd);
    }
    bool Exists(const std::string& path) override {
        std::error_code ec;
        // The empty path always counts as missing; errors are caught in ec instead of being
        // thrown, and they give false.
        return !path.empty() && std::filesystem::exists(path, ec);
    }
    bool IsFolder(const std::string& path) override {
        std::error_code ec;
        return std::filesystem::is_directory(path, ec);
    }
    std::optional<std::uint64_t> Size(const std::string& path) override {
        std::error_code ec;
        // file_size fails for missing paths and for folders, and any failure gives nullopt.
        const auto size = std::filesystem::file_size(path, ec);
        if (ec)
            return std::nullopt;
        return size;
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    bool Remove(const std::string& path) override { return std::remove(path.c_str()) == 0; }
    bool Link(const std::string& from, const std::string& to) override {
        return ::link(from.c_str(), to.c_str()) == 0;
    }
    std::vector<std::string> List(const std::string& folder) override {
        std::vector<std::string> names;
        std::error_code ec;
        // The loop stops quietly at the first error, so an unreadable folder gives only the names
        // gathered before it, often none.
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec))
            names.push_back(it->path().filename().string());
        return names;
    }
    bool SameFile(const std::string& a, const std::string& b) override {
        struct stat sa {};
        struct stat sb {};
        // Equal device and inode numbers mean one file, which also matches hard links and names
        // reached through symbolic links; a missing name gives false.
        return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
               sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    std::string Canonical(const std::string& path) override {
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
        // weakly_canonical resolves the existing leading part and appends the rest as written; on
        // error the path comes back unchanged.
        return ec ? path : p.string();
    }
};

DiskFileSystem disk;
// Not owned; it points at the disk object until UseFileSystem swaps it.
FileSystem* current = &disk;

// An open file of the memory file system, read and written through stdio.
struct MemoryStream {
    std::shared_ptr<std::string> data;
    // May lie past the end of data after a seek; the next write then fills the gap.
    std::size_t pos = 0;
};

ssize_t StreamRead(void* cookie, char* buf, size_t size) {
    auto* s = static_cast<MemoryStream*>(cookie);
    // At or past the end this gives 0, which stdio takes as end of file; e.g. 10 bytes, pos 8 and
    // a 512-byte buffer give 2.
    const std::size_t n = s->pos >= s->data->size() ? 0 : std::min(size, s->data->size() - s->pos);
    std::memcpy(buf, s->data->data() + s->pos, n);
    s->pos += n;
    return static_cast<ssize_t>(n);
}

ssize_t StreamWrite(void* cookie, const char* buf, size_t size) {
    auto* s = static_cast<MemoryStream*>(cookie);
    // Writing past the end grows the string: pos 12 on 10 bytes writing 3 resizes it to 15, bytes
    // 10 and 11 becoming NUL.
    if (s->data->size() < s->pos + size)
        s->data->resize(s->pos + size);
    std::memcpy(s->data->data() + s->pos, buf, size);
    s->pos += size;
    return static_cast<ssize_t>(size);
}

int StreamSeek(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<MemoryStream*>(cookie);
    // SEEK_SET counts from 0, SEEK_CUR from pos, and any other whence from the end.
    const off64_t from = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(s->pos)
                                              : static_cast<off64_t>(s->data->size());
    const off64_t to = from + *offset;
    // A negative target fails with EINVAL; targets past the end are allowed.
    if (to < 0) {
        errno = EINVAL;
        return -1;
    }
    s->pos = static_cast<std::size_t>(to);
    *offset = to;
    return 0;
}

int StreamClose(void* cookie) {
    // The stream owns only its cursor; the content lives on while the map or another open stream
    // holds it.
    delete static_cast<MemoryStream*>(cookie);
    return 0;
}

}  // namespace

FileSystem& Files() {
    return *current;
}

void UseFileSystem(FileSystem* fs) {
    // The caller keeps ownership of fs and must keep it alive while it is in use.
    current = fs ? fs : &disk;
}

// Names map to contents; two names of one content are hard links.
struct MemoryFileSystem::Impl {
    std::map<std::string, std::shared_ptr<std::string>> files;
};

MemoryFileSystem::MemoryFileSystem() : impl_(new Impl) {}

MemoryFileSystem::~MemoryFileSystem() {
    delete impl_;
}

std::FILE* MemoryFileSystem::Open(const std::string& path, const char* mode) {
    const std::string m(mode);
    auto it = impl_->files.find(path);
    std::shared_ptr<std::string> data;
    // Any mode with 'w' creates or truncates; other modes such as "rb" and "r+b" need the file to
    // exist.
    if (m.find('w') != std::string::npos) {
        if (path.empty() || path.back() == '/') {
            errno = EISDIR;
            return nullptr;
        }
        if (it == impl_->files.end())
            it = impl_->files.emplace(path, std::make_shared<std::string>()).first;
        it->second->clear();  // truncates every name of the file, as on a disk
        data = it->second;
    } else {
        if (it == impl_->files.end()) {
            errno = ENOENT;
            return nullptr;
        }
        data = it->second;
    }
    auto* stream = new MemoryStream{data, 0};
    const cookie_io_functions_t io{StreamRead, StreamWrite, StreamSeek, StreamClose};
    // When fopencookie fails the cursor was never handed over, so it is freed here.
    std::FILE* f = fopencookie(stream, mode, io);
    if (!f)
        delete stream;
    return f;
}

bool MemoryFileSystem::Sync(std::FILE* f) {
    // Flushing stdio's buffer into the string is all the durability there is.
    return std::fflush(f) == 0;
}

bool MemoryFileSystem::Exists(const std::string& path) {
    return impl_->files.count(path) > 0 || IsFolder(path);
}

bool MemoryFileSystem::IsFolder(const std::string& path) {
    if (path == "." || path == "/")
        return true;
    // Folders are not stored: a path is a folder when some key starts with it and "/"; lower_bound
    // finds the first key not below that prefix, e.g. "a/" with keys "a.txt" and "a/b" lands on
    // "a/b".
    const std::string prefix = path + "/";
    const auto it = impl_->files.lower_bound(prefix);
    return it != impl_->files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::optional<std::uint64_t> MemoryFileSystem::Size(const std::string& path) {
    const auto it = impl_->files.find(path);
    if (it == impl_->files.end())
        return std::nullopt;
    return it->second->size();
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    const auto it = impl_->files.find(from);
    if (it == impl_->files.end()) {
        errno = ENOENT;
        return false;
    }
    // The content moves to the new key, replacing a file already there; open streams keep their
    // content.
    std::shared_ptr<std::string> data = it->second;
    impl_->files.erase(it);
    impl_->files[to] = std::move(data);
    return true;
}

bool MemoryFileSystem::Remove(const std::string& path) {
    if (impl_->files.erase(path) == 0) {
        errno = ENOENT;
        return false;
    }
    return true;
}

bool MemoryFileSystem::Link(const std::string& from, const std::string& to) {
    const auto it = impl_->files.find(from);
    if (it == impl_->files.end()) {
        errno = ENOENT;
        return false;
    }
    // As link(2), an existing target is refused with EEXIST.
    if (impl_->files.count(to) > 0) {
        errno = EEXIST;
        return false;
    }
    impl_->files[to] = it->second;
    return true;
}

std::vector<std::string> MemoryFileSystem::List(const std::string& folder) {
    std::vector<std::string> names;
    const bool top = folder == ".";
    // At the top the prefix is empty, so the loop visits every key and the check below keeps only
    // names without '/'.
    const std::string prefix = top ? std::string() : folder + "/";
    for (auto it = impl_->files.lower_bound(prefix);
         it != impl_->files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        const std::string& path = it->first;
        if (top && path.find('/') != std::string::npos)
            continue;
        // A file in a folder below this one shows as that folder, once.
        const std::size_t end = path.find('/', prefix.size());
        // Keys under one subfolder are consecutive in the sorted map, so comparing with the last
        // name pushed is enough: "a/b/c", "a/b/d", "a/e" listed for "a" give "b" once, then "e".
        std::string name = path.substr(prefix.size(), end - prefix.size());
        if (!name.empty() && (names.empty() || names.back() != name))
            names.push_back(std::move(name));
    }
    return names;
}

bool MemoryFileSystem::SameFile(const std::string& a, const std::string& b) {
    const auto ia = impl_->files.find(a);
    const auto ib = impl_->files.find(b);
    // One file only when both names share one string, as Link makes them.
    return ia != impl_->files.end() && ib != impl_->files.end() && ia->second == ib->second;
}

void MemoryFileSystem::Put(const std::string& path, std::string bytes) {
    // A new string, so any link between this name and others is broken.
    impl_->files[path] = std::make_shared<std::string>(std::move(bytes));
}

std::optional<std::string> MemoryFileSystem::Get(const std::string& path) const {
    const auto it = impl_->files.find(path);
    if (it == impl_->files.end())
        return std::nullopt;
    return *it->second;
}

void MemoryFileSystem::Clear() {
    impl_->files.clear();
}

}  // namespace vx
