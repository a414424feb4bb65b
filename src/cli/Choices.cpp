/*
 * Compares command-line words with fixed choices regardless of ASCII letter case, and finds a
 * word's position in a list of such choices.
 */
#include "cli/Choices.h"

#include <algorithm>

namespace vx::cli {

bool SameChoice(std::string_view given, std::string_view choice) {
    const auto lower = [](char c) {
        // Only A to Z are lowered; any other byte must match exactly. The lengths are compared
        // first.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return given.size() == choice.size() &&
           std::equal(given.begin(), given.end(), choice.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

int ChoiceIndex(std::string_view given, std::initializer_list<std::string_view> choices) {
    int i = 0;
    // The first match wins: with choices {"csv", "CSV"}, "Csv" gives 0.
    for (const std::string_view c : choices) {
        if (SameChoice(given, c))
            return i;
        ++i;
    }
    return -1;
}

}  // namespace vx::cli
