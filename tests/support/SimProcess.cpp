/*
 * Starts child programs with posix_spawn and reads their output back through a pipe, always under
 * a deadline, using ReadUntil. RunProgram runs a program to its end, capturing both stdout and
 * stderr, and reports its exit status. SimProcess keeps the program running. Announced parses
 * lines from the text accumulated in stdout_ across calls. Stop, or the destructor, sends SIGTERM,
 * drains the output, and reaps the child.
 */
#include "support/SimProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace vx::test {

bool ReadUntil(int fd, std::string& text, const std::string& wanted, double seconds) {
    // The deadline is fixed once, so repeated polls and partial reads cannot extend the total
    // wait.
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::duration<double>(seconds));
    for (;;) {
        // The check runs before any read, so text that already holds wanted from an earlier call
        // returns at once. An empty wanted never matches here.
        if (!wanted.empty() && text.find(wanted) != std::string::npos)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        // The remaining time is truncated to milliseconds, so less than 1 ms left counts as
        // expired.
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll loops back, and the next pass recomputes the time left.
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return wanted.empty();
    }
}

ProgramRun RunProgram(const std::string& program, std::vector<std::string> args, double seconds) {
    ProgramRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    // The child needs only the write end of the pipe. The read end stays with the parent.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // argv points into the strings of args. args is this function's own copy, so the pointers
    // remain valid through posix_spawn.
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed. Otherwise the pipe never reports end of file, and the
    // read-to-end below would always run into the deadline.
    close(fds[1]);
    if (spawned) {
        // Both outputs close as the program ends.
        const bool ended = ReadUntil(fds[0], run.Output, "", seconds);
        if (!ended)
            kill(pid, SIGKILL);
        int status = 0;
        // The child is reaped in both cases. After SIGKILL the child did not exit normally, so
        // Status stays -1.
        waitpid(pid, &status, 0);
        if (ended && WIFEXITED(status))
            run.Status = WEXITSTATUS(status);
    }
    close(fds[0]);
    return run;
}

SimProcess::SimProcess(const std::string& program, std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Only stdout is redirected here, and stderr stays the test's own. On failure pid_ becomes -1,
    // so Started() is false.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // out_ is kept even when the spawn failed, so the destructor still closes it.
    out_ = fds[0];
}

SimProcess::~SimProcess() {
    // Stop resets pid_ to -1, so a process already stopped is not signalled again.
    if (pid_ > 0)
        Stop();
    if (out_ >= 0)
        close(out_);
}

std::optional<std::string> SimProcess::Announced(const std::string& what) {
    // The key ends in a blank. For what "x", a line "vx800sim: x abc" yields "abc".
    const std::string key = "vx800sim: " + what + " ";
    // The wait ends as soon as stdout_ holds any newline. Once a line has arrived, later calls
    // read nothing more. An announcement not yet received gives nullopt.
    if (!ReadUntil(out_, stdout_, "\n"))
        return std::nullopt;
    const std::size_t at = stdout_.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t from = at + key.size();
    // Without a newline after the key, find returns npos and substr takes the rest of the text.
    return stdout_.substr(from, stdout_.find('\n', from) - from);
}

int SimProcess::Stop() {
    // The remaining output is drained into a discarded string only to detect the end of the
    // stream.
    kill(pid_, SIGTERM);
    std::string rest;
    // Its standard output closes as it ends; a program that does not end
    // within the deadline is killed and counts as a failure.
    const bool ended = ReadUntil(out_, rest, "");
    if (!ended)
        kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (!ended)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vx::test
