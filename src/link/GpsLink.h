// GPS input: NMEA sentences from the auxiliary serial port (while the GPS
// panel is shown) and from a UDP port, turned into positions. Polled from
// the receive pump.
#pragma once

#include <functional>
#include <string>

#include "link/NmeaPosition.h"
#include "link/InstrumentPort.h"
#include "link/UdpReceiver.h"

namespace vx {

class GpsLink {
  public:
    // A serial read continues while at least this many bytes wait.
    static constexpr std::uint32_t kReadAgainBytes = 50;
    // At most this many datagrams are taken per poll.
    static constexpr int kDatagramsPerPoll = 100;

    explicit GpsLink(InstrumentPort* aux) : aux_(aux) {}

    // The sentence taken ("GPGGA", "GPRMC", "PGGLL"); others give GGA.
    void SetSentence(std::string_view name);
    GpsSentence Sentence() const { return stream_.Kind(); }
    // Whether the auxiliary port is read (the GPS panel is shown).
    bool ReadAux = false;
    // Listens for datagrams on `port`; false (see UdpError) when it cannot.
    bool StartUdp(int port);
    void StopUdp() { udp_.Close(); }
    bool UdpOn() const { return udp_.IsOpen(); }
    int UdpPort() const { return udp_.Port(); }
    const std::string& UdpError() const { return udp_.Error(); }
    // Forgets a partly received sentence.
    void ClearBuffer() { stream_.Clear(); }

    // Each accepted position.
    std::function<void(const GpsFix&)> OnFix;

    // One tick: what the auxiliary port and the UDP port have received.
    void Poll();
    // A stream's bytes and a datagram, as Poll hands them on.
    void FeedStream(std::string_view text);
    void FeedDatagram(std::string_view datagram);

  private:
    void Line(const std::string& sentence);

    InstrumentPort* aux_;
    GpsStream stream_;
    UdpReceiver udp_;
};

}  // namespace vx
