// Real peers for the transport tests: a pseudo-terminal pair and sockets on
// the loopback interface (127.0.0.1 only). Every wait has a generous limit
// and ends as soon as its event happens.
#pragma once

#include <string>

namespace vx::test {

// A pseudo-terminal; the program opens SlaveName(), the test talks through Master().
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    int Master() const { return master_; }
    int Slave() const { return slave_; }
    const std::string& SlaveName() const { return name_; }
    void CloseMaster();
    void CloseSlave();
    // Writes everything to the master (blocking).
    void Send(const std::string& bytes) const;
    // Reads from the master until `count` bytes came or `timeoutMs` passed.
    std::string Receive(std::size_t count, int timeoutMs = 5000) const;

  private:
    int master_ = -1, slave_ = -1;
    std::string name_;
};

// A listening TCP socket on 127.0.0.1 with a port of the system's choice.
class LoopbackListener {
  public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    int Port() const { return port_; }
    // The accepted connection, or -1 when none came within the limit.
    int Accept(int timeoutMs = 5000) const;

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Reads until `end` has been seen (inclusive) or the peer closes or the limit passes.
std::string ReceiveUntil(int fd, const std::string& end, int timeoutMs = 5000);
void SendAll(int fd, const std::string& bytes);

// A port on 127.0.0.1 where nobody listens (bound once, then released).
int UnusedLoopbackPort();

}  // namespace vx::test
