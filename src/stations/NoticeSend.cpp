/*
 * Finds the per-user folder where copies of the desktop program put their sockets, and writes one
 * notice line to each socket there. Each delivery is a non-blocking connect and send, so one copy
 * that does not answer cannot hold up the rest. The count returned covers only copies that took
 * the whole line.
 */
#include "stations/NoticeSend.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vx {

std::string NoticeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or empty XDG_RUNTIME_DIR both fall back to the temp-directory path.
    std::string base = runtime && *runtime ? runtime : "";
    if (base.empty()) {
        // Where Qt's runtime location lies without XDG_RUNTIME_DIR.
        std::error_code ec;
        base = std::filesystem::temp_directory_path(ec).string();
        if (ec || base.empty())
            base = "/tmp";
        const passwd* pw = ::getpwuid(::getuid());
        // If the user's entry cannot be looked up, the name is left empty, giving e.g.
        // "/tmp/runtime-".
        base += "/runtime-" + std::string(pw && pw->pw_name ? pw->pw_name : "");
    }
    return base + "/vx800w-notice";
}

int SendNotice(const std::string& folder, long long sender, int code,
               const std::string& ownSocket) {
    const std::string line =
        "VX800 broadcast message " + std::to_string(sender) + " " + std::to_string(code) + "\n";
    int reached = 0;
    std::error_code ec;
    // Iteration errors end the loop quietly, so a missing folder gives 0.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string path = it->path().string();
        if (it->path().extension() != ".sock" || path == ownSocket)
            continue;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // sun_path needs room for the terminating NUL, so a path of exactly its size is skipped
        // too.
        if (path.size() >= sizeof addr.sun_path)
            continue;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        // Never blocking: a program that does not take the notice at once (a
        // hung or stopped window) must not hold up the one that sends it.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        // A copy counts as reached only if the connect succeeds at once and the full line goes out
        // in one send. MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE.
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(line.size()))
            ++reached;
        close(fd);
    }
    return reached;
}

}  // namespace vx
