// The fitting tools raise their errors as MathError with fixed messages,
// which the calibration dialogs and vx800 catch and show as they are.
#pragma once

#include <stdexcept>
#include <string>

namespace vx::cal {

inline constexpr const char* kPolyFitNoTerms = "PolyFit called with less than one term";
inline constexpr const char* kPolyFitTooFewPoints = "PolyFit called with less than two points";
inline constexpr const char* kGaussJordanSingular = "Error in GaussJordan: matrix is singular";
inline constexpr const char* kGaussJordan2Singular = "Error in GaussJordan2: matrix is singular";
inline constexpr const char* kIndexOverflow = "Index overflow error!";
// An index below the lower bound of a FloatArray.
inline constexpr const char* kIndexUnderflow = "Index underflow error!";

class MathError : public std::runtime_error {
  public:
    explicit MathError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vx::cal
