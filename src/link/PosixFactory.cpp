/*
 * Serves transport requests with POSIX transports: a serial port number goes through the PortMap
 * to a device path before the open, and TCP and UDP requests go straight to the socket transports.
 */
#include "PosixFactory.h"

#include <cerrno>

#include "PosixSerial.h"
#include "PosixSocket.h"

namespace vx {

OpenResult PosixTransportFactory::OpenSerial(unsigned port) {
    const auto path = ports_.PathOf(static_cast<int>(port));
    // Numbers with no device fail with ENOENT and name the folder that was searched.
    if (!path) {
        OpenResult r;
        r.Error = ENOENT;
        r.Message =
            "Com" + std::to_string(port) + ": no such serial port under " + ports_.DeviceFolder();
        return r;
    }
    return SerialTransport::Open(*path);
}

OpenResult PosixTransportFactory::ConnectTcp(const std::string& host, int port) {
    return TcpTransport::Connect(host, port);
}

OpenResult PosixTransportFactory::OpenUdp(const std::string& host, int port) {
    return UdpTransport::Open(host, port);
}

}  // namespace vx
