// GPS input: bytes from a serial line or a UDP datagram, so anything at
// all. The bytes go through the stream splitter in chunks whose sizes the
// first byte chooses, through the datagram splitter, and every sentence
// found through the parser of each sentence type. Nothing may crash; the
// stream's buffer stays bounded; a position stays on the globe.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/NmeaPosition.h"

namespace {

void Check(const std::string& sentence) {
    for (const vx::GpsSentence kind :
         {vx::GpsSentence::Gga, vx::GpsSentence::Rmc, vx::GpsSentence::Gll}) {
        const std::optional<vx::GpsFix> f = vx::ParseGpsSentence(sentence, kind);
        if (!f)
            continue;
        if (!(f->Lat() >= -90 && f->Lat() <= 90 && f->Lon() >= -180 && f->Lon() <= 180))
            std::abort();
        if (!(f->LatMin >= 0 && f->LatMin < 60 && f->LonMin >= 0 && f->LonMin < 60))
            std::abort();
        if (vx::GpsFixText(*f).size() > 40)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const vx::GpsSentence kind :
         {vx::GpsSentence::Gga, vx::GpsSentence::Rmc, vx::GpsSentence::Gll}) {
        vx::GpsStream stream(kind);
        for (std::size_t at = 0; at < text.size(); at += chunk) {
            for (const std::string& s : stream.Feed(text.substr(at, chunk)))
                Check(s);
            if (stream.Buffer().size() > vx::GpsStream::kMaxBuffer + chunk)
                std::abort();
        }
        for (const std::string& s : vx::GpsDatagramSentences(text, kind))
            Check(s);
    }
    Check(std::string(text));
    return 0;
}
