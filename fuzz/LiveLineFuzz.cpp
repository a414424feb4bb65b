// Instrument lines as the live sonar relay reads them: text from a serial
// line, so anything at all. Every line goes through the line reader (the
// values kept from line to line) and each sentence format. Nothing may
// crash or read out of range; a line that is not read leaves the values
// alone; the fixed-size sentences keep their sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "text/SonarSentences.h"
#include "link/LiveLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vx::LiveValues values;
    vx::SonarContext ctx;
    ctx.LocalNow = 46156.5;
    ctx.UtcNow = 46156.25;
    ctx.Position = vx::GeoPosition{size % 2 ? -59.99999 : 60.5, size % 3 ? 179.99999 : -5.25};
    const vx::DepthOf depth = [](double, double, double P) { return P; };
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i != text.size() && text[i] != '\n' && text[i] != '\r')
            continue;
        const std::string_view line = text.substr(from, i - from);
        from = i + 1;
        const vx::LiveValues before = values;
        vx::LiveValues probe = values;
        const vx::LiveLineResult r = vx::ParseLiveLine(line, probe);
        // (Computed values may be NaN, which equals nothing: the bits are compared.)
        if (!r.Used && std::memcmp(&probe, &before, sizeof probe) != 0)
            std::abort();
        const std::optional<vx::SonarValues> m = vx::LiveMeasurement(line, values, depth);
        if (m.has_value() != (r.Used && !r.Suppressed && r.GotValue))
            std::abort();
        if (!m)
            continue;
        for (int format = 0; format < vx::kSonarFormatCount; ++format) {
            const std::string s = vx::SonarSentence(format, *m, ctx);
            if (format == vx::sonar::AtlasKrupp && s.size() != 12)
                std::abort();
            if (format != vx::sonar::AtlasKrupp &&
                (s.size() < 2 || s.compare(s.size() - 2, 2, "\r\n") != 0))
                std::abort();
            if (format == vx::sonar::MiniSvs3 && s.size() < 17)
                std::abort();
        }
    }
    return 0;
}
