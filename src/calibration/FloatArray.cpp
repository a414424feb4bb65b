/*
 * Stores the FloatArray in a vector whose slot 0 is the lower bound. Get and Set both go through
 * At, which checks the bounds and grows the vector with zeros.
 */
#include "calibration/FloatArray.h"

#include <cmath>
#include <cstdint>

#include "calibration/MathError.h"

namespace vx::cal {

double& FloatArray::At(int index) {
    if (index < lower_)
        throw MathError(kIndexUnderflow);
    // 64-bit arithmetic keeps index minus a very negative bound from overflowing int. For example,
    // lower -5 and index 3 give offset 8 and a size of 9.
    const std::int64_t offset = static_cast<std::int64_t>(index) - lower_;
    // A bound far below zero must not let the array grow without limit either.
    if (index > kMaxIndex || offset > kMaxIndex)
        throw MathError(kIndexOverflow);
    if (offset >= static_cast<std::int64_t>(v_.size()))
        v_.resize(static_cast<std::size_t>(offset) + 1, 0.0);
    return v_[static_cast<std::size_t>(offset)];
}

double FloatArray::Get(int index) {
    return At(index);
}

void FloatArray::Set(int index, double value) {
    At(index) = value;
    // NaN and infinities are stored but never become the maximum.
    if (std::isfinite(value) && value > max_)
        max_ = value;
}

void FloatArray::Clear() {
    // Swapping with an empty vector frees the capacity, and the lower bound is kept.
    std::vector<double>().swap(v_);
    max_ = std::numeric_limits<double>::lowest();
}

}  // namespace vx::cal
