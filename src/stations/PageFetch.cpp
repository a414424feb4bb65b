/*
 * Runs page fetches on one worker thread. Request stores the inputs under mutex_ and wakes Run,
 * which does the fetch with the lock released. Run then stores the reply and sets done_, and Take
 * hands the reply over. stop_ does two jobs: it tells Run to quit, and it is the port's cancel
 * flag, so a fetch in progress ends early too.
 */
#include "stations/PageFetch.h"

#include "link/HostAddress.h"
#include "link/PosixFactory.h"
#include "link/InstrumentPort.h"

namespace vx {

HttpFetchThread::HttpFetchThread(FetchLimits limits) : limits_(limits) {
    thread_ = std::thread([this] { Run(); });
}

HttpFetchThread::~HttpFetchThread() {
    {
        // stop_ is set under the mutex so Run cannot test its wait condition and then miss the
        // notify.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void HttpFetchThread::Request(const std::string& host, const std::string& user,
                             const std::string& password, const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        host_ = host;
        user_ = user;
        password_ = password;
        path_ = path;
        done_ = false;
        requested_ = true;
    }
    pending_ = true;
    wake_.notify_all();
}

PageResponse HttpFetchThread::Take() {
    pending_ = false;
    std::lock_guard lock(mutex_);
    // The reply is moved out, so taking it twice gives an empty second reply.
    return std::move(response_);
}

void HttpFetchThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return requested_ || stop_.load(); });
        if (stop_)
            return;
        requested_ = false;
        // The lock is released for the fetch so that Request, Take and the destructor are not
        // blocked behind the network.
        lock.unlock();
        PageResponse r = Fetch();
        lock.lock();
        response_ = std::move(r);
        done_ = true;
    }
}

PageResponse HttpFetchThread::Fetch() {
    PageResponse r;
    SystemClock clock;
    RealWaiter waiter;
    PosixTransportFactory factory;
    InstrumentPort port(factory, waiter, clock);
    port.SetProperties(TcpLogCommDefaults());
    port.Logging = false;
    port.SetCancelFlag(&stop_);
    port.ConnectTimeoutMs = limits_.Connect;
    // A host without ":port" uses 80.
    const HostPort where = SplitHostPort(host_, 80);
    port.SetIPaddress(where.Host);
    port.SetTCPPort(where.Port);
    port.UserName = user_;
    port.Password = password_;

    const Millis started = waiter.Now();
    port.HttpGet(path_);
    // When the port did not open or a stop came, the reply keeps Connected false and empty Text.
    if (!port.IsOpen() || stop_)
        return r;
    r.Connected = true;
    Millis lastData = started;
    std::string chunk;
    // The wait ends on a stop, an oversized reply, or a closed port with nothing left to read. It
    // also ends after limits_.Idle without data, and at the latest at started + limits_.Total.
    // With the defaults, a silent server is given 40 s either way.
    waiter.WaitUntil(
        [&] {
            if (stop_)
                return true;
            port.Poll();
            if (port.InCount() > 0 && port.Read(chunk)) {
                lastData = waiter.Now();
                if (r.Text.size() + chunk.size() > kMaxPageReply) {
                    r.Oversized = true;
                    r.Text.clear();
                    return true;
                }
                r.Text += chunk;
            }
            if (!port.IsOpen() && port.InCount() == 0)
                return true;
            return waiter.Now() - lastData >= limits_.Idle;
        },
        started + limits_.Total);
    port.Close();
    return r;
}

}  // namespace vx
