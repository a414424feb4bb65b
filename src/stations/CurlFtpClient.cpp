/*
 * An FtpClient built on one libcurl easy handle, which Connect creates and which List, Fetch and
 * later requests reuse. Connect therefore comes first, and Disconnect frees the handle. Before
 * each request Prepare sets the URL, credentials, time limits and a progress callback that polls
 * the shared stop flag. The write callbacks cap a listing in memory or a download on disk.
 * Failures leave a message in error_, preferring libcurl's own error text.
 */
#include "stations/CurlFtpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace vx {

namespace {

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

size_t ToString(char* data, size_t size, size_t count, void* user) {
    auto* text = static_cast<std::string*>(user);
    const size_t n = size * count;
    // A write callback that returns fewer bytes than it was given makes libcurl stop with a write
    // error, so a listing never grows past kFtpMaxListing.
    if (text->size() + n > kFtpMaxListing)
        return 0;  // ends the transfer with a write error
    text->append(data, n);
    return n;
}

struct FileSink {
    std::FILE* File;
    std::uint64_t Written = 0, Max = 0;
    bool TooLarge = false;
};

size_t ToFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t n = size * count;
    // Written is checked before writing. With Max 100, a 60-byte chunk arriving after 50 bytes is
    // refused whole, and TooLarge tells Fetch why the transfer failed.
    if (sink->Written + n > sink->Max) {
        sink->TooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    sink->Written += n;
    return std::fwrite(data, 1, n, sink->File);
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero answer makes libcurl abort the request, so setting stop ends a running transfer
    // at the next progress call.
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

class CurlFtpClient final : public FtpClient {
  public:
    explicit CurlFtpClient(const std::atomic<bool>& stop) : stop_(stop) {}

    bool Connect(const std::string& host, const std::string& user,
                 const std::string& password) override {
        host_ = host;
        user_ = user;
        password_ = password;
        curl_.reset(curl_easy_init());
        if (!curl_) {
            error_ = "FTP " + host_ + ": libcurl could not start";
            return false;
        }
        // Logging in and nothing else: the top directory without its listing.
        Prepare("/", nullptr);
        // NOBODY stays set on the handle, so it is cleared right after; otherwise later listings
        // and fetches would transfer nothing.
        curl_easy_setopt(curl_.get(), CURLOPT_NOBODY, 1L);
        const bool ok = Perform();
        curl_easy_setopt(curl_.get(), CURLOPT_NOBODY, 0L);
        return ok;
    }

    std::optional<std::string> List(const std::string& dir, const std::string& command) override {
        std::string text;
        // The trailing "/" makes libcurl treat the URL as a directory and list it. Any command
        // other than "LIST" replaces the list command libcurl sends.
        Prepare(dir.ends_with('/') ? dir : dir + "/",
                command == "LIST" ? nullptr : command.c_str());
        curl_easy_setopt(curl_.get(), CURLOPT_WRITEFUNCTION, ToString);
        curl_easy_setopt(curl_.get(), CURLOPT_WRITEDATA, &text);
        if (!Perform())
            return std::nullopt;
        return text;
    }

    FetchEnd Fetch(const std::string& remotePath, const std::string& localPath,
                   std::uint64_t maxBytes) override {
        FileSink sink{std::fopen(localPath.c_str(), "wb")};
        if (!sink.File) {
            error_ = localPath + ": cannot be written";
            return FetchEnd::Failed;
        }
        sink.Max = maxBytes;
        Prepare(remotePath, nullptr);
        curl_easy_setopt(curl_.get(), CURLOPT_WRITEFUNCTION, ToFile);
        curl_easy_setopt(curl_.get(), CURLOPT_WRITEDATA, &sink);
        // A server that tells the size first is refused before the transfer.
        curl_easy_setopt(curl_.get(), CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<std::uint64_t>(maxBytes, INT64_MAX)));
        const CURLcode rc = curl_easy_perform(curl_.get());
        curl_easy_setopt(curl_.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t{0});
        // The file is closed before any result is chosen, so every path out of Fetch leaves it
        // closed.
        const bool closed = std::fclose(sink.File) == 0;
        // TooLarge is tested first because a write refused by ToFile shows in rc only as a generic
        // write error.
        if (sink.TooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            error_ = "FTP " + url_ + ": larger than " + std::to_string(maxBytes) + " bytes";
            return FetchEnd::TooLarge;
        }
        if (rc != CURLE_OK) {
            error_ = "FTP " + url_ + ": " + (errbuf_[0] ? errbuf_ : curl_easy_strerror(rc));
            return FetchEnd::Failed;
        }
        if (!closed) {
            error_ = localPath + ": cannot be written";
            return FetchEnd::Failed;
        }
        return FetchEnd::Done;
    }

    void Disconnect() override { curl_.reset(); }
    std::string LastError() const override { return error_; }

  private:
    // The URL of `path` with every part but the "/" escaped.
    std::string Url(const std::string& path) const {
        std::string url = "ftp://" + host_;
        std::size_t i = 0;
        while (i < path.size()) {
            if (path[i] == '/') {
                url += '/';
                ++i;
                continue;
            }
            const std::size_t end = std::min(path.find('/', i), path.size());
            char* part = curl_easy_escape(curl_.get(), path.data() + i, static_cast<int>(end - i));
            if (part) {
                url += part;
                curl_free(part);
            }
            i = end;
        }
        return url;
    }

    void Prepare(const std::string& path, const char* customRequest) {
        CURL* c = curl_.get();
        url_ = Url(path);
        curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(c, CURLOPT_USERNAME, user_.empty() ? "anonymous" : user_.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, customRequest);
        // NOSIGNAL keeps libcurl from using signals for its timeouts, which clients running on
        // threads other than the main one need.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kFtpConnectTimeoutSeconds);
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kFtpStallSeconds);
        // Less than 1 byte per second for kFtpStallSeconds ends the transfer as stalled.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kFtpStallSeconds);
        // libcurl calls the progress callback only while NOPROGRESS is off, so the stop flag works
        // only because of this line.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stop_);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf_);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        errbuf_[0] = 0;
    }

    bool Perform() {
        const CURLcode rc = curl_easy_perform(curl_.get());
        if (rc == CURLE_OK)
            return true;
        error_ = "FTP " + url_ + ": " + (errbuf_[0] ? errbuf_ : curl_easy_strerror(rc));
        return false;
    }

    const std::atomic<bool>& stop_;
    std::unique_ptr<CURL, CurlDeleter> curl_;
    std::string host_, user_, password_, url_, error_;
    char errbuf_[CURL_ERROR_SIZE] = {};
};

}  // namespace

void InitCurlOnce() {
    static std::once_flag once;
    // call_once runs curl_global_init a single time, however many clients are made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::unique_ptr<FtpClient> MakeCurlFtpClient(const std::atomic<bool>& stop) {
    InitCurlOnce();
    return std::make_unique<CurlFtpClient>(stop);
}

}  // namespace vx
