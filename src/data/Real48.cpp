/*
 * Converts between double and the 6-byte real described in Real48.h. Decoding rebuilds 1.fraction
 * × 2^(exponent − 129); encoding splits the double with frexp, rounds the fraction to 39 bits, and
 * clamps the exponent.
 */
#include "Real48.h"

#include <cmath>

namespace vx {

double DecodeReal48(const uint8_t* in) {
    const int exponent = in[0];
    if (exponent == 0)
        return 0.0;
    uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i)
        fraction = (fraction << 8) | in[i];
    const bool negative = (fraction >> 39) & 1;
    fraction &= (uint64_t{1} << 39) - 1;
    const double mantissa = 1.0 + std::ldexp(static_cast<double>(fraction), -39);
    // Exponent 129 with fraction 0 gives 1.0 × 2^0 = 1; exponent 130 gives 2.
    const double value = std::ldexp(mantissa, exponent - 129);
    return negative ? -value : value;
}

void EncodeReal48(double value, uint8_t* out) {
    for (int i = 0; i < 6; ++i)
        out[i] = 0;
    if (value == 0.0 || std::isnan(value))
        return;
    const bool negative = value < 0;
    int exp2 = 0;
    double m = std::frexp(std::fabs(value), &exp2);  // m in [0.5, 1)
    m *= 2.0;
    --exp2;  // value = m * 2^exp2, m in [1, 2)
    uint64_t fraction = static_cast<uint64_t>(std::llround((m - 1.0) * 549755813888.0));  // 2^39
    // A mantissa just below 2 can round to 2^39. The fraction then resets to 0 and the exponent
    // rises by one.
    if (fraction >> 39) {  // rounding reached 2.0
        fraction = 0;
        ++exp2;
    }
    int biased = exp2 + 129;
    if (biased <= 0)
        return;  // underflow: 0
    // Too large or infinite values become the largest magnitude the format holds, keeping their
    // sign.
    if (biased > 255 || std::isinf(value)) {
        biased = 255;
        fraction = (uint64_t{1} << 39) - 1;
    }
    if (negative)
        fraction |= uint64_t{1} << 39;
    out[0] = static_cast<uint8_t>(biased);
    for (int i = 1; i <= 5; ++i) {
        out[i] = static_cast<uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
}

}  // namespace vx
