/*
 * Turns a UTF-8 alert text into SMS-SUBMIT PDUs written as hex. GsmSeptets maps each character to
 * septets through the substitution, extension and alphabet tables, and PackSeptets packs them.
 * EncodeSms adds the address from SmsAddress. When the text exceeds one message, it cuts the text
 * into parts, each with a header shifted into place by padding.
 */
#include "alerts/SmsPdu.h"

#include <array>

namespace vx {
namespace {

// The default alphabet by septet value, as UTF-8 (index 27 is the escape).
constexpr std::array<const char*, 128> kAlphabet = {
    "@", "£", "$",  "¥", "è", "é", "ù", "ì", "ò", "Ç", "\n", "Ø", "ø", "\r", "Å", "å",
    "Δ", "_", "Φ",  "Γ", "Λ", "Ω", "Π", "Ψ", "Σ", "Θ", "Ξ",  "",  "Æ", "æ",  "ß", "É",
    " ", "!", "\"", "#", "¤", "%", "&", "'", "(", ")", "*",  "+", ",", "-",  ".", "/",
    "0", "1", "2",  "3", "4", "5", "6", "7", "8", "9", ":",  ";", "<", "=",  ">", "?",
    "¡", "A", "B",  "C", "D", "E", "F", "G", "H", "I", "J",  "K", "L", "M",  "N", "O",
    "P", "Q", "R",  "S", "T", "U", "V", "W", "X", "Y", "Z",  "Ä", "Ö", "Ñ",  "Ü", "§",
    "¿", "a", "b",  "c", "d", "e", "f", "g", "h", "i", "j",  "k", "l", "m",  "n", "o",
    "p", "q", "r",  "s", "t", "u", "v", "w", "x", "y", "z",  "ä", "ö", "ñ",  "ü", "à"};

struct Extension {
    const char* text;
    uint8_t code;
};
constexpr Extension kExtensions[] = {{"\f", 0x0A}, {"^", 0x14}, {"{", 0x28}, {"}", 0x29},
                                     {"\\", 0x2F}, {"[", 0x3C}, {"~", 0x3D}, {"]", 0x3E},
                                     {"|", 0x40},  {"€", 0x65}};

struct Substitute {
    const char* text;
    const char* with;
};
constexpr Substitute kSubstitutes[] = {{"°", "deg"}, {"²", "2"}, {"‰", "pm"}, {"µ", "u"}};

// The length of the UTF-8 character that starts with byte `lead`.
std::size_t CharLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;  // a stray continuation byte: one unknown character
}

// The extension table is searched first, so its characters go out as the escape septet followed by
// their code. The alphabet search skips the escape index, whose entry is empty. A character found
// in neither table becomes a blank.
void AppendCharacter(std::string_view c, std::vector<uint8_t>& out) {
    for (const Extension& e : kExtensions)
        if (c == e.text) {
            out.push_back(kGsmEscape);
            out.push_back(e.code);
            return;
        }
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        if (i != kGsmEscape && c == kAlphabet[i]) {
            out.push_back(static_cast<uint8_t>(i));
            return;
        }
    out.push_back(0x20);
}

std::string Hex2(int v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(v >> 4) & 0xF], kDigits[v & 0xF]};
}

}  // namespace

