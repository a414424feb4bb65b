// GPS positions from NMEA 0183 sentences (GGA, GLL, RMC) of any talker
// (GP, GN, GL, ...), received as a byte stream on a serial line or as UDP
// datagrams. Pure: text in, positions out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

enum class GpsSentence { Gga, Rmc, Gll };

// The sentence a stored choice names ("GPGGA", "GPRMC", "PGGLL"; also the
// bare "GGA", "RMC", "GLL"); nothing for anything else.
std::optional<GpsSentence> GpsSentenceOf(std::string_view name);
// "GGA", "RMC" or "GLL".
std::string_view GpsSentenceType(GpsSentence kind);

// A position as the GPS panel shows it: whole degrees, minutes with 4
// decimals (rounded; 60 carries into the degrees) and the hemisphere.
struct GpsFix {
    int LatDeg = 0;
    double LatMin = 0;
    char NS = 'N';
    int LonDeg = 0;
    double LonMin = 0;
    char EW = 'E';
    // Decimal degrees, south and west negative.
    double Lat() const;
    double Lon() const;
    bool operator==(const GpsFix&) const = default;
};

// The position of one sentence ("$GPGGA,..." without its line end) of the
// given type from any talker. Nothing when the type differs, a checksum is
// given and wrong, the fix is not valid (GGA quality missing or 0, GLL or
// RMC status not A), or a coordinate is missing or out of range.
std::optional<GpsFix> ParseGpsSentence(std::string_view line, GpsSentence kind);

// "$", a two-letter talker and the type at `pos` of `text`.
bool SentenceAt(std::string_view text, std::size_t pos, GpsSentence kind);

// The sentences in a serial byte stream, split as they arrive.
class GpsStream {
  public:
    static constexpr std::size_t kMaxBuffer = 150;

    explicit GpsStream(GpsSentence kind = GpsSentence::Gga) : kind_(kind) {}
    void SetKind(GpsSentence kind) {
        kind_ = kind;
        buffer_.clear();
    }
    GpsSentence Kind() const { return kind_; }
    // Appends what arrived (the buffer is emptied first when it holds more
    // than 150 characters) and takes out every complete sentence of the
    // type: from its "$" to the CR (or LF) that ends it. Text ahead of a
    // sentence is dropped; without one only a tail that may begin one is kept.
    std::vector<std::string> Feed(std::string_view text);
    void Clear() { buffer_.clear(); }
    const std::string& Buffer() const { return buffer_; }

  private:
    GpsSentence kind_;
    std::string buffer_;
};

// The sentences of the type in one datagram (at most 1000 bytes of it):
// every CR or LF a line end, and each line that begins, after leading
// blanks, with the sentence.
std::vector<std::string> GpsDatagramSentences(std::string_view datagram, GpsSentence kind);

// "59 12.3456 N 10 43.2100 E": the panel's fields in a line.
std::string GpsFixText(const GpsFix& fix);

}  // namespace vx
