/*
 * Builds a session whose optional-channel store is bound to its own Store; its interfaces are
 * owned defaults, or caller objects that must outlive it.
 */
#include "Session.h"

namespace vx {

// Owned members are declared before the raw pointers, so they are built first and get() returns
// the new objects.
Session::Session()
    : Optional(&Store),
      ownedPrompter_(std::make_unique<SilentPrompter>()),
      ownedTrace_(std::make_unique<NullTrace>()),
      ownedClock_(std::make_unique<SystemClock>()),
      ownedProgress_(std::make_unique<NullProgress>()),
      prompter_(ownedPrompter_.get()),
      trace_(ownedTrace_.get()),
      clock_(ownedClock_.get()),
      progress_(ownedProgress_.get()) {}

Session::Session(Prompter& prompter, Trace& trace, const Clock& clock)
    : Optional(&Store),
      ownedProgress_(std::make_unique<NullProgress>()),
      prompter_(&prompter),
      trace_(&trace),
      clock_(&clock),
      progress_(ownedProgress_.get()) {}

}  // namespace vx
