// The FTP client of the programs: libcurl's FTP, one connection per client
// (kept open from one request to the next).
#pragma once

#include <atomic>
#include <memory>

#include "stations/FtpMirror.h"

namespace vx {

// A client that gives up a transfer, a listing or a connect as soon as
// `stop` is set.
std::unique_ptr<FtpClient> MakeCurlFtpClient(const std::atomic<bool>& stop);

// Prepares libcurl once per process; call on the main thread before the
// first client is made in another.
void InitCurlOnce();

// Limits of one client.
inline constexpr long kFtpConnectTimeoutSeconds = 30;
inline constexpr long kFtpStallSeconds = 60;  // a transfer without progress ends
inline constexpr std::size_t kFtpMaxListing = std::size_t{64} << 20;

}  // namespace vx
