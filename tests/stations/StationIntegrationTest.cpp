// The station exchanges with real peers on loopback: the station simulator
// over HTTP, and Debian's pyftpdlib as an FTP server in two dialects.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <thread>

#include "stations/CurlFtpClient.h"
#include "stations/PageFetch.h"
#include "stations/StationPages.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Waits (in real time, up to the test deadline) until the fetch has ended.
PageResponse Fetch(PageFetcher& f, const std::string& host, const std::string& user,
                   const std::string& password, const std::string& path) {
    // Request starts the fetch, then Done is polled every 2 ms until the real-time deadline. Take
    // is called even after a time-out, so the caller still gets whatever response the fetcher
    // holds, and the failed expectation marks the cause.
    f.Request(host, user, password, path);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(test::kRealTimeDeadline);
    while (!f.Done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(f.Done());
    return f.Take();
}

TEST(PageFetchIntegration, TheStationSimulatorAnswersWithAuthorizationOnly) {
    // Port 0 lets the simulator pick a free port, which it announces under "http"; with --auth the
    // data page is served only to those credentials.
    test::SimProcess sim(VX800SIM_PATH, {"station", "--t55", "--http", "0", "--auth", "ole:pw"});
    const auto where = sim.Announced("http");
    ASSERT_TRUE(where);
    HttpFetchThread fetcher;
    const PageResponse ok = Fetch(fetcher, *where, "ole", "pw", "data.htm");
    EXPECT_TRUE(ok.Connected);
    const T55Page page = ParseT55Page(ok.Text);
    // Result 1 is a page with its samples; ok.Text is streamed on failure to show what the
    // simulator sent.
    EXPECT_EQ(page.Result, 1) << ok.Text;
    EXPECT_EQ(page.Samples.size(), 7u);
    // A wrong password still connects and gets a reply, which parses to 3, the refused result, as
    // does an empty user and password.
    const PageResponse refused = Fetch(fetcher, *where, "ole", "wrong", "OX2data.htm");
    EXPECT_TRUE(refused.Connected);
    EXPECT_EQ(ParseT55Page(refused.Text).Result, 3);
    const PageResponse anonymous = Fetch(fetcher, *where, "", "", "data.htm");
    EXPECT_EQ(ParseT55Page(anonymous.Text).Result, 3);
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(PageFetchIntegration, ABuoySimulatorGivesClockStatusAndDump) {
    test::SimProcess sim(VX800SIM_PATH, {"station", "--qms2", "--http", "0"});
    const auto where = sim.Announced("http");
    ASSERT_TRUE(where);
    HttpFetchThread fetcher;
    const ReplyLines clock =
        SplitReply(Fetch(fetcher, *where, "", "", "cgi-bin/CGI_GET?showDateTime=clock").Text);
    ASSERT_TRUE(clock.Ok200);
    const auto stationTime = ParseQmsClock(clock.Body);
    ASSERT_TRUE(stationTime);
    // The station's clock must agree with the host clock to within one minute, 1/1440 of a day.
    EXPECT_NEAR(*stationTime, SystemClock().Now(), 1.0 / 1440);
    const ReplyLines status =
        SplitReply(Fetch(fetcher, *where, "", "", "cgi-bin/CGI_GET?showStatus=").Text);
    EXPECT_TRUE(ParseQmsStatus(status.Body).Profile);
    const ReplyLines dump = SplitReply(Fetch(fetcher, *where, "", "", "dump.htm").Text);
    std::vector<std::string> body;
    for (const std::string& l : dump.Body)
        body.push_back(CleanLine(l));
    EXPECT_TRUE(ParseQmsTimeInt(body));
    EXPECT_NE(std::find(body.begin(), body.end(), "END OF DATA"), body.end());
    // Nothing listens on loopback port 1, so the connection is refused and Connected stays false.
    EXPECT_FALSE(Fetch(fetcher, "127.0.0.1:1", "", "", "dump.htm").Connected);
}

TEST(PageFetchIntegration, AFetchFromASilentPeerStopsWhenTheFetcherGoes) {
    // A listening socket whose connections are never answered.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 in the address makes bind choose a free port; getsockname then reads the chosen one
    // back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // With a backlog the kernel completes the connection although accept is never called, so the
    // fetch connects and then waits for a reply that never comes.
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    {
        // Limits far beyond the test's time-out: only a cooperative stop ends it.
        HttpFetchThread fetcher({3600000, 3600000, 3600000});
        fetcher.Request("127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), "", "", "data.htm");
        // Leaving the block destroys the fetcher while this request is still open, so the test
        // only finishes if the destructor ends it.
        EXPECT_TRUE(fetcher.Pending());
    }
    // The listener is closed only after the fetcher is gone, so the peer stays silent for the
    // whole fetch instead of refusing it.
    close(listener);
}

// A peer that answers one request with a 200 reply of `body` bytes and closes.
class BulkyPeer {
  public:
    // Binds a free loopback port and serves exactly one connection on its own thread. The reply is
    // a status line, one header, a "#Station" line and then `body` bytes of 'x', so it is always
    // longer than body.
    explicit BulkyPeer(std::size_t body) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listener_, 1);
        socklen_t len = sizeof addr;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        host_ = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
        thread_ = std::thread([this, body] {
            const int c = accept(listener_, nullptr, nullptr);
            if (c < 0)
                return;
            char request[4096];
            (void)recv(c, request, sizeof request, 0);
            std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n#Station\r\n";
            reply.resize(reply.size() + body, 'x');
            std::size_t done = 0;
            while (done < reply.size()) {
                // MSG_NOSIGNAL makes a send to a socket the fetcher has closed return an error
                // instead of raising SIGPIPE and ending the test process.
                const ssize_t n = send(c, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    break;  // the fetcher gave up on it
                done += static_cast<std::size_t>(n);
            }
            close(c);
        });
    }
    // The thread reads listener_, so it is joined before the listener is closed.
    ~BulkyPeer() {
        thread_.join();
        close(listener_);
    }
    const std::string& Host() const { return host_; }

  private:
    int listener_ = -1;
    std::string host_;
    std::thread thread_;
};

TEST(PageFetchIntegration, RepliesAreHeldToTheirBound) {
    struct Case {
        std::size_t Body;
        bool Kept;
    };
    // The bodies sit 4096 bytes under and over kMaxPageReply, and at three times it, so the bound
    // is tested on both sides and far beyond.
    for (const Case c : {Case{kMaxPageReply - 4096, true}, Case{kMaxPageReply + 4096, false},
                         Case{3 * kMaxPageReply, false}}) {
        BulkyPeer peer(c.Body);
        HttpFetchThread fetcher;
        const PageResponse r = Fetch(fetcher, peer.Host(), "", "", "data.htm");
        EXPECT_TRUE(r.Connected) << c.Body;
        EXPECT_EQ(r.Oversized, !c.Kept) << c.Body;
        if (c.Kept) {
            // A kept reply holds the header and the "#Station" line as well, so its text is longer
            // than the body yet still within kMaxPageReply.
            EXPECT_GT(r.Text.size(), c.Body) << c.Body;
            EXPECT_LE(r.Text.size(), kMaxPageReply) << c.Body;
        } else {
            // An oversized reply keeps no text at all, not even a cut-off part.
            EXPECT_TRUE(r.Text.empty()) << c.Body;
        }
    }
}

// --- FTP ------------------------------------------------------------------------------------

class FtpServer {
  public:
    // Runs the FTP server script under python3 with the root, user and password, followed by the
    // dialect flags; the lambda builds this list in place because process_ is set up before the
    // body runs.
    FtpServer(const std::string& root, std::vector<std::string> extra)
        : process_("/usr/bin/python3", [&] {
              std::vector<std::string> args{FTP_SERVER_SCRIPT, root, "ole", "pw"};
              args.insert(args.end(), extra.begin(), extra.end());
              return args;
          }()) {
        // Announced gives the address the server reports under "ftp", or nothing if it did not
        // come up; Up reports which of the two happened.
        where_ = process_.Announced("ftp");
    }
    // Dereferences where_, so it is only valid once Up is true.
    const std::string& Host() const { return *where_; }
    bool Up() const { return where_.has_value(); }

  private:
    test::SimProcess process_;
    std::optional<std::string> where_;
};

void Put(const std::string& path, const std::string& content) {
    // Parent folders are created first, so nested remote paths can be written in one call.
    fs::create_directories(fs::path(path).parent_path());
    test::WriteBytes(path, content);
}

MirrorOutcome Mirror(const std::string& host, const std::string& localRoot,
                     const std::string& password = "pw", StationType type = StationType::QMS2,
                     std::uint64_t maxFileBytes = kDefaultFtpMaxFileBytes) {
    MirrorJob job;
    job.Host = host;
    job.User = "ole";
    job.Password = password;
    job.Type = type;
    job.Root = localRoot;
    job.MaxFileBytes = maxFileBytes;
    // The stop flag stays false, so both the client and the walk run to their end.
    const std::atomic<bool> stop{false};
    auto client = MakeCurlFtpClient(stop);
    // The walk is given the current system time as its "now".
    return RunMirror(*client, job, SystemClock().Now(), stop);
}

TEST(FtpIntegration, BothServerDialectsAreMirroredAndHostileNamesRefused) {
    // Each dialect is a list of extra server flags; the first, plain one has none.
    for (const std::vector<std::string>& dialect :
         {std::vector<std::string>{}, std::vector<std::string>{"--sections", "--hostile"},
          std::vector<std::string>{"--hostile"}}) {
        const bool hostile =
            std::find(dialect.begin(), dialect.end(), "--hostile") != dialect.end();
        // The legend names the dialect in every failure message of the loop.
        std::string legend = "plain";
        for (const std::string& d : dialect)
            legend += " " + d;
        test::TempDir remote, local;
        Put(remote / "ole/ctd/2025/250101_1110.txt", "#Profile: 1\r\n");
        Put(remote / "ole/ctd/250102_0000.txt", "#Profile: 2\r\n");
        // junk.txt lies above the user's folder and must not turn up in the mirror.
        Put(remote / "junk.txt", "not below the user's folder\r\n");
        FtpServer server(remote.Path(), dialect);
        ASSERT_TRUE(server.Up()) << legend;
        const std::string root = local / "B1";
        // Files go into one folder per month named from their names: 250101_1110.txt and
        // 250102_0000.txt both land in 202501, whether they sat in ctd/2025 or in ctd itself.
        const MirrorOutcome first = Mirror(server.Host(), root);
        EXPECT_EQ(first.Result, 1) << legend << ": " << first.Error;
        EXPECT_EQ(first.Fetched, 2) << legend;
        EXPECT_EQ(test::ReadBytes(root + "/202501/250101_1110.txt"), "#Profile: 1\r\n") << legend;
        EXPECT_EQ(test::ReadBytes(root + "/202501/250102_0000.txt"), "#Profile: 2\r\n") << legend;
        EXPECT_FALSE(fs::exists(root + "/20junk/junk.txt")) << legend;
        // Each hostile name is counted once as refused, giving 2 × 3 = 6 with --hostile and none
        // otherwise.
        EXPECT_EQ(first.Refused, hostile ? 2 * 3 : 0)
            << legend;  // in each of the two folders walked
        // Nothing but the two files, and nothing outside the local root.
        int count = 0;
        // The count runs over the whole local temp folder, not only root, so a file written
        // anywhere beside the mirror would raise it.
        for (const auto& e : fs::recursive_directory_iterator(local.Path()))
            count += e.is_regular_file();
        EXPECT_EQ(count, 2) << legend;
        // An absolute name in a hostile listing must never be written at its absolute path.
        EXPECT_FALSE(fs::exists("/tmp/absolute.txt"));
        // A second walk finds everything there.
        const MirrorOutcome second = Mirror(server.Host(), root);
        EXPECT_EQ(second.Result, 1) << legend;
        // Fetched 0 shows that files already present locally are recognised and not fetched again.
        EXPECT_EQ(second.Fetched, 0) << legend;
    }
}

// Every regular file below `folder`, by content.
std::multiset<std::string> Contents(const std::string& folder) {
    // A multiset keeps duplicates, so content stored in two files counts twice.
    std::multiset<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            out.insert(test::ReadBytes(e.path().string()));
    return out;
}

TEST(FtpIntegration, FilesOfOneMinuteWithOneTailAreAllFetched) {
    // A moored station's files are named by their minute and the last six
    // characters of the remote name: A and B (and later C) would share one.
    test::TempDir remote, local;
    // All files get one time, two hours back, so every one of them lists in the same minute.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(2);
    const auto put = [&](const std::string& name, const std::string& content) {
        Put(remote / ("ole/ctd/" + name), content);
        fs::last_write_time(remote / ("ole/ctd/" + name), when);
    };
    put("A_0001_CTS.txt", "A\r\n");
    put("D_0002_OX1.txt", "D\r\n");  // a tail of its own: keeps the usual name
    FtpServer server(remote.Path(), {});
    ASSERT_TRUE(server.Up());
    const std::string root = local / "F1";
    // Passed as T55, the moored type, which names mirrored files by minute and tail.
    const MirrorOutcome first = Mirror(server.Host(), root, "pw", StationType::T55);
    ASSERT_EQ(first.Result, 1) << first.Error;
    EXPECT_EQ(first.Fetched, 2);
    // The name the listing's minute gives (pyftpdlib lists times in UTC).
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::file_clock::to_sys(fs::last_write_time(remote / "ole/ctd/D_0002_OX1.txt")));
    std::tm utc{};
    // gmtime_r gives the UTC fields of the file time; from them the month folder (yyyymm, e.g.
    // 202501) and the minute (yyyymmddHHMM, e.g. 202501011005 for 10:05 UTC) are formed.
    gmtime_r(&t, &utc);
    char month[8], minute[16];
    std::strftime(month, sizeof month, "%Y%m", &utc);
    std::strftime(minute, sizeof minute, "%Y%m%d%H%M", &utc);
    EXPECT_EQ(test::ReadBytes(root + "/ctd/" + month + "/" + minute + "_X1.txt"), "D\r\n");

    // B comes in the same minute; then C as well.
    put("B_0001_CTS.txt", "B\r\n");
    const MirrorOutcome second = Mirror(server.Host(), root, "pw", StationType::T55);
    ASSERT_EQ(second.Result, 1) << second.Error;
    // B must be stored exactly once, though its minute and tail match A's.
    EXPECT_EQ(Contents(root).count("B\r\n"), 1u);
    put("C_0001_CTS.txt", "C\r\n");
    const MirrorOutcome third = Mirror(server.Host(), root, "pw", StationType::T55);
    ASSERT_EQ(third.Result, 1) << third.Error;
    const std::multiset<std::string> all = Contents(root);
    for (const char* c : {"A\r\n", "B\r\n", "C\r\n", "D\r\n"})
        EXPECT_GE(all.count(c), 1u) << c;
    // After C arrives B is still there only once, so a third file of the minute does not cause B
    // to be fetched again.
    EXPECT_EQ(all.count("B\r\n"), 1u);
    // Nothing more to fetch.
    const MirrorOutcome fourth = Mirror(server.Host(), root, "pw", StationType::T55);
    EXPECT_EQ(fourth.Result, 1) << fourth.Error;
    // A fourth walk finds every file of the minute already present.
    EXPECT_EQ(fourth.Fetched, 0);
}

TEST(FtpIntegration, AFileOverTheLimitIsLeftOutWithItsReason) {
    test::TempDir remote, local;
    // 5000 bytes exceeds the 4096-byte limit passed below, while the other file is small.
    Put(remote / "ole/ctd/250101_0010.txt", std::string(5000, 'x'));
    Put(remote / "ole/ctd/250101_0110.txt", "#Profile: 2\r\n");
    FtpServer server(remote.Path(), {});
    ASSERT_TRUE(server.Up());
    const std::string root = local / "B1";
    const MirrorOutcome o = Mirror(server.Host(), root, "pw", StationType::QMS2, 4096);
    // Result 9 with one file fetched: the walk goes on past the large file and names it in Error,
    // with its remote path and the limit.
    EXPECT_EQ(o.Result, 9);
    EXPECT_EQ(o.Fetched, 1);
    EXPECT_EQ(o.TooLarge, 1);
    EXPECT_NE(o.Error.find("/ole/ctd/250101_0010.txt"), std::string::npos) << o.Error;
    EXPECT_NE(o.Error.find("4096 bytes"), std::string::npos) << o.Error;
    EXPECT_EQ(test::ReadBytes(root + "/202501/250101_0110.txt"), "#Profile: 2\r\n");
    // Nothing of the large one is left, not even a part.
    int count = 0;
    for (const auto& e : fs::recursive_directory_iterator(local.Path()))
        count += e.is_regular_file();
    // Only the small file exists locally, so no partial copy of the large one was kept.
    EXPECT_EQ(count, 1);
    // Under the default limit it comes.
    const MirrorOutcome again = Mirror(server.Host(), root);
    EXPECT_EQ(again.Result, 1) << again.Error;
    EXPECT_EQ(again.Fetched, 1);
}

TEST(FtpIntegration, AWrongPasswordEndsTheWalkWithItsHost) {
    test::TempDir remote, local;
    FtpServer server(remote.Path(), {});
    ASSERT_TRUE(server.Up());
    const MirrorOutcome o = Mirror(server.Host(), local / "B1", "wrong");
    // A refused login ends with result 9, and the error names the host, so the failing station can
    // be told apart.
    EXPECT_EQ(o.Result, 9);
    EXPECT_NE(o.Error.find(server.Host()), std::string::npos) << o.Error;
}

}  // namespace
}  // namespace vx
