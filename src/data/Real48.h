// The 6-byte real of the two oldest file versions: byte 0 is the exponent
// biased by 129 (0 means the value 0), bytes 1..5 a 39-bit fraction, least
// significant byte first, with the sign in the top bit of byte 5.
#pragma once

#include <cstdint>

namespace vx {

double DecodeReal48(const uint8_t* in);
// Nearest 6-byte real; values beyond its range saturate, NaN becomes 0.
void EncodeReal48(double value, uint8_t* out);

}  // namespace vx
