// Runs a simulated device in real time: on a pseudo-terminal, or on a TCP
// port of 127.0.0.1 behind a network converter. POSIX only; the simulator
// itself knows nothing of ports or clocks.
#pragma once

#include <csignal>

#include "sim/InstrumentSim.h"
#include "sim/LinePeer.h"
#include "sim/OnlyAtPeer.h"

namespace vx::sim {

// Both print the address to connect to on stdout ("vx800sim: pty /dev/pts/3",
// "vx800sim: tcp 127.0.0.1:4001") and run until `stop` becomes non-zero.
// They return the process exit code.
// `gate`, when given, is told how the program on the other end has set the
// line, before every exchange; it is `peer` itself or sits in front of it.
int ServeOnPty(LinePeer& peer, const volatile std::sig_atomic_t& stop, OnlyAtPeer* gate = nullptr);
// Port 0 takes any free port. `instrument` is what dump.htm shows.
int ServeOnTcp(LinePeer& serial, const InstrumentSim* instrument, int port,
               const volatile std::sig_atomic_t& stop);

}  // namespace vx::sim
