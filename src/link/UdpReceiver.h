// A UDP port that datagrams arrive on (GPS sentences from a network
// source). Polled: Receive returns at once.
#pragma once

#include <optional>
#include <string>

namespace vx {

class UdpReceiver {
  public:
    // The longest datagram taken; the rest of a longer one is dropped.
    static constexpr std::size_t kMaxDatagram = 1000;

    UdpReceiver() = default;
    ~UdpReceiver();
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    // Listens on `port` of every local address (0: a free port); false with
    // Error() naming the port when it cannot. A port already open is closed first.
    bool Open(int port);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The port listened on (the one chosen for 0).
    int Port() const { return port_; }
    const std::string& Error() const { return error_; }
    // The next datagram waiting, or nothing.
    std::optional<std::string> Receive();

  private:
    int fd_ = -1;
    int port_ = 0;
    std::string error_;
};

}  // namespace vx
