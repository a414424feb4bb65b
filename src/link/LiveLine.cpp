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

// Where the line begins once up to 4 leading characters are removed so that
// it begins with N or P; npos when it never does.
std::size_t StartOfNOrP(std::string_view line) {
    for (std::size_t k = 0; k <= 4 && k < line.size(); ++k)
        if (line[k] == 'N' || line[k] == 'P')
            return k;
    return std::string_view::npos;
}

}  // namespace

LiveLineResult ParseLiveLine(std::string_view line, LiveValues& v) {
    LiveLineResult r;
    // The values are read from the text after the removed characters: in
    // "  > P  50.000" the 50 is the pressure, not a number after ">".
    std::size_t pos = StartOfNOrP(line);
    if (pos == std::string_view::npos)
        return r;
    r.Used = true;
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
        if (value && (code == 'C' || code == 'S' || code == 'T' || code == 'P' || code == 'c'))
            r.GotValue = true;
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
    // A line that gave no value of its own ("Press <M> for menu", a bare
    // measurement number) would only repeat the last line's values.
    if (!r.Used || r.Suppressed || !r.GotValue)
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
