/*
 * Converts between UTF-8 and Windows-1252 with a hand-written decoder that checks one UTF-8
 * sequence at a time and an encoder. Bytes 0xA0..0xFF map to the code points of the same number,
 * and 0x80..0x9F map through the table. Utf8Length and Utf8Left step with the same decoder, so a
 * malformed sequence counts as one character there too.
 */
#include "Windows1252.h"

#include <array>
#include <cstdint>

namespace vx {
namespace {

// Code points of the bytes 0x80..0x9F; the undefined bytes keep their own
// number (C1 controls).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

// One decoded UTF-8 sequence: the code point (or nothing when malformed)
// and how many bytes it takes. A malformed sequence takes its lead byte and
// the continuation bytes that could still have belonged to it.
struct Decoded {
    bool valid;
    char32_t cp;
    std::size_t length;
};

// Example: E2 82 AC gives cp 0x2, then 0x82, then 0x20AC, with length 3.
Decoded DecodeAt(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80)
        return {true, lead, 1};
    std::size_t need;
    char32_t cp;
    char32_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0, C1 and F5..FF, and continuation bytes in lead position, fall to the invalid branch with
    // length 1.
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0Fu;
        if (lead == 0xE0)
            lo = 0xA0;  // overlong
        if (lead == 0xED)
            hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07u;
        if (lead == 0xF0)
            lo = 0x90;  // overlong
        if (lead == 0xF4)
            hi = 0x8F;  // beyond U+10FFFF
    } else {
        return {false, 0, 1};
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        // Input ends inside the sequence: the length covers the lead and the continuation bytes
        // seen so far.
        if (i + k >= s.size())
            return {false, 0, k};
        const uint8_t b = byte(i + k);
        const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        // The offending byte is left out of the length, so it is decoded again as a new lead: E2
        // 41 gives '?' then 'A'.
        if (!ok)
            return {false, 0, k};
        cp = (cp << 6) | (b & 0x3Fu);
    }
    return {true, cp, need + 1};
}

void AppendUtf8(std::string& out, char32_t cp) {
    const auto put = [&](uint32_t v) { out.push_back(static_cast<char>(static_cast<uint8_t>(v))); };
    const auto u = static_cast<uint32_t>(cp);
    if (u < 0x80) {
        put(u);
    } else if (u < 0x800) {
        put(0xC0 | (u >> 6));
        put(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        put(0xE0 | (u >> 12));
        put(0x80 | ((u >> 6) & 0x3F));
        put(0x80 | (u & 0x3F));
    } else {
        put(0xF0 | (u >> 18));
        put(0x80 | ((u >> 12) & 0x3F));
        put(0x80 | ((u >> 6) & 0x3F));
        put(0x80 | (u & 0x3F));
    }
}

// U+20AC is found at table index 0 and gives byte 0x80. A code point from 0x80 to 0x9F that is
// absent from the table, such as U+0080, gives '?'.
char ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(static_cast<uint8_t>(cp));
    for (std::size_t k = 0; k < kHighControls.size(); ++k)
        if (kHighControls[k] == cp)
            return static_cast<char>(static_cast<uint8_t>(0x80 + k));
    return '?';
}

}  // namespace

std::string ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded d = DecodeAt(utf8, i);
        out.push_back(d.valid ? ByteOf(d.cp) : '?');
        i += d.length;
    }
    return out;
}

std::string FromWindows1252(std::string_view bytes) {
    std::string out;
    // Reserves room for some bytes growing to two or three UTF-8 bytes.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80)
            out.push_back(c);
        else if (b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    // Each step counts one character, valid or not.
    for (std::size_t i = 0; i < utf8.size(); ++n)
        i += DecodeAt(utf8, i).length;
    return n;
}

std::string Utf8Left(std::string_view utf8, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < utf8.size(); ++n)
        i += DecodeAt(utf8, i).length;
    // The cut always falls on a sequence boundary, so no character is split.
    return std::string(utf8.substr(0, i));
}

}  // namespace vx
