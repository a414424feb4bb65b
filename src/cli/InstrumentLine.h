// The instrument on a serial device, for the commands that talk to it
// directly: the port opened at the instrument's line settings and the
// dialogue's receive pump running until the end.
#pragma once

#include <string>

#include "cli/ConsoleUi.h"
#include "link/Dialogue.h"
#include "link/PosixFactory.h"
#include "link/InstrumentPort.h"

namespace vx::cli {

inline constexpr int kInstrumentLinePort = 97;

struct InstrumentLine {
    InstrumentLine(const std::string& device, bool verbose) : trace(verbose, clock) {
        factory.Ports().Bind(kInstrumentLinePort, device);
        CommProperties p = InstCommDefaults();
        p.Port = kInstrumentLinePort;
        comm.SetProperties(p);
        comm.SetTrace(&trace);
        opened = comm.Open();
        if (opened)
            dialogue.StartPump();
    }
    ~InstrumentLine() {
        if (opened) {
            dialogue.StopPump();
            comm.Close();
        }
    }
    SystemClock clock;
    ConsoleTrace trace;
    PosixTransportFactory factory;
    RealWaiter waiter;
    InstrumentPort comm{factory, waiter, clock};
    InstrumentDialogue dialogue{comm, waiter, clock, &trace};
    bool opened = false;
};

}  // namespace vx::cli
