/*
 * Turns the "host:port" text a user types into a host and a port, builds that text back from the
 * two parts, and keeps a fixed list of recently used entries. SplitHostPort trims the input and
 * handles a bracketed host first. Otherwise it splits at a colon only when the text holds exactly
 * one. PortOrDefault checks each port candidate. JoinHostPort adds brackets whenever the host
 * contains a colon, so its output splits back into the same host and port. MoveToTop rebuilds the
 * history, keeping the newest entry first.
 */
#include "HostAddress.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace vx {

namespace {

// Only space, tab, CR and LF count as blanks. The result is a view into the caller's text, not a
// copy.
std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

int PortOrDefault(std::string_view text, int defaultPort) {
    text = Trimmed(text);
    int port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // "80x" stops early and fails the end check. "+80" makes from_chars fail. "-5" parses but is
    // below 1. Each of these gives the default port.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 1 ||
        port > 65535)
        return defaultPort;
    return port;
}

}  // namespace

HostPort SplitHostPort(std::string_view text, int defaultPort) {
    text = Trimmed(text);
    HostPort out;
    out.Port = defaultPort;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close != std::string_view::npos) {
            // For "[fe80::1]:4001" the closing bracket is at 8, so the host is "fe80::1" and
            // ":4001" gives 4001. Anything after "]" that does not start with ":" is ignored.
            out.Host = std::string(text.substr(1, close - 1));
            std::string_view rest = text.substr(close + 1);
            if (!rest.empty() && rest.front() == ':')
                out.Port = PortOrDefault(rest.substr(1), defaultPort);
            return out;
        }
    }
    const std::size_t last = text.rfind(':');
    // For "fe80::1" the first colon is at 4 and the last at 5, so the whole text is the host.
    if (last == std::string_view::npos || text.find(':') != last) {
        // No port, or a bare IPv6 address (it has more than one ":").
        out.Host = std::string(text);
        return out;
    }
    out.Host = std::string(Trimmed(text.substr(0, last)));
    out.Port = PortOrDefault(text.substr(last + 1), defaultPort);
    return out;
}

std::string JoinHostPort(std::string_view host, int port) {
    std::string out;
    if (host.find(':') != std::string_view::npos)
        out = "[" + std::string(host) + "]";
    else
        out = std::string(host);
    return out + ":" + std::to_string(port);
}

void MoveToTop(HostHistory& history, const std::string& entry) {
    std::vector<std::string> kept;
    kept.reserve(history.size());
    kept.push_back(entry);
    for (const std::string& e : history)
        if (!e.empty() && e != entry)
            kept.push_back(e);
    history.fill(std::string());
    // Because kept holds the new entry plus up to ten old ones, copying at most ten places drops
    // the last one. If the entry was already listed, it was skipped, so nothing drops out.
    std::copy_n(kept.begin(), std::min(kept.size(), history.size()), history.begin());
}

}  // namespace vx
