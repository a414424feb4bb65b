// The numbers of the scaling dialog's fields as text and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

// Fixed-point with the given decimals and decimal separator; a value that
// rounds to zero shows without a minus sign.
std::string FixedText(double value, int decimals, char separator);

// A typed number: blanks around it allowed, "." or "," as the decimal
// separator. Nothing for anything else, infinities and NaN included.
std::optional<double> NumberOfText(std::string_view text);

}  // namespace vx
