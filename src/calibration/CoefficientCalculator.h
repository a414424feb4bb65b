// "Recalculate calibration coefficients": from the instrument's temperature
// coefficients A, B, C or conductivity coefficients G, H, I, the raw reading
// that gives a measured value, and the new constant term that makes a raw
// reading give a reference value. Results are the texts the dialog shows.
#pragma once

#include <string>

namespace vx::cal {

inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kUnderflow = "Underflow";

// The first N of 401, 402, ... with G + H N + I N^2 >= C: "Underflow" when
// that is 401, "Overflow" when N passes 100000, else N.
std::string RawNFromConductivity(double g, double h, double i, double c);

// New G = Cref - H N - I N^2 in exponent format (12 significant digits);
// empty unless N is a whole number above 0.
std::string NewG(double h, double i, double n, double cRef);

// T(R) = 1 / (A + B ln R + C (ln R)^3) - K stepping R = 3399.9, 3399.8, ...
// down to the first R with T(R) >= T (a failed evaluation counts as 9999):
// "Underflow" when that is 3399.9, "Overflow" when R falls below 1.0, else
// R with 1 decimal.
std::string RawRFromTemperature(double a, double b, double c, double t, double kelvin);

// New A = (1 - (C L^3 + B L) Tk) / Tk with L = ln R (R rounded to tenths)
// and Tk = Tref + K, in exponent format; "Overflow" for 90000 or more (Tk =
// 0 gives 99999); empty when R is not above 0.
std::string NewA(double b, double c, double r, double tRef, double kelvin);

}  // namespace vx::cal
