// A web server on 127.0.0.1 for the simulated stations: one connection at
// a time, one request per connection, answered and closed.
#pragma once

#include <csignal>
#include <functional>
#include <string>
#include <string_view>

namespace vx::sim {

// Requests (up to their empty line) are held to this size.
inline constexpr std::size_t kMaxHttpRequest = 16384;

// Prints "vx800sim: http 127.0.0.1:PORT" (port 0 takes a free one) and
// answers every request with `reply(request)` until `stop` becomes non-zero.
// Returns the process exit code.
int ServeHttp(int port, const std::function<std::string(std::string_view request)>& reply,
              const volatile std::sig_atomic_t& stop);

}  // namespace vx::sim
