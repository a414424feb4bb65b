/*
 * Wraps a peer so that it talks only while the host's line setting equals a required one. At any
 * other setting, host input is dropped (the device is still advanced in time) and each byte of
 * device output is replaced by a pseudorandom byte that is never XON or XOFF. Also parses and
 * formats settings such as "19200e".
 */
#include "OnlyAtPeer.h"

#include <cctype>
#include <charconv>

namespace vx::sim {

namespace {

constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

char LowerParity(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

// Example: "19200E" gives parity 'e' and baud 19200. "E" is too short, "9600x" has a bad letter,
// and "-50n" fails the range check.
std::optional<LineSetting> ParseLineSetting(std::string_view text) {
    if (text.size() < 2)
        return std::nullopt;
    const char parity = LowerParity(text.back());
    if (parity != 'e' && parity != 'o' && parity != 'n')
        return std::nullopt;
    const std::string_view digits = text.substr(0, text.size() - 1);
    int baud = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), baud);
    if (ec != std::errc() || end != digits.data() + digits.size() || baud < 50 || baud > 4000000)
        return std::nullopt;
    return LineSetting{baud, parity};
}

std::string LineSettingText(const LineSetting& s) {
    return std::to_string(s.baud) + s.parity;
}

// host_ starts at the required setting, so the device hears until SetHostLine reports something
// else.
OnlyAtPeer::OnlyAtPeer(LinePeer& device, std::optional<LineSetting> only, unsigned seed)
    : device_(device), only_(only), rng_(seed * 2654435761u + 11) {
    if (only_)
        host_ = *only_;
}

void OnlyAtPeer::SetHostLine(int baud, char parity) {
    // Parity is lowered so that 'E' and 'e' compare equal in Hears.
    host_ = {baud, LowerParity(parity)};
}

bool OnlyAtPeer::Hears() const {
    return !only_ || host_ == *only_;
}

void OnlyAtPeer::Receive(std::string_view bytes, double now) {
    if (Hears())
        device_.Receive(bytes, now);
    else
        device_.Advance(now);
}

std::string OnlyAtPeer::TakeOutput(double now) {
    std::string out = device_.TakeOutput(now);
    if (Hears())
        return out;
    // Wrong speed or framing: every character arrives as some other byte,
    // line ends included. Flow-control bytes are left out: they would hold
    // the host's own output.
    for (char& c : out) {
        // Each step multiplies and adds in unsigned arithmetic, taking 8 bits of the state; the
        // output length stays the same.
        do {
            rng_ = rng_ * 1103515245u + 12345u;
            c = static_cast<char>((rng_ >> 16) & 0xFF);
        } while (c == kXon || c == kXoff);
    }
    return out;
}

}  // namespace vx::sim
