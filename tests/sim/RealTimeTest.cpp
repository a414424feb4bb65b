// The vx800sim program in real time, over a real pseudo-terminal and over
// TCP loopback. Every wait polls with a generous deadline; nothing sleeps.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kDeadline = 20.0;  // seconds; only ever reached when something is broken

class Deadline {
  public:
    explicit Deadline(double seconds)
        : end_(std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::duration<double>(seconds))) {}
    int RemainingMs() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end_ - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    bool Passed() const { return RemainingMs() == 0; }

  private:
    std::chrono::steady_clock::time_point end_;
};

// Reads from fd into `text` until it contains `wanted`, the peer closes
// (`wanted` empty: read to the end) or the deadline passes.
bool ReadUntil(int fd, std::string& text, const std::string& wanted, double seconds) {
    const Deadline deadline(seconds);
    for (;;) {
        if (!wanted.empty() && text.find(wanted) != std::string::npos)
            return true;
        if (deadline.Passed())
            return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, deadline.RemainingMs()) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return wanted.empty();
    }
}

// vx800sim started with a pipe on its standard output.
class SimProcess {
  public:
    explicit SimProcess(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        args.insert(args.begin(), VX800SIM_PATH);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VX800SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~SimProcess() {
        if (pid_ > 0)
            Stop();
        if (out_ >= 0)
            close(out_);
    }
    bool Started() const { return pid_ > 0; }

    // What follows "vx800sim: <what> " on the announcing line.
    std::optional<std::string> Announced(const std::string& what) {
        const std::string key = "vx800sim: " + what + " ";
        if (!ReadUntil(out_, stdout_, "\n", kDeadline))
            return std::nullopt;
        const std::size_t at = stdout_.find(key);
        if (at == std::string::npos)
            return std::nullopt;
        const std::size_t from = at + key.size();
        return stdout_.substr(from, stdout_.find('\n', from) - from);
    }

    // SIGTERM, then the exit code once the program has ended (-1: it did not).
    int Stop() {
        kill(pid_, SIGTERM);
        std::string rest;
        // Its standard output closes as it ends; a program that does not end
        // within the deadline is killed and counts as a failure.
        const bool ended = ReadUntil(out_, rest, "", kDeadline);
        if (!ended)
            kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        if (!ended)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string stdout_;
};

int ConnectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, const std::string& text) {
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

TEST(RealTime, InstrumentOnAPseudoTerminalAnswersAWake) {
    SimProcess sim({"instrument", "--pty", "--casts", "1", "--records", "10"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path) << "no device path printed";
    const int fd = open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << *path;
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    cfmakeraw(&tio);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);

    std::string seen;
    ASSERT_TRUE(WriteAll(fd, "I"));
    ASSERT_TRUE(ReadUntil(fd, seen, "Change: Y/N\r\n", kDeadline)) << seen;
    ASSERT_TRUE(WriteAll(fd, "N"));
    EXPECT_TRUE(
        ReadUntil(fd, seen, "If no command, measurement will start in 10 sec.\r\n", kDeadline))
        << seen;
    ASSERT_TRUE(WriteAll(fd, "H"));
    EXPECT_TRUE(ReadUntil(fd, seen, "Start instrument to continue\r\n", kDeadline)) << seen;
    close(fd);
    EXPECT_EQ(sim.Stop(), 0) << "ends cleanly on SIGTERM";
}

TEST(RealTime, NetworkConverterServesDumpHtmAndRawBytes) {
    SimProcess sim({"instrument", "--tcp", "0", "--casts", "2", "--records", "15"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> address = sim.Announced("tcp");
    ASSERT_TRUE(address) << "no address printed";
    const int port = std::stoi(address->substr(address->find(':') + 1));

    const int http = ConnectLoopback(port);
    ASSERT_GE(http, 0);
    ASSERT_TRUE(
        WriteAll(http, "GET /dump.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Close\r\n\r\n"));
    std::string reply;
    ASSERT_TRUE(ReadUntil(http, reply, "", kDeadline)) << "the converter closes after the reply";
    close(http);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply.substr(0, 80);
    int dataLines = 0;
    for (std::size_t at = reply.find("\r\nN"); at != std::string::npos;
         at = reply.find("\r\nN", at + 1))
        ++dataLines;
    EXPECT_EQ(dataLines, 30);
    EXPECT_NE(reply.find("\r\nEND OF DATA\r\n"), std::string::npos);

    // The next connection is a raw line to the instrument.
    const int raw = ConnectLoopback(port);
    ASSERT_GE(raw, 0);
    ASSERT_TRUE(WriteAll(raw, "I"));
    std::string seen;
    EXPECT_TRUE(ReadUntil(raw, seen, "Change: Y/N\r\n", kDeadline)) << seen;
    close(raw);
    EXPECT_EQ(sim.Stop(), 0) << "ends cleanly on SIGTERM";
}

}  // namespace
