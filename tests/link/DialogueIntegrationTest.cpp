// The dialogue in real time against the vx800sim program: over a real
// pseudo-terminal, over TCP loopback, and an HTTP page through the port.
// Every wait has a generous limit and ends as soon as its event happens.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "link/Dialogue.h"
#include "link/PosixFactory.h"
#include "link/QxObjComm.h"

extern char** environ;

namespace vx {
namespace {

constexpr Millis kLimit = 20000;  // only ever reached when something is broken

// vx800sim with a pipe on its standard output; stopped and reaped at the end.
class SimProgram {
  public:
    explicit SimProgram(std::vector<std::string> args) {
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
    ~SimProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
    }
    SimProgram(const SimProgram&) = delete;
    SimProgram& operator=(const SimProgram&) = delete;

    // What follows "vx800sim: <what> " on the first line it prints.
    std::optional<std::string> Announced(const std::string& what) {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimit);
        while (text.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  end - std::chrono::steady_clock::now())
                                  .count();
            pollfd p{out_, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
                return std::nullopt;
            char buf[256];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0)
                return std::nullopt;
            text.append(buf, static_cast<std::size_t>(n));
        }
        const std::string key = "vx800sim: " + what + " ";
        const std::size_t at = text.find(key);
        if (at == std::string::npos)
            return std::nullopt;
        const std::size_t from = at + key.size();
        return text.substr(from, text.find('\n', from) - from);
    }
    bool Started() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

int PortOf(const std::string& address) {
    return std::stoi(address.substr(address.find(':') + 1));
}

class DialogueIntegration : public ::testing::Test {
  protected:
    DialogueIntegration() { dlg.StartPump(); }
    void UseTcp(int port) {
        comm.SetIPaddress("127.0.0.1");
        comm.SetTCPPort(port);
        comm.SetUseIP(true);
    }

    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    TQxObjComm comm{factory, waiter, clock};
    InstrumentDialogue dlg{comm, waiter, clock};
};

TEST_F(DialogueIntegration, WakeReachesTheMenuOverAPseudoTerminal) {
    SimProgram sim({"instrument", "--pty", "--casts", "1", "--records", "10"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path) << "no device path printed";
    factory.Ports().Bind(5, *path);
    comm.SetPort(5);
    ASSERT_TRUE(comm.Open());

    ASSERT_TRUE(dlg.Wake(20, WakeMode::StayInMenu)) << dlg.LastLines(5);
    EXPECT_TRUE(dialogue::Contains(dlg.LastLines(3), "Exit (passive)")) << dlg.LastLines(3);
    EXPECT_TRUE(dlg.SendAndWait("H", ""));
    EXPECT_TRUE(waiter.WaitFor(
        [&] { return dlg.LastLines(2).find("Start instrument to continue") != std::string::npos; },
        kLimit))
        << dlg.LastLines(3);
    comm.Close();
}

TEST_F(DialogueIntegration, WakeReachesTheMenuOverTcpLoopback) {
    SimProgram sim({"instrument", "--tcp", "0", "--casts", "1", "--records", "10"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> address = sim.Announced("tcp");
    ASSERT_TRUE(address) << "no address printed";
    ASSERT_EQ(address->rfind("127.0.0.1:", 0), 0u) << *address;
    UseTcp(PortOf(*address));

    ASSERT_TRUE(dlg.Wake(20, WakeMode::StayInMenu)) << dlg.LastLines(5);
    EXPECT_TRUE(dialogue::Contains(dlg.LastLines(3), "Exit (passive)")) << dlg.LastLines(3);
    comm.Close();
}

TEST_F(DialogueIntegration, HttpGetOfTheDumpPageArrivesAsTerminalLines) {
    SimProgram sim({"instrument", "--tcp", "0", "--casts", "2", "--records", "15"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> address = sim.Announced("tcp");
    ASSERT_TRUE(address) << "no address printed";
    UseTcp(PortOf(*address));
    comm.SetUseHTTP(true);

    int dataLines = 0;
    bool end = false, markup = false;
    dlg.Hooks.Line = [&](const std::string& l) {
        dataLines += dialogue::IsDataLine(l) ? 1 : 0;
        end = end || l == "END OF DATA";
        markup = markup || l.find('<') != std::string::npos;
    };
    comm.HttpGet("dump.htm");
    EXPECT_TRUE(waiter.WaitFor([&] { return end; }, kLimit)) << dlg.LastLines(5);
    EXPECT_EQ(dataLines, 30);
    EXPECT_FALSE(markup) << "the lines come without their markup";
    comm.Close();
}

}  // namespace
}  // namespace vx
