// The fetch of one web page of a station. The scheduler hands the fetcher
// its host and credentials and a path, goes on with its own work, and takes
// the whole reply once the fetch has ended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "link/Waiter.h"

namespace vx {

struct PageResponse {
    bool Connected = false;  // the connection came up at least once
    bool Oversized = false;  // the reply outgrew kMaxPageReply and was dropped
    std::string Text;        // status line, headers, empty line, body
};

// Replies are held to this size.
inline constexpr std::size_t kMaxPageReply = std::size_t{4} << 20;

class PageFetcher {
  public:
    virtual ~PageFetcher() = default;
    // Starts the request of `path` from `host` ("name" or "name:port"; port
    // 80 when none), with basic authorization when user and password are
    // both given.
    virtual void Request(const std::string& host, const std::string& user,
                         const std::string& password, const std::string& path) = 0;
    // A request was made and its reply not yet taken.
    virtual bool Pending() const = 0;
    // The pending request has ended.
    virtual bool Done() const = 0;
    // The reply; clears Pending.
    virtual PageResponse Take() = 0;
};

// Time limits of a fetch: since the request started, and without new data.
struct FetchLimits {
    Millis Total = 40000;
    Millis Idle = 40000;
    Millis Connect = 30000;
};

// HttpFetchThread: a thread that owns one port in HTTP mode and waits,
// suspended, for the next request. Stopping is cooperative: the destructor
// raises the port's cancel flag and joins the thread.
class HttpFetchThread final : public PageFetcher {
  public:
    explicit HttpFetchThread(FetchLimits limits = {});
    ~HttpFetchThread() override;
    HttpFetchThread(const HttpFetchThread&) = delete;
    HttpFetchThread& operator=(const HttpFetchThread&) = delete;

    void Request(const std::string& host, const std::string& user, const std::string& password,
                 const std::string& path) override;
    bool Pending() const override { return pending_; }
    bool Done() const override { return done_.load(); }
    PageResponse Take() override;

  private:
    void Run();
    PageResponse Fetch();

    FetchLimits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;  // guarded by mutex_
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    bool pending_ = false;  // the scheduler's own view
    // Inputs, written before a request is handed over and read by the
    // thread only after it; the reply, read only once done_ is seen.
    std::string host_, user_, password_, path_;
    PageResponse response_;
    std::thread thread_;
};

}  // namespace vx
