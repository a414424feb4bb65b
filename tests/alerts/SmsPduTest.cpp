// SMS-SUBMIT PDUs taken apart again by a decoder of the test's own (octets,
// header, septets with their fill bits, the alphabet written out once more
// by code point), and the published packing example of GSM 03.38.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "alerts/SmsPdu.h"

namespace vx {
namespace {

// Reads two hex digits per octet. A trailing odd digit is dropped by the `i + 1 < size` bound, and
// a non-hex pair makes std::stoi throw, which fails the test.
std::vector<int> Octets(const std::string& hex) {
    std::vector<int> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Septets from octets, skipping `fillBits` leading bits.
std::vector<int> Unpack(const std::vector<int>& octets, std::size_t from, int septetCount,
                        int fillBits) {
    // Septet k starts at bit fill + 7k, counted from the least significant bit of octet `from`.
    // With fill 0 and k = 1, bit 7 gives octet `from`, shifted right by 7, plus the next octet
    // shifted left by 1. The 0x7F mask keeps every result within 0..127.
    std::vector<int> out;
    for (int k = 0; k < septetCount; ++k) {
        const std::size_t bit = static_cast<std::size_t>(fillBits + 7 * k);
        const std::size_t byte = from + bit / 8;
        int v = octets.at(byte) >> (bit % 8);
        // A start bit of 0 or 1 leaves at least 7 bits in the current octet, so the next octet is
        // only touched when it holds part of the septet. This keeps at() from reading past the
        // last octet.
        if (bit % 8 > 1)
            v |= octets.at(byte + 1) << (8 - bit % 8);
        out.push_back(v & 0x7F);
    }
    return out;
}

// Code points of the default alphabet and its extension table.
std::u32string Text(const std::vector<int>& septets) {
    static const char32_t kBasic[128] = {
        U'@', U'£', U'$', U'¥', U'è', U'é', U'ù', U'ì', U'ò', U'Ç',  U'\n', U'Ø', U'ø', U'\r', U'Å',
        U'å', U'Δ', U'_', U'Φ', U'Γ', U'Λ', U'Ω', U'Π', U'Ψ', U'Σ',  U'Θ',  U'Ξ', 0,    U'Æ',  U'æ',
        U'ß', U'É', U' ', U'!', U'"', U'#', U'¤', U'%', U'&', U'\'', U'(',  U')', U'*', U'+',  U',',
        U'-', U'.', U'/', U'0', U'1', U'2', U'3', U'4', U'5', U'6',  U'7',  U'8', U'9', U':',  U';',
        U'<', U'=', U'>', U'?', U'¡', U'A', U'B', U'C', U'D', U'E',  U'F',  U'G', U'H', U'I',  U'J',
        U'K', U'L', U'M', U'N', U'O', U'P', U'Q', U'R', U'S', U'T',  U'U',  U'V', U'W', U'X',  U'Y',
        U'Z', U'Ä', U'Ö', U'Ñ', U'Ü', U'§', U'¿', U'a', U'b', U'c',  U'd',  U'e', U'f', U'g',  U'h',
        U'i', U'j', U'k', U'l', U'm', U'n', U'o', U'p', U'q', U'r',  U's',  U't', U'u', U'v',  U'w',
        U'x', U'y', U'z', U'ä', U'ö', U'ñ', U'ü', U'à'};
    static const std::map<int, char32_t> kExtended = {
        {0x0A, U'\f'}, {0x14, U'^'}, {0x28, U'{'}, {0x29, U'}'}, {0x2F, U'\\'},
        {0x3C, U'['},  {0x3D, U'~'}, {0x3E, U']'}, {0x40, U'|'}, {0x65, U'€'}};
    std::u32string out;
    for (std::size_t i = 0; i < septets.size(); ++i) {
        // The escape septet 0x1B takes the following septet from the extension map. at() throws
        // for a follower not in the map, so an unexpected pair fails loudly. An escape as the very
        // last septet falls through to the basic table's 0 entry.
        if (septets[i] == 0x1B && i + 1 < septets.size()) {
            out += kExtended.at(septets[++i]);
            continue;
        }
        // Unpack masks every septet to seven bits, so the index is always within the 128 entries.
        out += kBasic[septets[i]];
    }
    return out;
}

// reference stays -1 and parts/part stay 1 when the PDU carries no user data header.
struct Decoded {
    std::string number;
    int reference = -1, parts = 1, part = 1;
    std::u32string text;
};

// Reads the first octet, the message reference (skipped), the address, the PID, the DCS and the
// user data length, in that order. No validity-period field is read, so this only fits PDUs whose
// first octet leaves it out, as the "0100" and "4100" checks require.
Decoded Decode(const SmsPdu& pdu) {
    const std::vector<int> o = Octets(pdu.Hex);
    // Length must equal the octet count of Hex. Hex begins with the first octet itself, read here
    // as o[0].
    EXPECT_EQ(static_cast<int>(o.size()), pdu.Length);
    Decoded d;
    const bool header = (o.at(0) & 0x40) != 0;
    EXPECT_EQ(o.at(0) & 0x03, 1) << "SMS-SUBMIT";
    const int digits = o.at(2);
    EXPECT_EQ(o.at(3), 0x91);
    std::size_t at = 4;
    for (int i = 0; i < digits; ++i) {
        // Digits are stored low nibble first: digit i sits in octet i/2, in the low nibble when i
        // is even and the high nibble when odd. For 3 digits, 2 octets are used and the last high
        // nibble is never read.
        const int v = (o.at(at + static_cast<std::size_t>(i / 2)) >> (i % 2 ? 4 : 0)) & 0xF;
        d.number += static_cast<char>('0' + v);
    }
    at += static_cast<std::size_t>((digits + 1) / 2);
    EXPECT_EQ(o.at(at), 0) << "protocol";
    EXPECT_EQ(o.at(at + 1), 0) << "7-bit default alphabet";
    const int length = o.at(at + 2);
    at += 3;
    int fill = 0, headerSeptets = 0;
    if (header) {
        const int udhl = o.at(at);
        EXPECT_EQ(udhl, 5);
        EXPECT_EQ(o.at(at + 1), 0) << "concatenation, 8-bit reference";
        EXPECT_EQ(o.at(at + 2), 3);
        d.reference = o.at(at + 3);
        d.parts = o.at(at + 4);
        d.part = o.at(at + 5);
        // With udhl 5 the header takes 6 octets = 48 bits. That rounds up to 7 septets (49 bits),
        // so 1 fill bit comes before the text, and UDL counts those 7 header septets too.
        const int headerBits = (udhl + 1) * 8;
        headerSeptets = (headerBits + 6) / 7;
        fill = headerSeptets * 7 - headerBits;
        at += static_cast<std::size_t>(udhl + 1);
    }
    d.text = Text(Unpack(o, at, length - headerSeptets, fill));
    // The text must end in the last octet. For example, 153 septets with 1 fill bit give 1 + 1071
    // = 1072 bits, which is exactly 134 octets after the header.
    EXPECT_EQ(at + static_cast<std::size_t>((fill + 7 * (length - headerSeptets) + 7) / 8),
              o.size())
        << "no octet more or less than the length says";
    return d;
}

TEST(SmsPdu, ThePublishedPackingExample) {
    // Ten septets make 70 bits, packed into 9 octets, which is 18 hex digits.
    EXPECT_EQ(PackSeptets(GsmSeptets("hellohello")), "E8329BFD4697D9EC37");
}

TEST(SmsPdu, AddressInInternationalFormat) {
    struct Case {
        const char* given;
        const char* field;
    } cases[] = {
        {"+47 912 34 567", "0A917419325476"},
        {"4791234567", "0A917419325476"},
        {"123", "039121F3"},
        {"", ""},
        {"+47-912", ""},
        {"++47", ""},
    };
    // Spaces and a leading '+' are stripped, so both spellings give the same field. A '-', a
    // second '+' or empty input gives an empty field.
    for (const Case& c : cases)
        EXPECT_EQ(SmsAddress(c.given), c.field) << c.given;
}

TEST(SmsPdu, OneMessageDecodesToTheTextWithTheExtensionCharacters) {
    const std::string text =
        "Fjord: Alarm!\r\nRef T (FTU): 1.2 FTU. Value: 4.5 FTU. [a|b]^{~}\\ 5€";
    const std::vector<SmsPdu> pdus = EncodeSms("+47 91234567", text);
    ASSERT_EQ(pdus.size(), 1u);
    // The first octet 01 marks SMS-SUBMIT with no header, and the message reference octet is 00.
    EXPECT_EQ(pdus[0].Hex.substr(0, 4), "0100");
    const Decoded d = Decode(pdus[0]);
    EXPECT_EQ(d.number, "4791234567");
    EXPECT_EQ(d.text, U"Fjord: Alarm!\r\nRef T (FTU): 1.2 FTU. Value: 4.5 FTU. [a|b]^{~}\\ 5€");
}

TEST(SmsPdu, SubstitutesAndUnknownCharacters) {
    const Decoded d = Decode(EncodeSms("4712345678", "12.5°C 3‰ 7µg/l x²中").at(0));
    EXPECT_EQ(d.text, U"12.5degC 3pm 7ug/l x2 ");
}

TEST(SmsPdu, LongTextsGoAsConcatenatedPartsThatNeverSplitAnEscape) {
    // 200 characters: 153 and 47.
    const std::string text200(200, 'x');
    std::vector<SmsPdu> pdus = EncodeSms("4712345678", text200);
    ASSERT_EQ(pdus.size(), 2u);
    std::u32string joined;
    for (std::size_t k = 0; k < pdus.size(); ++k) {
        // 41 is the SUBMIT octet with the 0x40 header-present bit set.
        EXPECT_EQ(pdus[k].Hex.substr(0, 4), "4100");
        const Decoded d = Decode(pdus[k]);
        EXPECT_EQ(d.reference, 3);
        EXPECT_EQ(d.parts, 2);
        EXPECT_EQ(d.part, static_cast<int>(k + 1));
        joined += d.text;
    }
    EXPECT_EQ(joined.size(), 200u);
    // Each part has 160 - 7 header septets = 153 for text, leaving 47 for the second part.
    EXPECT_EQ(Decode(pdus[0]).text.size(), 153u);

    // 152 plain characters, then "|": the escape would be septet 153.
    const std::string edge = std::string(152, 'y') + "|" + std::string(20, 'z');
    // '|' needs the escape plus a septet, which would fill septets 153 and 154. The pair must move
    // whole into part 2 rather than be cut.
    pdus = EncodeSms("4712345678", edge);
    ASSERT_EQ(pdus.size(), 2u);
    const std::u32string first = Decode(pdus[0]).text, second = Decode(pdus[1]).text;
    EXPECT_EQ(first, std::u32string(152, U'y'));
    EXPECT_EQ(second, U"|" + std::u32string(20, U'z'));

    // Exactly 160 septets stay one message.
    EXPECT_EQ(EncodeSms("4712345678", std::string(160, 'a')).size(), 1u);
    // One septet over 160 needs a header, so the text goes out in two parts.
    EXPECT_EQ(EncodeSms("4712345678", std::string(161, 'a')).size(), 2u);
}

TEST(SmsPdu, AnUnusableNumberGivesNothing) {
    // An address SmsAddress rejects yields no PDUs at all.
    EXPECT_TRUE(EncodeSms("no number", "text").empty());
}

}  // namespace
}  // namespace vx
