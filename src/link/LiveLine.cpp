#include "link/LiveLine.h"

#include <charconv>
#include <cmath>

#include "equations/Equations.h"
#include "equations/Pss78.h"

namespace vx {

namespace {

bool NumberChar(char c) {
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

// The value of a number field, or nothing when it does not read or is the
// error mark "023".
std::optional<double> FieldValue(std::string_view text) {
    if (text == "023")
        return std::nullopt;
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty() || text[0] == '+')
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool BeginsWithNOrP(std::string_view line) {
    for (std::size_t k = 0; k <= 4 && k < line.size(); ++k)
        if (line[k] == 'N' || line[k] == 'P')
            return true;
    return false;
}

}  // namespace

LiveLineResult ParseLiveLine(std::string_view line, LiveValues& v) {
    LiveLineResult r;
    if (!BeginsWithNOrP(line))
        return r;
    r.Used = true;
    std::size_t pos = line.find_first_not_of(' ');
    while (pos < line.size()) {
        const char code = line[pos++];
        while (pos < line.size() && !NumberChar(line[pos]))
            ++pos;
        if (pos >= line.size())
            break;
        const std::size_t start = pos;
        while (pos < line.size() && pos - start < kMaxLiveNumber && NumberChar(line[pos]))
            ++pos;
        const std::optional<double> value = FieldValue(line.substr(start, pos - start));
        const double got = value.value_or(-999.0);
        switch (code) {
            case 'C':
                v.C = got;
                break;
            case 'S':
                v.S = got;
                r.GotS = true;
                break;
            case 'T':
                v.T = got;
                break;
            case 'P':
                if (value)
                    v.P = got;
                else
                    r.Suppressed = true;
                break;
            case 'c':
                if (value) {
                    v.c = got;
                    r.GotSoundVel = true;
                } else {
                    r.Suppressed = true;
                }
                break;
            default:
                break;  // the measurement number and channels the sonars do not take
        }
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
    }
    return r;
}

std::optional<SonarValues> LiveMeasurement(std::string_view line, LiveValues& v,
                                           const DepthOf& depthOf) {
    const LiveLineResult r = ParseLiveLine(line, v);
    if (!r.Used || r.Suppressed)
        return std::nullopt;
    if (!r.GotS && Present(v.T) && Present(v.C) && Present(v.P))
        v.S = SalinityFromConductivity(v.C, v.T, v.P);
    if (!r.GotSoundVel && Present(v.T) && Present(v.S) && Present(v.P))
        v.c = SoundVelocity(v.S, v.T, v.P);
    SonarValues m;
    m.Text = line;
    m.SoundVel = v.c;
    m.Depth = Present(v.P) && depthOf ? depthOf(v.S, v.T, v.P) : -999.0;
    m.Temperature = v.T;
    m.Conductivity = v.C;
    m.Salinity = v.S;
    return m;
}

}  // namespace vx
