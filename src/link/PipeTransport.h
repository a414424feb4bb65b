// An in-memory line between the program's port and a peer in the same
// process (a simulator on virtual time, or a test). The program side gets a
// new transport at each open; the peer side is one Transport that lives as
// long as the line. Not thread-safe: both sides run in one thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Transport.h"

namespace vx {

class PipeLine {
  public:
    enum class Kind { Serial, Tcp, Udp };

    explicit PipeLine(Kind kind = Kind::Serial, std::string device = "pipe");
    ~PipeLine();
    PipeLine(const PipeLine&) = delete;
    PipeLine& operator=(const PipeLine&) = delete;

    // The program side. A serial line opens once at a time; a TCP line
    // accepts a fresh connection each time, connecting until the first Poll.
    OpenResult Open();

    // The peer side: Read takes what the program wrote, Write sends to the
    // program (dropped while the program has the line closed), Close hangs
    // up a TCP connection.
    Transport& Peer();
    // Everything the program wrote and the peer has not read yet.
    std::string TakeWritten();
    void Send(std::string_view bytes);

    // A device that is unplugged: opens fail and the open link breaks
    // (reads and writes fail with EIO, the modem-status query fails).
    void SetPresent(bool present);
    void SetModemStatus(std::uint32_t bits);
    // Line errors (kCe* bits) the program's next TakeErrors reports.
    void InjectErrors(std::uint32_t mask);
    // The line settings the program applied at its last open.
    std::optional<LineSettings> Settings() const;
    bool ProgramOpen() const;
    const std::string& Device() const;
    Kind LineKind() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
    std::unique_ptr<Transport> peer_;
};

// Serial ports, TCP endpoints and UDP destinations that are pipe lines.
class PipeFactory final : public TransportFactory {
  public:
    // Port "Com"N, listed by ListPorts with the device name given.
    std::shared_ptr<PipeLine> AddSerial(unsigned port, std::string device = "");
    std::shared_ptr<PipeLine> AddTcp(const std::string& host, int port);
    std::shared_ptr<PipeLine> AddUdp(const std::string& host, int port);
    // ListPorts answers nothing (the port list cannot be read).
    void SetListable(bool listable) { listable_ = listable; }

    OpenResult OpenSerial(unsigned port) override;
    OpenResult ConnectTcp(const std::string& host, int port) override;
    OpenResult OpenUdp(const std::string& host, int port) override;
    std::optional<std::vector<PortEntry>> ListPorts() override;

  private:
    std::map<unsigned, std::shared_ptr<PipeLine>> serial_;
    std::map<std::pair<std::string, int>, std::shared_ptr<PipeLine>> tcp_, udp_;
    bool listable_ = true;
};

}  // namespace vx
