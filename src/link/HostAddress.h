// Network peers as the user types them ("host:port") and the lists of the
// ones used last.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vx {

struct HostPort {
    std::string Host;
    int Port = 0;
    friend bool operator==(const HostPort&, const HostPort&) = default;
};

// "host:port" read the way the host dialog takes it: surrounding blanks
// are dropped; the port follows the last ":"; an IPv6 address is written in
// brackets ("[fe80::1]:4001", or "[fe80::1]" alone) or, without a port, bare
// ("fe80::1", recognised by its second ":"). A missing port, or one that is
// not a number from 1 to 65535, gives `defaultPort`.
HostPort SplitHostPort(std::string_view text, int defaultPort);
// The reverse: "host:port", with an address holding ":" in brackets.
std::string JoinHostPort(std::string_view host, int port);

// The ten remembered entries of a host dialog, most recent first; empty
// strings are unused places.
using HostHistory = std::array<std::string, 10>;

// `entry` goes to the top. An equal entry further down leaves its place
// (no duplicates); otherwise the last entry drops out. Empty places close up.
void MoveToTop(HostHistory& history, const std::string& entry);

}  // namespace vx
