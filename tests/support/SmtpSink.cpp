/*
 * Forks a python3 child that runs the script at SMTP_SINK_PATH with the folder and "take" or
 * "refuse". The child's stdin and stdout are pipes. The constructor reads the child's first line,
 * "port N", to learn the port, then keeps only the stdin pipe. The destructor closes that pipe to
 * end the server and reaps it, killing it if it lingers.
 */
#include "SmtpSink.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/SimProcess.h"

namespace vx::test {

SmtpSink::SmtpSink(const std::string& folder, Mode mode) {
    int in[2], out[2];
    if (pipe(in) != 0)
        return;
    // When the second pipe fails, the first is closed, so nothing leaks. pid_ stays -1 and port_
    // stays 0.
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl("/usr/bin/python3", "python3", SMTP_SINK_PATH, folder.c_str(),
              mode == Mode::Refuse ? "refuse" : "take", static_cast<char*>(nullptr));
        // Reached only when execl fails. Status 127 ends the child without running the parent's
        // cleanup.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    std::string text;
    // rfind at position 0 is a prefix test. For "port 2525\n", stoi parses "2525" and stops at the
    // newline. Any other first line leaves port_ at 0.
    if (ReadUntil(out[0], text, "\n") && text.rfind("port ", 0) == 0)
        port_ = std::stoi(text.substr(5));
    close(out[0]);
}

SmtpSink::~SmtpSink() {
    if (stdin_ >= 0)
        close(stdin_);  // the server ends when its input closes
    if (pid_ > 0) {
        int status = 0;
        // Polls up to 2000 times at 5 ms, about 10 seconds, before resorting to SIGKILL.
        for (int i = 0; i < 2000 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            usleep(5000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
}

}  // namespace vx::test
