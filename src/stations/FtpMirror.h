// The FTP mirror of a station folder: the walk over the server's tree and
// the fetch of every file that is not yet here, through a small FTP client
// interface (libcurl in the programs, an in-memory server in tests), and
// the thread that runs one walk (FtpMirrorThread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/AppSettings.h"
#include "stations/FtpListing.h"

namespace vx {

// What the mirror needs of an FTP client. Paths are absolute on the server.
class FtpClient {
  public:
    virtual ~FtpClient() = default;
    // Connects to `host` ("name" or "name:port") and logs in.
    virtual bool Connect(const std::string& host, const std::string& user,
                         const std::string& password) = 0;
    // The listing with details of `command` ("LIST /*", "LIST *" or "LIST")
    // sent in the directory `dir`; nothing when the server refused it.
    virtual std::optional<std::string> List(const std::string& dir, const std::string& command) = 0;
    enum class FetchEnd { Done, Failed, TooLarge };
    // Fetches `remotePath` into `localPath` (overwriting); a file that would
    // grow past `maxBytes` is given up (TooLarge, the part written stays).
    virtual FetchEnd Fetch(const std::string& remotePath, const std::string& localPath,
                           std::uint64_t maxBytes) = 0;
    virtual void Disconnect() = 0;
    // What failed last, with the host.
    virtual std::string LastError() const = 0;
};

// The size limit of one fetched file unless the user sets another.
inline constexpr std::uint64_t kDefaultFtpMaxFileBytes = std::uint64_t{kDefaultFtpMaxFileMB} << 20;

struct MirrorJob {
    std::string Host, User, Password;
    StationType Type = StationType::T55;
    int SyncDays = 0;
    std::string Root;  // folder + prefix: the local root, without a final "/"
    std::uint64_t MaxFileBytes = kDefaultFtpMaxFileBytes;  // a larger file is not fetched
};

struct MirrorOutcome {
    int Result = 9;  // 1 when the walk completed
    int Fetched = 0;
    int Refused = 0;   // remote names that would have led outside the root
    int TooLarge = 0;  // files over MirrorJob::MaxFileBytes, not fetched
    std::string Error;
    // Lines for the trace (taken on the scheduler's thread).
    std::vector<std::string> Notes;
};

// "64 MB" for whole mebibytes, else "1000 bytes".
std::string SizeText(std::uint64_t bytes);

// Bounds on what a server can make the walk do.
inline constexpr int kMirrorMaxDirectories = 10000;
inline constexpr int kMirrorMaxDepth = 16;

// Runs one walk: connect and log in, find the user's folder, walk the
// tree, then fetch what is missing (to a temporary name, renamed when
// complete). A file over the size limit is left out with a note, the walk
// goes on and its Result is then 9 with the reason in Error. `stop` is
// asked before every file; `now` gives the cut-off and the years of
// listing times.
MirrorOutcome RunMirror(FtpClient& client, const MirrorJob& job, TDateTime now,
                        const std::atomic<bool>& stop);

using FtpClientFactory = std::function<std::unique_ptr<FtpClient>(const std::atomic<bool>& stop)>;

// One walk in a thread of its own. The destructor asks it to stop and waits
// for it: the client gives up a transfer when asked, and the part of a file
// then written is removed.
class FtpMirrorThread {
  public:
    FtpMirrorThread(FtpClientFactory factory, MirrorJob job, TDateTime now);
    ~FtpMirrorThread();
    FtpMirrorThread(const FtpMirrorThread&) = delete;
    FtpMirrorThread& operator=(const FtpMirrorThread&) = delete;

    bool Ended() const { return ended_.load(); }
    // Valid once Ended().
    const MirrorOutcome& Outcome() const { return outcome_; }
    void RequestStop() { stop_ = true; }

  private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    MirrorOutcome outcome_;
    std::thread thread_;
};

}  // namespace vx