std::vector<uint8_t> GsmSeptets(std::string_view utf8) {
    std::vector<uint8_t> out;
    for (std::size_t at = 0; at < utf8.size();) {
        // A lead byte that promises more bytes than remain is cut at the end of the text.
        const std::size_t n =
            std::min(CharLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        const std::string_view c = utf8.substr(at, n);
        at += n;
        bool substituted = false;
        for (const Substitute& s : kSubstitutes)
            if (c == s.text) {
                // A substitute's letters are appended one by one, each through the alphabet.
                for (const char* p = s.with; *p; ++p)
                    AppendCharacter(std::string_view(p, 1), out);
                substituted = true;
            }
        if (!substituted)
            AppendCharacter(c, out);
    }
    return out;
}

std::string PackSeptets(const std::vector<uint8_t>& septets) {
    std::string out;
    // Each septet's bits are placed above the bits still held, and every full octet leaves lowest
    // first. Example: septets 1 and 2 make 0x101 over 14 bits, giving "01" and then the 6 leftover
    // bits as "01", so "0101".
    unsigned carry = 0;
    int bits = 0;
    for (const uint8_t s : septets) {
        carry |= static_cast<unsigned>(s & 0x7F) << bits;
        bits += 7;
        while (bits >= 8) {
            out += Hex2(static_cast<int>(carry & 0xFF));
            carry >>= 8;
            bits -= 8;
        }
    }
    // A partial last octet is written with its upper bits zero; eight septets fill exactly seven
    // octets and leave none over.
    if (bits > 0)
        out += Hex2(static_cast<int>(carry & 0xFF));
    return out;
}

std::string SmsAddress(std::string_view number) {
    std::string digits;
    bool plusAllowed = true;  // one "+", before the digits
    for (const char c : number) {
        if (c == ' ')
            continue;
        if (c == '+' && plusAllowed) {
            plusAllowed = false;
            continue;
        }
        plusAllowed = false;
        if (c < '0' || c > '9')
            return {};
        digits += c;
    }
    if (digits.empty() || digits.size() > 20)
        return {};
    // Example: "12345" gives "05", "91", then "21", "43", "F5", so "05912143F5".
    std::string out = Hex2(static_cast<int>(digits.size())) + "91";
    if (digits.size() % 2)
        digits += 'F';
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        out += digits[i + 1];
        out += digits[i];
    }
    return out;
}

std::vector<SmsPdu> EncodeSms(std::string_view number, std::string_view utf8Text) {
    const std::string address = SmsAddress(number);
    if (address.empty())
        return {};
    const std::vector<uint8_t> septets = GsmSeptets(utf8Text);
    std::vector<SmsPdu> out;
    // Length is the number of octets in the hex, two digits each.
    auto add = [&](std::string hex) { out.push_back({hex, static_cast<int>(hex.size() / 2)}); };
    // A single message's length field is its septet count.
    if (septets.size() <= static_cast<std::size_t>(kSmsSingleSeptets)) {
        add("0100" + address + "0000" + Hex2(static_cast<int>(septets.size())) +
            PackSeptets(septets));
        return out;
    }
    // The parts, never ending between an escape and its code.
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    for (std::size_t at = 0; at < septets.size();) {
        std::size_t n = std::min<std::size_t>(kSmsPartSeptets, septets.size() - at);
        // Only a part that is not the last can end early. An odd run of escapes at its end means
        // the last escape lacks its code, so the part gives up that septet to the next part.
        if (at + n < septets.size()) {
            std::size_t escapes = 0;  // a run of escape septets at the cut
            while (escapes < n && septets[at + n - 1 - escapes] == kGsmEscape)
                ++escapes;
            if (escapes % 2)
                --n;
        }
        parts.emplace_back(at, n);
        at += n;
    }
    const int count = static_cast<int>(parts.size());
    for (int k = 0; k < count; ++k) {
        const auto [at, n] = parts[static_cast<std::size_t>(k)];
        // Seven zero septets hold the place of the 6-octet header and its
        // fill bit, so that the text starts on a septet boundary after it.
        std::vector<uint8_t> padded(7, 0);
        padded.insert(padded.end(), septets.begin() + static_cast<std::ptrdiff_t>(at),
                      septets.begin() + static_cast<std::ptrdiff_t>(at + n));
        // Seven septets are 49 bits, that is six octets and one bit, so dropping the first twelve
        // hex digits leaves the text beginning after the fill bit.
        const std::string packed = PackSeptets(padded).substr(12);
        // The length field counts the seven header septets too. The header carries the shared
        // reference, the part count and a part number counted from 1.
        add("4100" + address + "0000" + Hex2(static_cast<int>(n) + 7) + "050003" +
            Hex2(kSmsConcatReference) + Hex2(count) + Hex2(k + 1) + packed);
    }
    return out;
}

}  // namespace vx
