/*
 * Turns outside text into one safe file-name piece and joins such a piece onto a folder.
 * SafeNamePart filters the text character by character, then trims and cuts it, and its result is
 * meant to go into JoinPath as the name.
 */
#include "SafeName.h"

namespace vx {

std::string SafeNamePart(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes (0–31 and 127) are dropped rather than replaced, so "a\tb" becomes "ab".
        if (u < 32 || u == 127)
            continue;
        switch (c) {
            case '/':
            case '\\':
            case '.':
            case '<':
            case '>':
            case ':':
            case '"':
            case '|':
            case '?':
            case '*':
                out += '_';
                break;
            default:
                out += c;
        }
    }
    std::size_t b = 0, e = out.size();
    while (b < e && out[b] == ' ')
        ++b;
    while (e > b && out[e - 1] == ' ')
        --e;
    // Trimming comes before the cut, and the blanks the cut may expose are trimmed again, so a
    // 70-character text gives at most 64 characters with no trailing blank.
    out = out.substr(b, e - b);
    if (out.size() > kMaxNamePart) {
        out.resize(kMaxNamePart);
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
    }
    return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name;
    return out;
}

}  // namespace vx
