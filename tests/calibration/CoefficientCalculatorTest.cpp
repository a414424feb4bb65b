// "Recalculate calibration coefficients".
#include <gtest/gtest.h>

#include <cmath>

#include "calibration/CoefficientCalculator.h"
#include "calibration/FitModels.h"

namespace vx::cal {
namespace {

TEST(CoefficientCalculator, RawNFromMeasuredConductivity) {
    // G + H N + I N^2 with G = -1, H = 0.001, I = 0: C reached at N = 1000 C + 1000.
    EXPECT_EQ(RawNFromConductivity(-1, 0.001, 0, 30), "31000");
    EXPECT_EQ(RawNFromConductivity(-1, 0.001, 0, 29.9995), "31000");
    EXPECT_EQ(RawNFromConductivity(0.2233707, 5.784809375e-4, 1.35225e-10, 27.3560202160), "46400");
    EXPECT_EQ(RawNFromConductivity(-1, 0.001, 0, -0.599), "Underflow");  // met at 401
    EXPECT_EQ(RawNFromConductivity(-1, 0.001, 0, 99.0005), "Overflow");  // needs 100001
    EXPECT_EQ(RawNFromConductivity(-1, 0.001, 0, 99), "100000");
}

TEST(CoefficientCalculator, NewGMakesTheReferenceComeOut) {
    EXPECT_EQ(NewG(0.001, 1e-9, 40000, 35), "-6.60000000000E+00");  // 35 - 40 - 1.6
    EXPECT_EQ(NewG(0.001, 0, 40000.5, 35), "");
    EXPECT_EQ(NewG(0.001, 0, 0, 35), "");
    EXPECT_EQ(NewG(0.001, 0, -3, 35), "");
}

TEST(CoefficientCalculator, RawRFromMeasuredTemperature) {
    const double a = 1.338e-3, b = 2.9056e-4, c = 8.31e-8;
    const auto t = [&](double r) {
        const double l = std::log(r);
        return 1 / (a + b * l + c * l * l * l) - kKelvin;
    };
    // The first R (stepping down from 3399.9) whose T reaches the target.
    EXPECT_EQ(RawRFromTemperature(a, b, c, t(1000.0), kKelvin), "1000.0");
    EXPECT_EQ(RawRFromTemperature(a, b, c, t(1000.05), kKelvin), "1000.0");
    EXPECT_EQ(RawRFromTemperature(a, b, c, t(1000.0) + 1e-9, kKelvin), "999.9");
    EXPECT_EQ(RawRFromTemperature(a, b, c, -50, kKelvin), "Underflow");
    EXPECT_EQ(RawRFromTemperature(a, b, c, 500, kKelvin), "Overflow");
    // A failed evaluation counts as 9999 and stops the search there.
    EXPECT_EQ(RawRFromTemperature(0, 0, 0, 20, kKelvin), "Underflow");
}

TEST(CoefficientCalculator, NewAWithTheKelvinOffsetInForce) {
    const double b = 2.9056e-4, c = 8.31e-8, r = 1234.56;
    for (const double kelvin : {kKelvin, kOldKelvin}) {
        const double l = std::log(1234.6);  // R rounded to tenths
        const double tk = 18 + kelvin;
        const double a = (1 - (c * l * l * l + b * l) * tk) / tk;
        char want[40];
        std::snprintf(want, sizeof want, "%.11E", a);
        EXPECT_EQ(NewA(b, c, r, 18, kelvin), want) << kelvin;
        // With that A, T(R) gives back the reference.
        EXPECT_NEAR(1 / (a + b * l + c * l * l * l) - kelvin, 18, 1e-9);
    }
    EXPECT_EQ(NewA(b, c, 0.04, 18, kKelvin), "");  // rounds to 0
    EXPECT_EQ(NewA(b, c, -5, 18, kKelvin), "");
    EXPECT_EQ(NewA(b, c, 1000, -kKelvin, kKelvin), "Overflow");      // Tk = 0
    EXPECT_EQ(NewA(0, 0, 1000, -273.1499999, kKelvin), "Overflow");  // 1 / Tk >= 90000
}

}  // namespace
}  // namespace vx::cal
