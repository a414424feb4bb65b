// A network converter: a TCP port in front of the instrument's serial line.
// A connection that starts with "GET " is an HTTP request; "dump.htm" is
// answered with the instrument's memory dump as an HTML page of text lines.
// Any other connection is a raw byte stream to and from the serial line.
#pragma once

#include <string>
#include <string_view>

#include "sim/InstrumentSim.h"
#include "sim/LinePeer.h"

namespace vx::sim {

class NetConverterSim final : public LinePeer {
  public:
    enum class Mode { Deciding, Raw, Http };

    // `serial`: what the converter's serial port is wired to (an instrument or
    // an LX560 in front of one); `instrument`: whose memory dump.htm shows
    // (nullptr: none connected).
    NetConverterSim(LinePeer& serial, const InstrumentSim* instrument);

    // A new TCP connection: the kind of the connection is decided again.
    void Connect(double now);

    void Receive(std::string_view bytes, double now) override;
    void Advance(double now) override;
    std::string TakeOutput(double now) override;
    double NextEventTime() const override;

    Mode CurrentMode() const { return mode_; }
    // The HTTP reply has gone out: the converter closes the connection.
    bool ShouldClose() const { return mode_ == Mode::Http && replied_ && reply_.empty(); }

    // The reply to one HTTP request (status line, headers, body).
    std::string HttpReply(std::string_view request) const;

  private:
    void Decide(double now);
    void GoRaw(double now);

    LinePeer* serial_;
    const InstrumentSim* instrument_;
    Mode mode_ = Mode::Deciding;
    double decideBy_ = 0.3;
    std::string pending_;  // input while deciding
    std::string held_;     // serial output while deciding
    std::string request_;
    std::string reply_;
    bool replied_ = false;
    double now_ = 0;
};

}  // namespace vx::sim
