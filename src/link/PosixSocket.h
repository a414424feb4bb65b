// TCP client connections and UDP output over POSIX sockets.
#pragma once

#include <sys/socket.h>

#include <string>

#include "Transport.h"

namespace vx {

// A non-blocking TCP client: Connect returns while the connection is still
// being made; Poll notices when it completes or fails. Reading 0 bytes from
// a closed peer ends the link with LastError() == 0.
class TcpTransport final : public Transport {
  public:
    // Resolves `host` and starts the connection.
    static OpenResult Connect(const std::string& host, int port);
    ~TcpTransport() override;

    LinkState State() const override { return state_; }
    void Poll() override;
    int LastError() const override { return error_; }
    IoResult Read(char* buffer, std::size_t max) override;
    // Sends everything, waiting for room up to the write time-outs.
    IoResult Write(std::string_view bytes) override;
    IoResult InCount() override;
    bool Purge() override;
    void Close() override;
    long Handle() const override { return fd_; }
    void SetWriteTimeouts(Millis perByte, Millis constant) override {
        perByte_ = perByte;
        constant_ = constant;
    }

  private:
    TcpTransport(int fd, LinkState state) : fd_(fd), state_(state) {}
    void Fail(int error);

    int fd_;
    LinkState state_;
    int error_ = 0;
    Millis perByte_ = 0;
    Millis constant_ = 5000;
};

// Sends each Write as one datagram to a fixed host and port. The IPv4
// limited-broadcast address (255.255.255.255) is allowed and broadcast.
class UdpTransport final : public Transport {
  public:
    static OpenResult Open(const std::string& host, int port);
    ~UdpTransport() override;

    LinkState State() const override { return fd_ >= 0 ? LinkState::Open : LinkState::Closed; }
    IoResult Read(char*, std::size_t) override { return {0, 0}; }
    IoResult Write(std::string_view bytes) override;
    IoResult InCount() override { return {0, 0}; }
    bool Purge() override { return true; }
    void Close() override;
    long Handle() const override { return fd_; }
    bool Broadcast() const { return broadcast_; }

  private:
    UdpTransport(int fd, bool broadcast) : fd_(fd), broadcast_(broadcast) {}
    int fd_;
    bool broadcast_;
    sockaddr_storage to_{};
    socklen_t toLen_ = 0;
};

}  // namespace vx
