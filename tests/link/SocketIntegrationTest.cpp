// TCP and UDP on the loopback interface, with the peer in a thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "LinkTestUtil.h"
#include "link/CommParams.h"
#include "link/PosixFactory.h"
#include "link/InstrumentPort.h"

namespace vx {
namespace {

class TcpIntegration : public ::testing::Test {
  protected:
    TcpIntegration() {
        comm.SetIPaddress("127.0.0.1");
        comm.SetTCPPort(server.Port());
        comm.SetUseIP(true);
        comm.OnLog = [this](std::string_view line) { logged.emplace_back(line); };
    }
    // Reads until the connection has ended.
    std::string ReadToEnd() {
        std::string got, text;
        waiter.WaitFor(
            [&] {
                if (comm.Read(text))
                    got += text;
                return !comm.IsOpen() && !comm.Connecting();
            },
            10000);
        return got;
    }
    bool Logged(const std::string& fragment) const {
        for (const auto& l : logged)
            if (l.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    test::LoopbackListener server;
    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    std::vector<std::string> logged;
    InstrumentPort comm{factory, waiter, clock};
};

TEST_F(TcpIntegration, ConnectsTalksAndNoticesThePeerClosing) {
    std::string heard;
    std::thread peer([&] {
        const int fd = server.Accept();
        test::SendAll(fd, "hello\r\n");
        heard = test::ReceiveUntil(fd, "ping\r");
        test::SendAll(fd, "bye");
        ::close(fd);
    });

    EXPECT_FALSE(comm.Open());  // the connect completes later
    EXPECT_TRUE(waiter.WaitFor([&] { return comm.IsOpen(); }, 10000));
    EXPECT_FALSE(comm.Connecting());
    std::string got, text;
    waiter.WaitFor(
        [&] {
            if (comm.Read(text))
                got += text;
            return got.size() >= 7;
        },
        10000);
    EXPECT_EQ(got, "hello\r\n");
    EXPECT_TRUE(comm.Write("ping\r"));

    EXPECT_EQ(ReadToEnd(), "bye");
    peer.join();
    EXPECT_EQ(heard, "ping\r");
    EXPECT_TRUE(comm.PeerClosed());
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(comm.Write("more"));
}

TEST_F(TcpIntegration, RefusedConnectionEndsQuietly) {
    comm.SetTCPPort(test::UnusedLoopbackPort());
    comm.Open();
    EXPECT_TRUE(waiter.WaitFor([&] { return !comm.Connecting(); }, 10000));
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_TRUE(comm.PeerClosed());
    EXPECT_FALSE(comm.AutoReopen());
    EXPECT_TRUE(Logged("Stop: COM1"));
}

TEST_F(TcpIntegration, AMegabyteWithoutLineEndsIsHeldAtTheBufferLimit) {
    std::string sent;
    for (int i = 0; sent.size() < (1u << 20); ++i)
        sent += static_cast<char>('a' + i % 26);
    std::thread peer([&] {
        const int fd = server.Accept();
        test::SendAll(fd, sent);
        ::close(fd);
    });
    comm.TcpBufferLimit = 65536;
    comm.Open();

    std::string got, text;
    std::size_t largest = 0;
    waiter.WaitFor(
        [&] {
            largest = std::max<std::size_t>(largest, comm.InCount());
            if (comm.Read(text))
                got += text;
            return !comm.IsOpen() && !comm.Connecting();
        },
        60000);
    peer.join();
    EXPECT_LE(largest, 65536u);
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

TEST_F(TcpIntegration, HttpGetSendsTheRequestAndTheReplyCanBeStripped) {
    struct Case {
        const char* user;
        const char* password;
        const char* authorization;
    };
    const Case cases[] = {
        {"user", "secret", "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"},
        {"", "secret", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("user '") + c.user + "'");
        std::string request;
        std::thread peer([&] {
            const int fd = server.Accept();
            request = test::ReceiveUntil(fd, "\r\n\r\n");
            test::SendAll(fd,
                          "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n"
                          "<html><body>12.5;3.40<br>\r\n12.6;3.41<br>\r\n</body></html>");
            ::close(fd);
        });
        comm.UserName = c.user;
        comm.Password = c.password;
        comm.SetUseHTTP(true);
        comm.HttpGet("dump.htm");
        const std::string reply = ReadToEnd();
        peer.join();

        EXPECT_EQ(request, std::string("GET /dump.htm HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                       "Connection: Close\r\n") +
                               c.authorization + "\r\n");
        const std::string body = reply.substr(reply.find("\r\n\r\n") + 4);
        EXPECT_EQ(StripTags(body), "12.5;3.40\r\n12.6;3.41\r\n");
        EXPECT_TRUE(comm.PeerClosed());
    }
}

// A server that closes after each reply: the next request goes out on a new
// connection even when the reply was read before the close was noticed.
TEST_F(TcpIntegration, EveryHttpGetReachesAServerThatClosesAfterEachReply) {
    std::vector<std::string> requests;
    std::thread peer([&] {
        for (int k = 0; k < 2; ++k) {
            const int fd = server.Accept();
            if (fd < 0)
                return;
            requests.push_back(test::ReceiveUntil(fd, "\r\n\r\n"));
            test::SendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<pre>done</pre>");
            ::close(fd);
        }
    });
    comm.SetUseHTTP(true);
    for (int k = 0; k < 2; ++k) {
        comm.HttpGet("dump.htm");
        std::string got, text;
        waiter.WaitFor(
            [&] {
                if (comm.Read(text))
                    got += text;
                return got.find("</pre>") != std::string::npos;
            },
            5000);
        EXPECT_NE(got.find("done"), std::string::npos) << "reply " << k;
    }
    peer.join();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].rfind("GET /dump.htm HTTP/1.1\r\n", 0), 0u) << requests[1];
}

// An IPv6 address typed into the host dialog ("[::1]:port") reaches a
// converter that listens on IPv6.
TEST(TcpIntegration6, AnIpv6AddressFromTheHostDialogConnects) {
    const int server = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    socklen_t len = sizeof a;
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(server, 1) != 0) {
        if (server >= 0)
            ::close(server);
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &len);
    const HostPort peer =
        SplitHostPort("[::1]:" + std::to_string(ntohs(a.sin6_port)), kInstDefaultTcpPort);

    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    InstrumentPort comm(factory, waiter, clock);
    comm.SetIPaddress(peer.Host);
    comm.SetTCPPort(peer.Port);
    comm.SetUseIP(true);
    comm.Open();
    pollfd p{server, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    const int fd = ::accept(server, nullptr, nullptr);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(waiter.WaitFor([&] { return comm.IsOpen(); }, 10000));
    test::SendAll(fd, "Menu:\r\n");
    std::string got, text;
    waiter.WaitFor(
        [&] {
            if (comm.Read(text))
                got += text;
            return got.size() >= 7;
        },
        10000);
    EXPECT_EQ(got, "Menu:\r\n");
    ::close(fd);
    ::close(server);
}

TEST(UdpIntegration, SeventyThousandCharactersGoOutAsTwoDatagrams) {
    const int rx = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(rx, 0);
    const int size = 1 << 20;
    ::setsockopt(rx, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(rx, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::getsockname(rx, reinterpret_cast<sockaddr*>(&a), &len);

    PosixTransportFactory factory;
    VirtualWaiter w;  // the pauses between datagrams take no real time
    std::ostringstream out;
    CaptureWriter capture(out, w, w.WallClock());
    InstrumentPort comm(factory, w, w.WallClock());
    comm.SetCapture(&capture);
    comm.SetIPaddress("127.0.0.1");
    comm.SetTCPPort(ntohs(a.sin_port));
    comm.SetUseTCP(false);
    comm.SetUseIP(true);
    ASSERT_TRUE(comm.Open());

    std::string sent;
    for (int i = 0; sent.size() < 70000; ++i)
        sent += static_cast<char>('0' + i % 10);
    EXPECT_TRUE(comm.Write(sent));

    std::vector<std::string> datagrams;
    std::vector<char> buf(70000);
    while (datagrams.size() < 2) {
        pollfd p{rx, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            break;
        const ssize_t n = ::recv(rx, buf.data(), buf.size(), 0);
        ASSERT_GT(n, 0);
        datagrams.emplace_back(buf.data(), static_cast<std::size_t>(n));
    }
    ::close(rx);
    ASSERT_EQ(datagrams.size(), 2u);
    EXPECT_EQ(datagrams[0].size(), 65500u);
    EXPECT_EQ(datagrams[1].size(), 4500u);
    EXPECT_TRUE(datagrams[0] + datagrams[1] == sent);

    // 100 ms between the datagrams, 10 ms after the last.
    const CaptureParse p = ParseCapture(out.str());
    ASSERT_EQ(p.Chunks.size(), 2u);
    EXPECT_EQ(p.Chunks[0].Time, 0);
    EXPECT_EQ(p.Chunks[1].Time, 100);
    EXPECT_EQ(w.Now(), 110);
}

}  // namespace
}  // namespace vx
