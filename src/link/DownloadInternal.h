// Character tests the download's line handling and its live mode share:
// the words of a dump are matched without regard to case.
#pragma once

#include <cstddef>
#include <string_view>

namespace vx::dltext {

inline char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The first n characters upper-cased equal `word`.
inline bool StartsUpper(std::string_view line, std::string_view word) {
    if (line.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(line[i]) != word[i])
            return false;
    return true;
}

inline bool ContainsLower(std::string_view line, std::string_view word, std::size_t from) {
    if (line.size() < word.size())
        return false;
    for (std::size_t i = from; i + word.size() <= line.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && Lower(line[i + k]) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace vx::dltext
