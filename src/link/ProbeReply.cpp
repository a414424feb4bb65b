#include "ProbeReply.h"

#include <array>
#include <cctype>

#include "Dialogue.h"
#include "DumpGrammar.h"

namespace vx {

namespace {

// Prompts of the instrument dialogue, compared case-sensitively. The
// firmware versions differ in what they show after a wake ("Wait 10sec for
// instrument menu", "Press <M> for ...", "Wait 10sec for sensor" or the menu
// at once), so every one of them counts.
constexpr std::array<std::string_view, 8> kInstrumentTexts = {
    "Change: Y/N",      "If no command,",    "Menu",
    "Exit (passive)",   "Wait 10sec for ",   "- passive mode",
    "Start instrument", "Save coefficients",
};

bool HexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    return (std::toupper(static_cast<unsigned char>(c)) - 'A') + 10;
}

std::string_view::size_type FindLower(std::string_view text, std::string_view lowerPart) {
    for (std::size_t i = 0; i + lowerPart.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < lowerPart.size() &&
               std::tolower(static_cast<unsigned char>(text[i + k])) == lowerPart[k])
            ++k;
        if (k == lowerPart.size())
            return i;
    }
    return std::string_view::npos;
}

}  // namespace

const char* ProbeKindName(int kind) {
    switch (kind) {
        case 0:
            return "GPS";
        case 1:
            return "Modem";
        case 2:
            return "VX800";
        case 3:
            return "Unknown";
        case 4:
            return "Busy";
        default:
            return "Error";
    }
}

bool IsNmeaSentence(std::string_view line) {
    if (line.size() < 7 || line[0] != '$' || line[6] != ',')
        return false;
    for (std::size_t i = 1; i < 6; ++i) {
        const char c = line[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    const std::size_t star = line.rfind('*');
    if (star == std::string_view::npos || star + 3 != line.size())
        return true;  // the checksum is optional
    if (!HexDigit(line[star + 1]) || !HexDigit(line[star + 2]))
        return true;  // a '*' in a field, not a checksum
    unsigned x = 0;
    for (std::size_t i = 1; i < star; ++i)
        x ^= static_cast<unsigned char>(line[i]);
    return static_cast<int>(x) == HexValue(line[star + 1]) * 16 + HexValue(line[star + 2]);
}

bool IsInstrumentLine(std::string_view line) {
    for (const std::string_view text : kInstrumentTexts)
        if (line.find(text) != std::string_view::npos)
            return true;
    if (FindLower(line, "press") != std::string_view::npos)
        return true;
    if (dialogue::IsDataLine(line))
        return true;
    // A logging start sends its date line first.
    return FindLower(line, "date ") == 0 && !dump::ParseDateLine(line).DateError;
}

std::optional<ProbeKind> ClassifyProbeReply(std::string_view line) {
    if (line == "OK")
        return ProbeKind::Modem;
    if (line.size() < 6)
        return std::nullopt;
    if (IsNmeaSentence(line))
        return ProbeKind::Gps;
    if (IsInstrumentLine(line))
        return ProbeKind::Instrument;
    return std::nullopt;
}

}  // namespace vx
