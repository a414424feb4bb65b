// Words given on the command line to choose among a few (a station type, a
// format, a unit, a channel) are matched in any letter case: "t55" is "T55".
#pragma once

#include <initializer_list>
#include <string_view>

namespace vx::cli {

// `given` is `choice` in any letter case (ASCII letters).
bool SameChoice(std::string_view given, std::string_view choice);
// The position of `given` among `choices` in any letter case; -1 when it is none of them.
int ChoiceIndex(std::string_view given, std::initializer_list<std::string_view> choices);

}  // namespace vx::cli
