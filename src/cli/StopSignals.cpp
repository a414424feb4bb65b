/*
 * Sets a flag on SIGINT or SIGTERM for as long as a StopSignals lives, and restores the earlier
 * handlers when it goes away.
 */
#include "cli/StopSignals.h"

namespace vx::cli {
namespace {

volatile std::sig_atomic_t gStop = 0;

extern "C" void OnStopSignal(int) {
    // The handler only stores a sig_atomic_t, one of the few things a handler may do.
    gStop = 1;
}

}  // namespace

StopSignals::StopSignals() {
    gStop = 0;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
}

bool StopSignals::Requested() {
    return gStop != 0;
}

}  // namespace vx::cli
