// Test peers of the station reader: simulated stations answering the page
// fetcher at once (in virtual time), and an FTP server held in memory.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "link/InstrumentPort.h"
#include "link/Waiter.h"
#include "sim/StationSim.h"
#include "stations/FtpMirror.h"
#include "stations/PageFetch.h"

namespace vx::test {

class SimFetcher final : public PageFetcher {
  public:
    explicit SimFetcher(const Clock& clock) : clock_(clock) {}
    sim::StationSim& Add(const std::string& host, sim::StationSimOptions o) {
        auto& s = stations_[host];
        s = std::make_unique<sim::StationSim>(std::move(o));
        return *s;
    }
    void Request(const std::string& host, const std::string& user, const std::string& password,
                 const std::string& path) override {
        pending_ = true;
        requests.push_back(host + " " + path);
        response_ = {};
        const auto it = stations_.find(host);
        if (it == stations_.end())
            return;  // nobody there: the connection never comes up
        response_.Connected = true;
        if (oversized.count(host + " " + path)) {
            response_.Oversized = true;  // as the fetcher gives a reply over its bound
            return;
        }
        response_.Text =
            it->second->HttpReply(HttpGetRequest(path, host, user, password), clock_.Now());
    }
    bool Pending() const override { return pending_; }
    bool Done() const override { return true; }
    PageResponse Take() override {
        pending_ = false;
        return response_;
    }
    std::vector<std::string> requests;
    std::set<std::string> oversized;  // "host path" of replies over the bound

  private:
    const Clock& clock_;
    std::map<std::string, std::unique_ptr<sim::StationSim>> stations_;
    bool pending_ = false;
    PageResponse response_;
};

// A tree of folders and files; "LIST" patterns are refused as pyftpdlib does.
struct MemoryFtp {
    struct File {
        std::string Content;
        TDateTime Time;
    };
    std::map<std::string, std::map<std::string, File>> files;  // folder -> name -> file
    std::map<std::string, std::vector<std::string>> folders;   // folder -> sub-folders
    std::string user = "ole", password = "pw";
    bool refusePatterns = true;
    int failFetchAt = 0;  // the nth fetch breaks off half way
    int fetches = 0;
};

class MemoryFtpClient final : public FtpClient {
  public:
    explicit MemoryFtpClient(MemoryFtp& server) : s_(server) {}
    bool Connect(const std::string&, const std::string& user,
                 const std::string& password) override {
        if (user != s_.user || password != s_.password) {
            error_ = "530 Login incorrect";
            return false;
        }
        return true;
    }
    std::optional<std::string> List(const std::string& dir, const std::string& command) override;
    FetchEnd Fetch(const std::string& remotePath, const std::string& localPath,
                   std::uint64_t maxBytes) override;
    void Disconnect() override {}
    std::string LastError() const override { return error_; }

  private:
    MemoryFtp& s_;
    std::string error_;
};

}  // namespace vx::test
