// Number texts of the calibration tools: the coefficient text written to
// files, reports and instruments, fixed and exponent notation independent
// of the C locale, and the text-to-number rule that takes "." or ",".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::cal {

// "No value" of a coefficient; such a coefficient shows empty.
inline constexpr double kNoValue = -999.0;

// Exponent notation with `significant` digits (1..17), "." as separator, an
// "E", the exponent's sign and at least two exponent digits:
// ExponentText(0.001234, 4) == "1.234E-03". Empty for NaN or infinity.
std::string ExponentText(double x, int significant);

// The coefficient text: exponent notation with 11 significant digits, with
// a leading "+" when the text starts with a digit ("+6.7887966642E-20").
std::string CoefficientText(double x);

// CoefficientText, or empty for the no-value -999 (and NaN).
std::string CoefficientField(double x);

// Fixed notation with `decimals` decimals, "." as separator; empty for NaN
// or infinity. -0 is written as 0.
std::string FixedText(double x, int decimals);

// FixedText right-aligned in `width` characters, as "%6.1f" would write it.
std::string FixedText(double x, int width, int decimals);

// True when a fixed text shows zero ("0", "0.00", "-0.0").
bool ShowsZero(std::string_view fixedText);

// The text-to-number rule: surrounding blanks ignored, "," or "." as the
// decimal separator, an optional sign and exponent, nothing else.
std::optional<double> ParseNumber(std::string_view text);

// Surrounding blanks (space, tab, CR, LF) removed.
std::string_view Trim(std::string_view text);

}  // namespace vx::cal
