/*
 * Turns one measurement into one sentence. SonarSentence first settles the sound velocity with
 * SentenceSoundVelocity and makes copies of it and of the depth with 0 in place of a missing
 * value. It then picks a builder in the anonymous namespace by the format index. The Simrad,
 * miniSVS 2, Kongsberg and Digiquartz sentences are only a line end when their value is missing.
 * The other formats write 0 instead. The NMEA-style sentences end with NmeaChecksumText over the
 * text built so far.
 */
#include "text/SonarSentences.h"

#include <cmath>
#include <cstdint>

#include "data/ChannelCatalogue.h"
#include "text/FixedText.h"
#include "equations/Equations.h"
#include "equations/Pss78.h"

namespace vx {

namespace {

constexpr const char* kCrLf = "\r\n";

// Any value Present rejects becomes 0, so the fixed-column formats still get a number.
double OrZero(double v) {
    return Present(v) ? v : 0.0;
}

// Low 16 bits, high byte first. The unsigned cast makes a negative value wrap: 12000 (0x2EE0)
// gives the bytes 0x2E, 0xE0.
void AppendWord(std::string& out, long long value) {
    const auto w = static_cast<std::uint16_t>(static_cast<unsigned long long>(value) & 0xFFFFu);
    out += static_cast<char>(w >> 8);
    out += static_cast<char>(w & 0xFF);
}

// Atlas Krupp: DLE STX, AA 55, sound velocity x 8, depth, check word, DLE ETX.
std::string AtlasKrupp(double c, double depth) {
    // Sound velocity is sent in eighths, rounded: 1500.3 gives 12002. Both words are masked first,
    // so the check word is built from the same 16 bits that are sent.
    const long long w1 = std::llround(c * 8.0) & 0xFFFF;
    const long long w2 = std::llround(depth) & 0xFFFF;
    std::string out = "\x10\x02\xAA\x55";
    AppendWord(out, w1);
    AppendWord(out, w2);
    AppendWord(out, w1 ^ 0x45A8 ^ w2);
    out += "\x10\x03";
    return out;
}

// Conductivity and salinity for the formats that carry both: the missing
// one of the two from the other (depth as pressure), else both 0.
void CompleteSalCond(const SonarValues& v, double depth, double& C, double& S) {
    C = v.Conductivity;
    S = v.Salinity;
    // The missing one can only be derived when temperature is known. With neither value, or with
    // no temperature, OrZero below turns what is missing into 0.
    if (Present(S) || Present(C)) {
        if (Present(v.Temperature)) {
            if (!Present(C))
                C = ConductivityFromSalinity(S, v.Temperature, depth);
            if (!Present(S))
                S = SalinityFromConductivity(C, v.Temperature, depth);
        }
    }
    C = OrZero(C);
    S = OrZero(S);
}

// Fixed columns: temperature with 4 decimals in 8, conductivity divided by 10 with 5 in 8, depth
// with 3 in depthWidth (8 for the short form, 9 for the long), salinity with 4 in 9, sound
// velocity with 3 in 9.
std::string Reson(const SonarValues& v, double c, double depth, int depthWidth) {
    double C, S;
    CompleteSalCond(v, depth, C, S);
    return FixedText(OrZero(v.Temperature), 4, 8) + "," + FixedText(C / 10.0, 5, 8) + "," +
           FixedText(depth, 3, depthWidth) + "," + FixedText(S, 4, 9) + "," + FixedText(c, 3, 9) +
           kCrLf;
}

std::string TryxNmea(const SonarValues& v, double c, double depth, TDateTime now) {
    double C, S;
    CompleteSalCond(v, depth, C, S);
    std::string s = "$PTRYX," + FixedText(C, 5) + "," + FixedText(S, 4) + "," +
                    FixedText(OrZero(v.Temperature), 4) + "," + FixedText(depth, 3) + "," +
                    FixedText(c, 3) + "," + FormatDateTime(now, "yyyy/mm/dd,hh:nn:ss");
    // The checksum covers everything after "$" up to the time fields, and CR LF follows the
    // checksum.
    return s + NmeaChecksumText(s) + kCrLf;
}

// Takes the raw velocity, so a missing one gives a bare line end and not zeros.
std::string MiniSvs2(double c) {
    if (!Present(c))
        return kCrLf;
    // The blanks of the 7-wide field become zeros: 98.25 gives " 98.250", then "098.250".
    std::string field = FixedText(c, 3, 7);
    for (char& ch : field)
        if (ch == ' ')
            ch = '0';
    return " " + field + " m/sec" + kCrLf;
}

// The channel letters of an instrument line as the instrument's type name.
std::string TypeNameOfLine(std::string_view line) {
    return ConfigText(ParseChannelCode(line, "P"), 0, false);
}

// A single-entry Kongsberg datagram. It is an S01 (depth, sound velocity,
// temperature, salinity; the receiver derives absorption from these and
// the latitude) only when all of that is known; otherwise an S00, which
// takes depth and sound velocity alone.
std::string KongsbergS01(const SonarValues& v, double c, const SonarContext& ctx) {
    if (!Present(c) || !Present(v.Depth))
        return kCrLf;
    // S01 also needs temperature, salinity and a position. Missing temperature or salinity fields
    // are left empty in an S00.
    const bool full = Present(v.Temperature) && Present(v.Salinity) && ctx.Position.has_value();
    std::string s = full ? "$SDS01,00000,0001," : "$SDS00,00000,0001,";
    s += FormatDateTime(ctx.UtcNow, "hhnnss,dd,mm,yyyy,");
    s += KongsbergEntry(v.Depth, c, v.Temperature, v.Salinity);
    s += KongsbergPosition(ctx.Position);
    // A line from the instrument adds its type name after "TRYX-".
    s += v.Text.empty() ? std::string(",,TRYX") : ",,TRYX-" + TypeNameOfLine(v.Text);
    // A backslash comes after the checksum and before CR LF.
    return s + NmeaChecksumText(s) + "\\" + kCrLf;
}

// Digiquartz: "*", destination and source id, the pressure in psi (1 dbar =
// 1.450377 psi; depth stands for the pressure) with 4 decimals, "0"-padded
// to 8 characters after any sign.
std::string Digiquartz(double depth, const SonarContext& ctx) {
    if (!Present(depth))
        return kCrLf;
    // Each id is written as two digits. A negative id gives "00", and only the last two digits of
    // a larger id remain (123 gives "23").
    const auto two = [](int id) {
        const int n = id < 0 ? 0 : id % 100;
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    std::string value = FixedText(std::fabs(depth * 1.450377), 4);
    // The minus is written in front of the zero padding, and a value that rounds to all zeros gets
    // none. With depth -10, 14.50377 psi becomes "14.5038", which fits the 7 places, so with
    // DestId 0 and SourceId 1 the sentence is "*0001-14.5038".
    const bool negative = value.find_first_not_of("0.") != std::string::npos && depth < 0;
    const std::size_t width = negative ? 7 : 8;
    if (value.size() < width)
        value.insert(0, width - value.size(), '0');
    return "*" + two(ctx.DestId) + two(ctx.SourceId) + (negative ? "-" : "") + value + kCrLf;
}

std::string ZeroPadded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::string MiniSvs3(double depth, double c) {
    const double d = std::max(depth, 0.0) + 1e-6;
    // The depth loses decimals until it fits 6 characters: 123.4567 gives "123.457", which is too
    // long, then "123.46". It is then zero-padded to 6 and cut to 6 ("5" becomes "05.000").
    std::string depthField = FixedText(d, 3);
    for (int decimals = 2; decimals >= 1 && depthField.size() > 6; --decimals)
        depthField = FixedText(d, decimals);
    depthField = ZeroPadded(depthField, 6).substr(0, 6);
    // Sound velocity in thousandths, zero-padded to 7 digits: 1500.123 gives "1500123". A missing
    // -999 is clamped to 0 and gives "0000000".
    const std::string cField = ZeroPadded(FixedText(std::max(c, 0.0) * 1000.0 + 1e-6, 0), 7);
    return " " + depthField + " " + cField + kCrLf;
}

}  // namespace

double SentenceSoundVelocity(const SonarValues& v) {
    if (Present(v.SoundVel))
        return v.SoundVel;
    if (Present(v.Salinity) && Present(v.Temperature) && Present(v.Depth))
        return SoundVelocity(v.Salinity, v.Temperature, v.Depth);
    // Gives back the missing marker itself, so callers can still test it with Present.
    return v.SoundVel;
}

std::string SonarSentence(int format, const SonarValues& v, const SonarContext& ctx) {
    // c stays raw for the builders that check for a missing value. cz and depthz are for the
    // formats that always write a number.
    const double c = SentenceSoundVelocity(v);
    const double cz = OrZero(c);
    const double depthz = OrZero(v.Depth);
    switch (format) {
        case sonar::AtlasKrupp:
            return AtlasKrupp(cz, depthz);
        case sonar::Reson8125s:
            return Reson(v, cz, depthz, 8);
        case sonar::Reson8125l:
            return Reson(v, cz, depthz, 9);
        case sonar::SimradMultibeam:
            return Present(v.Depth) ? "*0000" + FixedText(v.Depth, ctx.DepthDecimals) + kCrLf
                                    : std::string(kCrLf);
        case sonar::TryxNmea:
            return TryxNmea(v, cz, depthz, ctx.LocalNow);
        case sonar::TryxEcho:
            return std::string(v.Text) + kCrLf;
        case sonar::MiniSvs2:
            return MiniSvs2(c);
        case sonar::KongsbergS01:
            return KongsbergS01(v, c, ctx);
        case sonar::Digiquartz:
            return Digiquartz(v.Depth, ctx);
        case sonar::MiniSvs3:
            return MiniSvs3(depthz, c);
        // An unknown index gives an empty string and no line end.
        default:
            return {};
    }
}

std::string KongsbergEntry(double depth, double soundVel, double temperature, double salinity) {
    std::string s;
    // 40 characters covers a typical entry, so the appends below need not grow the string.
    s.reserve(40);
    AppendFixedText(s, depth, 2);
    s += ',';
    AppendFixedText(s, soundVel, 2);
    s += ',';
    // A missing temperature or salinity leaves its field empty. The last comma closes the empty
    // absorption field.
    if (Present(temperature))
        AppendFixedText(s, temperature, 2);
    s += ',';
    if (Present(salinity))
        AppendFixedText(s, salinity, 2);
    s += ",\r\n";
    return s;
}

std::string KongsbergPosition(const std::optional<GeoPosition>& p) {
    if (!p)
        return ",,,,";
    // The hemisphere letter gives the sign, because DegreesMinutesText drops it: 5.32217 gives
    // "00519.33,E,".
    return DegreesMinutesText(p->Lat, 2, 2) + (p->Lat >= 0 ? ",N," : ",S,") +
           DegreesMinutesText(p->Lon, 3, 2) + (p->Lon >= 0 ? ",E," : ",W,");
}

std::string NmeaChecksumText(std::string_view s) {
    unsigned x = 0;
    // Starts after a leading "$" if there is one. An empty text gives "*00".
    for (std::size_t i = s.empty() || s[0] != '$' ? 0 : 1; i < s.size(); ++i)
        x ^= static_cast<unsigned char>(s[i]);
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string{'*', kHex[(x >> 4) & 0xF], kHex[x & 0xF]};
}

}  // namespace vx
