#include "Session.h"

namespace vx {

Session::Session()
    : ownedPrompter_(std::make_unique<SilentPrompter>()),
      ownedTrace_(std::make_unique<NullTrace>()),
      ownedClock_(std::make_unique<SystemClock>()),
      prompter_(ownedPrompter_.get()),
      trace_(ownedTrace_.get()),
      clock_(ownedClock_.get()) {}

Session::Session(Prompter& prompter, Trace& trace, const Clock& clock)
    : prompter_(&prompter), trace_(&trace), clock_(&clock) {}

}  // namespace vx
