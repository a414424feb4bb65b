/*
 * Turns received GPS bytes into positions. Poll first drains the auxiliary serial port into the
 * sentence stream, but only when ReadAux is set and the port is open. It then takes waiting UDP
 * datagrams. Both paths end in Line, which parses each sentence with the stream's current kind and
 * passes every parsed fix to OnFix, if set.
 */
#include "link/GpsLink.h"

namespace vx {

void GpsLink::SetSentence(std::string_view name) {
    // An unrecognised name selects GGA.
    stream_.SetKind(GpsSentenceOf(name).value_or(GpsSentence::Gga));
}

bool GpsLink::StartUdp(int port) {
    return udp_.Open(port);
}

void GpsLink::Line(const std::string& sentence) {
    if (const std::optional<GpsFix> fix = ParseGpsSentence(sentence, stream_.Kind()))
        if (OnFix)
            OnFix(*fix);
}

void GpsLink::FeedStream(std::string_view text) {
    for (const std::string& s : stream_.Feed(text))
        Line(s);
}

void GpsLink::FeedDatagram(std::string_view datagram) {
    for (const std::string& s : GpsDatagramSentences(datagram, stream_.Kind()))
        Line(s);
}

void GpsLink::Poll() {
    if (ReadAux && aux_ && aux_->Port() != 0 && aux_->IsOpen()) {
        // Reads repeat while the low 16 bits of the waiting count reach kReadAgainBytes.
        do {
            if (aux_->InCount() == 0)
                break;
            std::string text;
            if (!aux_->Read(text))
                break;
            FeedStream(text);
        } while ((aux_->InCount() & 0xFFFF) >= kReadAgainBytes);
    }
    // At most kDatagramsPerPoll datagrams per tick; the rest wait for the next Poll.
    for (int n = 0; n < kDatagramsPerPoll; ++n) {
        const std::optional<std::string> d = udp_.Receive();
        if (!d)
            break;
        FeedDatagram(*d);
    }
}

}  // namespace vx
