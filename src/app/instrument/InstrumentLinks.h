// The parts of the application the instrument windows work with. The
// windows take these rather than the whole application context, so that
// tests can put an in-memory line and virtual time behind them.
#pragma once

#include "data/AppSettings.h"
#include "data/Session.h"
#include "link/Dialogue.h"
#include "link/InstrumentPort.h"
#include "link/Waiter.h"

namespace vx {

class AppContext;

struct InstrumentLinks {
    Session& S;
    InstrumentDialogue& Dialogue;
    InstrumentPort& InstComm;
    Waiter& Wait;
    // Read at the start of each download (measurement folder, GPS switches).
    const AppSettings& Values;
};

InstrumentLinks LinksOf(AppContext& app);

}  // namespace vx
