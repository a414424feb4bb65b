// The text of a single-part SMS-SUBMIT in the 7-bit default alphabet, as a
// modem received it ("00", then the PDU): the tests' own decoder, sharing
// nothing with the program's encoder. Letters, digits, blanks, CR, LF and
// ".:!()-+" have their ASCII codes in the default alphabet (GSM 03.38).
#pragma once

#include <string>
#include <vector>

namespace vx::test {

inline std::string SmsText(const std::string& hex) {
    std::vector<unsigned> o;
    for (std::size_t i = 2; i + 1 < hex.size(); i += 2)
        o.push_back(static_cast<unsigned>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    // first octet, reference, address length in digits, type, digits, PID, DCS
    std::size_t at = 2;
    const std::size_t digits = o.at(at);
    at += 2 + (digits + 1) / 2 + 2;
    const std::size_t septets = o.at(at++);
    std::string text;
    for (std::size_t k = 0; k < septets; ++k) {
        const std::size_t bit = 7 * k;
        unsigned v = o.at(at + bit / 8) >> (bit % 8);
        if (bit % 8 > 1)
            v |= o.at(at + bit / 8 + 1) << (8 - bit % 8);
        text += static_cast<char>(v & 0x7F);
    }
    return text;
}

}  // namespace vx::test
