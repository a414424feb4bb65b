// The settings file on disk: the load, the changes kept until Flush(), and
// the merge with the file as it then stands and its replacement.
#include "SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "FileNames.h"

namespace vx {
namespace {

// Writes bytes to path through a temporary file in the same folder and a
// rename, with the given permissions from the start.
bool WriteWithPermissions(const std::string& path, std::string_view bytes,
                          std::filesystem::perms mode, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // An empty parent means a bare file name, written in the current folder, so there is nothing
    // to create.
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            error = "Cannot create folder " + parent.string() + ": " + ec.message();
            return false;
        }
    }
    std::string tmp = path + ".XXXXXX";
    // mkstemp fills the X's in place, so tmp holds the real name; the same folder keeps the rename
    // within one file system.
    const int fd = mkstemp(tmp.data());  // created with mode 0600
    if (fd < 0) {
        error = "Cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Builds the message from errno before close and unlink can change it, and returns false so
    // each caller can return it directly.
    auto fail = [&](const char* what) {
        error = std::string(what) + " " + path + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    std::size_t done = 0;
    // Resumes a short write at the first unwritten byte and retries a call interrupted by a
    // signal.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("Cannot write");
        }
        done += static_cast<std::size_t>(n);
    }
    // The mode is set on the open file, before the rename, so the final name never carries the
    // temporary 0600 mode.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        return fail("Cannot set the permissions of");
    // Data reaches the disk before the rename, so after a crash path holds either its old contents
    // or the whole new text.
    if (::fsync(fd) != 0)
        return fail("Cannot write");
    // The descriptor is released even when close fails, so fail(), which closes again, is not used
    // here.
    if (::close(fd) != 0) {
        error = "Cannot write " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "Cannot replace " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here loses nothing written.
    const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// A missing or unreadable file leaves the store empty. Loading goes through the base class's
// methods, not this class's overrides, so it queues nothing.
FileSettingsStore::FileSettingsStore(std::string path, std::filesystem::perms mode)
    : path_(std::move(path)), mode_(mode) {
    if (const auto text = ReadWholeFile(path_)) {
        MemorySettingsStore loaded = Parse(*text, &skipped_);
        for (const std::string& section : loaded.Sections()) {
            MemorySettingsStore::CreateSection(section);
            for (auto& [name, value] : loaded.Values(section))
                MemorySettingsStore::Write(section, name, std::move(value));
        }
    }
}

// Writes only when changes are queued, so a store opened to read never creates or rewrites its
// file.
FileSettingsStore::~FileSettingsStore() {
    if (!pending_.empty())
        Flush();
}

// Replays a queued change on the in-memory base alone, so Flush can rebuild the state without
// queuing the change a second time.
void FileSettingsStore::Apply(const Change& c) {
    switch (c.Kind) {
        case Change::Op::Write:
            MemorySettingsStore::Write(c.Section, c.Name, c.Value);
            break;
        case Change::Op::DeleteValue:
            MemorySettingsStore::DeleteValue(c.Section, c.Name);
            break;
        case Change::Op::DeleteSection:
            MemorySettingsStore::DeleteSection(c.Section);
            break;
        case Change::Op::CreateSection:
            MemorySettingsStore::CreateSection(c.Section);
            break;
    }
}

void FileSettingsStore::Write(std::string_view section, std::string_view name, SettingValue value) {
    pending_.push_back({Change::Op::Write, std::string(section), std::string(name), value});
    MemorySettingsStore::Write(section, name, std::move(value));
}

bool FileSettingsStore::DeleteValue(std::string_view section, std::string_view name) {
    // Queued even when nothing is deleted now, so the deletion also removes a value another writer
    // adds to the file before Flush.
    pending_.push_back({Change::Op::DeleteValue, std::string(section), std::string(name), {}});
    return MemorySettingsStore::DeleteValue(section, name);
}

bool FileSettingsStore::DeleteSection(std::string_view section) {
    pending_.push_back({Change::Op::DeleteSection, std::string(section), {}, {}});
    return MemorySettingsStore::DeleteSection(section);
}

void FileSettingsStore::CreateSection(std::string_view section) {
    if (Find(section))
        return;
    pending_.push_back({Change::Op::CreateSection, std::string(section), {}, {}});
    MemorySettingsStore::CreateSection(section);
}

bool FileSettingsStore::Flush() {
    const bool exists = FileExists(path_);
    // A missing file is written even with nothing queued; this is how a new store creates its
    // file.
    if (pending_.empty() && exists)
        return true;
    // Another instance may have written since we loaded: start from the file
    // as it is now and replay our own changes on top.
    if (exists) {
        // If the file exists but cannot be opened, the merge is skipped and the in-memory state is
        // written as it stands.
        if (const auto text = ReadWholeFile(path_)) {
            int skipped = 0;
            MemorySettingsStore current = Parse(*text, &skipped);
            // Values that another writer has removed since the load vanish here unless a queued
            // change writes them again.
            sections_.clear();
            for (const std::string& section : current.Sections()) {
                MemorySettingsStore::CreateSection(section);
                for (auto& [name, value] : current.Values(section))
                    MemorySettingsStore::Write(section, name, std::move(value));
            }
            for (const Change& c : pending_)
                Apply(c);
        }
    }
    if (!WriteWithPermissions(path_, Text(), mode_, error_))
        return false;
    // The queue is kept on failure, with the reason in error_, so a later Flush or the destructor
    // tries again.
    pending_.clear();
    error_.clear();
    return true;
}

}  // namespace vx
