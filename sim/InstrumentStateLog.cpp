// The instrument's state as it tells an onlooker (a test, the state log of
// vx800sim instrument).
#include "InstrumentSim.h"

namespace vx::sim {

const char* InstrumentSim::StateName(State state) {
    switch (state) {
        case State::Passive:
            return "passive";
        case State::Question:
            return "question";
        case State::IntervalEntry:
            return "interval";
        case State::Countdown:
            return "countdown";
        case State::WaitMenu:
            return "wait-menu";
        case State::PressM:
            return "press-m";
        case State::SensorWait:
            return "sensor-wait";
        case State::Menu:
            return "menu";
        case State::Dump:
            return "dump";
        case State::Logging:
            return "logging";
        case State::CoefChoice:
            return "coefficient-menu";
        case State::CoefList:
            return "coefficients";
        case State::CoefValue:
            return "coefficient-value";
        case State::SaveQuestion:
            return "save-question";
    }
    // Reached only for a value that matches none of the enumerators, such as one cast from an
    // out-of-range integer.
    return "unknown";
}

// Reports transitions only. reported_ starts empty, so the first call always counts as a change.
// reported_ is updated even when no OnState callback is set, so a callback attached later first
// hears of the next change, not of the current state.
void InstrumentSim::NoteState(double now) {
    if (reported_ == state_)
        return;
    reported_ = state_;
    if (OnState)
        OnState(StateName(state_), now);
}

}  // namespace vx::sim
