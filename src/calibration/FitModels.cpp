/*
 * Evaluates the seven model formulas and gives the number of coefficients the minimiser adjusts
 * for each type. ModelValue picks the formula by type. A non-finite thermistor result becomes -99,
 * and any other non-finite result becomes 0. Phi is the normal density that both normal models
 * build on.
 */
#include "calibration/FitModels.h"

#include <cmath>

namespace vx::cal {
namespace {

// The normal density as the models have it: 2.5066 stands for sqrt(2 pi).
double Phi(double x, double mean, double width) {
    const double d = x - mean;
    return std::exp(-(d * d) / (2 * width * width)) / (width * 2.5066);
}

}  // namespace

double ModelValue(int model, const Coefficients& p, double x, double kelvin) {
    double m = 0;
    switch (model) {
        case kSkewedNormal: {
            const double z = (x - p[0]) / p[1];
            // z is x standardised by the mean p0 and width p1, the same values Phi takes.
            m = Phi(x, p[0], p[1]) * (1 - std::pow(p[1], 1.5) * (p[2] / 2) * (z - z * z * z / 3));
            break;
        }
        case kNormal:
            m = Phi(x, p[0], p[1]);
            break;
        case kLinear:
            m = p[0] + p[1] * x;
            break;
        case kReciprocal:
            m = 1 / (p[0] + p[1] * x * x * std::sqrt(x) + p[2] / x);
            break;
        case kQuadratic:
            m = p[0] + p[1] * x + p[2] * x * x;
            break;
        case kThermistor3:
        case kThermistor4: {
            // The negated test also catches a NaN reading, and ln x needs x > 0.
            if (!(x > 0))
                return kThermistorFailure;
            const double l = std::log(x);
            // Thermistor3 has no square term, so its p2 multiplies L^3 and p3 is never read.
            const double square = model == kThermistor4 ? p[2] * l * l : 0;
            const double cube = (model == kThermistor4 ? p[3] : p[2]) * l * l * l;
            // The bracket gives an absolute temperature, and subtracting kelvin moves it to the
            // offset scale.
            m = 1 / (p[0] + p[1] * l + square + cube) - kelvin;
            return std::isfinite(m) ? m : kThermistorFailure;
        }
        default:
            // Returns before the finite check, so an unknown type gives 0 whatever p and x are.
            return 0;
    }
    return std::isfinite(m) ? m : 0;
}

int AdjustedCoefficients(int model) {
    switch (model) {
        case kSkewedNormal:
        case kReciprocal:
        case kThermistor3:
            return 3;
        case kNormal:
        case kLinear:
            return 2;
        case kThermistor4:
            return 4;
        default:
            return 0;
    }
}

}  // namespace vx::cal
