// The tests' own seawater equations (support/SeawaterReference) against the
// check values their publications give, so that tests elsewhere may hold
// the program to them.
#include "support/SeawaterReference.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

struct Check {
    const char* legend;
    double (*f)(double, double, double);
    double a, b, c;
    double expected;
    double tolerance;
};

double SigmaT(double s, double t, double) {
    return ref::Density(s, t, 0) - 1000.0;
}
double DepthAt(double lat, double p, double) {
    return ref::UnescoDepth(lat, p);
}
double OxygenAtOneAtmosphere(double s, double t, double) {
    return ref::OxygenSolubilityMgPerL(s, t, 760.0);
}

TEST(SeawaterReference, PublishedCheckValues) {
    const Check checks[] = {
        // UNESCO technical paper 44 (1983)
        {"PSS-78 at R = 1", ref::Salinity, 42.914, 15, 0, 35.0, 1e-6},
        {"PSS-78 check", ref::Salinity, 1.888091 * 42.914, 40, 10000, 40.0000, 5e-5},
        {"sound velocity check", ref::SoundVelocity, 40, 40, 10000, 1731.995, 5e-4},
        {"density S0 T5 P0", ref::Density, 0, 5, 0, 999.96675, 5e-6},
        {"density S35 T5 P0", ref::Density, 35, 5, 0, 1027.67547, 5e-6},
        {"density S35 T25 P0", ref::Density, 35, 25, 0, 1023.34306, 5e-6},
        {"density S35 T25 P10000", ref::Density, 35, 25, 10000, 1062.53817, 5e-6},
        {"density S40 T40 P10000", ref::Density, 40, 40, 10000, 1059.82037, 1e-5},
        {"sigma-t S35 T10", SigmaT, 35, 10, 0, 26.952, 5e-4},
        {"depth at 30 degrees", DepthAt, 30, 10000, 0, 9712.653, 5e-4},
        // APHA 4500-O, table of solubility in fresh water at 760 mm Hg
        {"oxygen 0 degrees", OxygenAtOneAtmosphere, 0, 0, 0, 14.621, 5e-4},
        {"oxygen 20 degrees", OxygenAtOneAtmosphere, 0, 20, 0, 9.092, 5e-4},
        {"oxygen 30 degrees", OxygenAtOneAtmosphere, 0, 30, 0, 7.559, 5e-4},
    };
    for (const Check& c : checks)
        EXPECT_NEAR(c.f(c.a, c.b, c.c), c.expected, c.tolerance) << c.legend;
}

}  // namespace
}  // namespace vx
