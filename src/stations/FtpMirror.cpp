/*
 * Mirrors one station's FTP tree into a local folder. RunMirror logs in and checks the server root
 * for a directory named like the user; if one is found, the walk starts in its "ctd" subfolder. It
 * then walks the tree breadth-first and collects every file whose name sorts after the cut-off.
 * Local places are assigned to all files at once, and each missing file is fetched under a
 * ".~part" name and renamed when complete. FtpMirrorThread runs one RunMirror on its own thread
 * and shares stop_ with both the walk and the client.
 */
#include "stations/FtpMirror.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <system_error>

#include "data/FileNames.h"
#include "stations/PrivateFile.h"

namespace vx {

namespace {

// Slashes are dropped before the case-insensitive compare, so "/Alice/" matches user "alice". An
// empty user never matches, so a job without a user walks from "/".
bool SameUser(std::string name, std::string_view user) {
    std::erase(name, '/');
    return !user.empty() && SameNameIgnoringCase(name, user);
}

// "/a/ctd" gives "ctd"; "/" gives an empty string; a path without '/' is returned whole.
std::string LastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A directory entry's name as a path component: servers that expand "/*"
// name their sections by path ("/ctd").
std::optional<std::string> DirectoryComponent(std::string name) {
    // "/ctd/" becomes "ctd". The stripped name must still pass SafeNameComponent, or the caller
    // counts it as refused.
    while (!name.empty() && name.front() == '/')
        name.erase(0, 1);
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    if (!SafeNameComponent(name))
        return std::nullopt;
    return name;
}

// The plain LIST in the same directory is tried when the one with a pattern is refused; nothing
// comes back only when both are refused.
std::optional<std::string> ListWithFallback(FtpClient& client, const std::string& dir,
                                            const std::string& pattern) {
    if (auto text = client.List(dir, "LIST " + pattern))
        return text;
    return client.List(dir, "LIST");
}

}  // namespace

// 67108864 gives "64 MB"; 1572864 (1.5 MiB) and 1000 are not whole mebibytes and stay in bytes.
std::string SizeText(std::uint64_t bytes) {
    if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

MirrorOutcome RunMirror(FtpClient& client, const MirrorJob& job, TDateTime now,
                        const std::atomic<bool>& stop) {
    MirrorOutcome out;
    const std::string cutOff = MirrorCutOff(job.SyncDays, now);
    if (!client.Connect(job.Host, job.User, job.Password)) {
        out.Error = client.LastError();
        return out;
    }
    // Every failure after the connect goes through here, so the session is closed. The counts
    // gathered so far stay in the copy returned, with Result still 9.
    const auto fail = [&](std::string why) {
        out.Error = std::move(why);
        client.Disconnect();
        return out;
    };

    std::string start = "/";
    // The root listing only chooses the start; when no directory matches the user, the whole tree
    // from "/" is walked.
    const auto root = ListWithFallback(client, "/", "/*");
    if (!root)
        return fail(client.LastError());
    for (const FtpEntry& e : ParseListing(*root, now))
        if (e.IsDirectory && SameUser(e.Name, job.User)) {
            start = JoinRemote(e.Name, "ctd");
            break;
        }

    struct Dir {
        std::string Path;
        int Depth;
    };
    std::deque<Dir> queue{{start, 0}};
    // Includes the start, so at most kMirrorMaxDirectories directories are ever queued.
    // Directories past that count or past kMirrorMaxDepth are passed over silently.
    int directories = 1;
    // The whole tree first: the local names of files that would share one
    // place depend on all of them.
    std::vector<MirrorFile> files;
    while (!queue.empty()) {
        if (stop.load())
            return fail("FTP " + job.Host + ": stopped");
        const Dir dir = queue.front();
        queue.pop_front();
        const auto listing = ListWithFallback(client, dir.Path, "*");
        if (!listing)
            return fail(client.LastError());
        const std::string dirName = LastComponent(dir.Path);
        for (const FtpEntry& e : ParseListing(*listing, now)) {
            if (e.IsDirectory) {
                const auto name = DirectoryComponent(e.Name);
                if (!name) {
                    ++out.Refused;
                    out.Notes.push_back("FTP " + job.Host + ": directory name refused: " + e.Name);
                } else if (dir.Depth < kMirrorMaxDepth && directories < kMirrorMaxDirectories) {
                    queue.push_back({JoinRemote(dir.Path, *name), dir.Depth + 1});
                    ++directories;
                }
                continue;
            }
            // This is a plain string comparison with MirrorCutOff's text; a name equal to it is
            // left out.
            if (e.Name > cutOff)
                files.push_back({JoinRemote(dir.Path, e.Name), dirName, e});
        }
    }

    const std::vector<std::optional<std::string>> places =
        MirrorLocalPaths(job.Root, job.Type, files);
    // The first file to claim a place keeps it. Any later file with the same place is refused,
    // with a note naming both remote paths.
    std::map<std::string, std::string> taken;  // local place -> remote path
    std::vector<std::string> tooLarge;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const MirrorFile& f = files[i];
        if (stop.load())
            return fail("FTP " + job.Host + ": stopped");
        const auto& local = places[i];
        if (!local) {
            ++out.Refused;
            out.Notes.push_back("FTP " + job.Host + ": file name refused: " + f.Entry.Name);
            continue;
        }
        if (const auto [at, fresh] = taken.emplace(*local, f.RemotePath); !fresh) {
            // Only names made to look like a told-apart one come here.
            ++out.Refused;
            out.Notes.push_back("FTP " + job.Host + ": " + f.RemotePath +
                                " not fetched: " + *local + " is the place of " + at->second);
            continue;
        }
        // A file at its place is never fetched again; this holds because only complete files are
        // ever renamed there.
        if (FileExists(*local))
            continue;
        std::string error;
        if (!MakeFolders(std::filesystem::path(*local).parent_path().string(), error))
            return fail(error);
        // The file counts as here only once it is complete.
        const std::string part = *local + ".~part";
        const FtpClient::FetchEnd end = client.Fetch(f.RemotePath, part, job.MaxFileBytes);
        // Any end but Done can leave a partial file under the part name, so it is removed before
        // the end is looked at.
        if (end != FtpClient::FetchEnd::Done)
            std::remove(part.c_str());
        if (end == FtpClient::FetchEnd::TooLarge) {
            ++out.TooLarge;
            tooLarge.push_back("FTP " + job.Host + ": " + f.RemotePath +
                               " is larger than the limit of " + SizeText(job.MaxFileBytes) +
                               " and was not fetched");
            continue;
        }
        if (end == FtpClient::FetchEnd::Failed)
            return fail(client.LastError());
        std::error_code ec;
        std::filesystem::rename(part, *local, ec);
        if (ec) {
            std::remove(part.c_str());
            return fail(*local + ": " + ec.message());
        }
        ++out.Fetched;
    }
    // With one oversized file, its own message becomes Error. With several, each goes to Notes and
    // Error gives their count, e.g. "3 files are larger than the limit of 64 MB". Result stays 9
    // in both cases.
    if (tooLarge.size() == 1)
        return fail(tooLarge.front());
    if (!tooLarge.empty()) {
        out.Notes.insert(out.Notes.end(), tooLarge.begin(), tooLarge.end());
        return fail("FTP " + job.Host + ": " + std::to_string(tooLarge.size()) +
                    " files are larger than the limit of " + SizeText(job.MaxFileBytes) +
                    " and were not fetched");
    }
    client.Disconnect();
    out.Result = 1;
    return out;
}

FtpMirrorThread::FtpMirrorThread(FtpClientFactory factory, MirrorJob job, TDateTime now) {
    // The thread starts in the body, after stop_, ended_ and outcome_ exist, and it captures this;
    // the destructor's join keeps the object alive until the thread is done.
    thread_ = std::thread([this, factory = std::move(factory), job = std::move(job), now] {
        std::unique_ptr<FtpClient> client = factory(stop_);
        if (client)
            outcome_ = RunMirror(*client, job, now, stop_);
        else
            outcome_.Error = "FTP " + job.Host + ": no FTP client";
        // Set only after outcome_ is written, so a caller that sees Ended() can read Outcome().
        ended_ = true;
    });
}

FtpMirrorThread::~FtpMirrorThread() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

}  // namespace vx
