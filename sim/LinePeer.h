// Anything that sits at the far end of an instrument line: an instrument, a
// converter in front of one, a network converter. Time is passed in (seconds
// on any clock that only moves forward); a peer never reads a clock itself.
#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace vx::sim {

inline constexpr double kNever = std::numeric_limits<double>::infinity();

class LinePeer {
  public:
    virtual ~LinePeer() = default;
    // Bytes the host wrote, arriving at `now`.
    virtual void Receive(std::string_view bytes, double now) = 0;
    // Lets the peer's timers and its output run up to `now`.
    virtual void Advance(double now) = 0;
    // Everything that has completely gone out on the line up to `now`.
    virtual std::string TakeOutput(double now) = 0;
    // When the peer next has something to do (a character completes, a timer
    // fires); kNever when it waits for input only. A driver may sleep until then.
    virtual double NextEventTime() const = 0;
    // A call to the peer came up again after the line had dropped.
    virtual void CallResumed(double /*now*/) {}
};

}  // namespace vx::sim
