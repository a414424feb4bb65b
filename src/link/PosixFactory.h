// The transports of the programs: serial devices numbered by a PortMap,
// TCP and UDP sockets.
#pragma once

#include "PortMap.h"
#include "Transport.h"

namespace vx {

class PosixTransportFactory final : public TransportFactory {
  public:
    explicit PosixTransportFactory(std::string deviceFolder = "/dev")
        : ports_(std::move(deviceFolder)) {}

    OpenResult OpenSerial(unsigned port) override;
    OpenResult ConnectTcp(const std::string& host, int port) override;
    OpenResult OpenUdp(const std::string& host, int port) override;
    std::optional<std::vector<PortEntry>> ListPorts() override { return ports_.List(); }

    // Bindings of port numbers to devices go here.
    PortMap& Ports() { return ports_; }

  private:
    PortMap ports_;
};

}  // namespace vx
