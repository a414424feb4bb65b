// "Display calculated values": what the terminal shows under an instrument's
// data line, checked against the equations written once more from their
// publications (support/SeawaterReference).
#include "link/CalculatedValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/SeawaterReference.h"

namespace vx {
namespace {

constexpr double kLatitude = 45.508368287;  // where gravity is standard gravity

// The number after `label` in `text`, when the label is there.
std::optional<double> After(const std::string& text, const std::string& label) {
    // Finds the label followed by a space, and strtod reads from just past that space. A label
    // with no number after it parses as 0, not as nothing.
    const std::size_t at = text.find(label + " ");
    if (at == std::string::npos)
        return std::nullopt;
    return std::strtod(text.c_str() + at + label.size() + 1, nullptr);
}

TEST(CalculatedValues, DensityOxygenAndDepthOfADataLine) {
    // Each expected value comes from the reference equations. An empty optional means the line
    // must not show that value at all.
    struct Case {
        const char* legend;
        const char* line;
        CalcValueSettings settings;
        double S;                       // the salinity the values are of
        std::optional<double> density;  // nothing: not shown
        std::optional<double> oxygen;
        std::optional<double> depth;
    };
    CalcValueSettings sigmaT;
    sigmaT.Density = DensityFormula::SigmaT;
    CalcValueSettings fixed;  // an instrument without S and C
    fixed.Salinity = 30;
    fixed.ChartDatum = 1.5;
    CalcValueSettings lowPressure;
    lowPressure.AirPressureMmHg = 740;
    // The salinity expected when the line gives C 38 at T 10 and P 100 instead of S. The density
    // and oxygen of that case are computed from it.
    const double sFromC = ref::Salinity(38.0, 10.0, 100.0);
    // Displayed density is density minus 1000, and sigma-t evaluates it at pressure 0. OX is a
    // percentage of solubility, so 95 scales it by 0.95. With no S or C on the line, the page's
    // salinity of 30 is used, and the chart datum 1.5 adds to P 50 to give the depth at 51.5. An
    // air pressure of 740 changes only the oxygen.
    const Case cases[] = {
        {"in-situ density, oxygen and depth",
         "N0012 T 10.000 P 100.00 S 35.00 OX 95.0",
         {},
         35,
         ref::Density(35, 10, 100) - 1000,
         ref::OxygenSolubilityMgPerL(35, 10, 760) * 0.95,
         ref::UnescoDepth(kLatitude, 100)},
        {"sigma-t", "N0012 T 10.000 P 100.00 S 35.00", sigmaT, 35, ref::Density(35, 10, 0) - 1000,
         std::nullopt, ref::UnescoDepth(kLatitude, 100)},
        {"salinity from conductivity",
         "N0012 T 10.000 P 100.00 C 38.000 OX 80.0",
         {},
         sFromC,
         ref::Density(sFromC, 10, 100) - 1000,
         ref::OxygenSolubilityMgPerL(sFromC, 10, 760) * 0.8,
         ref::UnescoDepth(kLatitude, 100)},
        {"the page's salinity and chart datum", "  N0012 T 4.000 P 50.00", fixed, 30,
         ref::Density(30, 4, 50) - 1000, std::nullopt, ref::UnescoDepth(kLatitude, 51.5)},
        {"the page's air pressure", "N0012 T 10.000 P 100.00 S 35.00 OX 95.0", lowPressure, 35,
         ref::Density(35, 10, 100) - 1000, ref::OxygenSolubilityMgPerL(35, 10, 740) * 0.95,
         ref::UnescoDepth(kLatitude, 100)},
        {"pressure alone",
         "N0012 P 20.00",
         {},
         35,
         std::nullopt,
         std::nullopt,
         ref::UnescoDepth(kLatitude, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        const std::optional<std::string> shown = CalculatedValues(c.line, c.settings);
        ASSERT_TRUE(shown);
        // The label follows the formula, so a sigma-t setting that showed "Density" would leave
        // the density unfound and fail the presence check.
        const std::string label =
            c.settings.Density == DensityFormula::SigmaT ? "Sigma T" : "Density";
        const std::optional<double> density = After(*shown, label);
        ASSERT_EQ(density.has_value(), c.density.has_value()) << *shown;
        if (c.density) {
            // The tolerances of 0.0005 and 0.005 leave room for the rounding of the shown text.
            EXPECT_NEAR(*density, *c.density, 0.0005) << *shown;
        }
        const std::optional<double> oxygen = After(*shown, "Ox");
        ASSERT_EQ(oxygen.has_value(), c.oxygen.has_value()) << *shown;
        if (c.oxygen) {
            EXPECT_NEAR(*oxygen, *c.oxygen, 0.005) << *shown;
            // A shown oxygen value must carry its unit as well as the number.
            EXPECT_NE(shown->find(" mg/l"), std::string::npos) << *shown;
        }
        const std::optional<double> depth = After(*shown, "Depth");
        ASSERT_EQ(depth.has_value(), c.depth.has_value()) << *shown;
        if (c.depth) {
            EXPECT_NEAR(*depth, *c.depth, 0.005) << *shown;
        }
    }
}

TEST(CalculatedValues, OtherLinesShowNothing) {
    // Banners, menus, heads and a measurement number without fields give nothing to compute from,
    // and neither do empty or acknowledgement lines.
    for (const char* line : {"VX810 Ser.No. 1234 SCTDOXOT Ver 4.12", "Menu:", "NO DATA",
                             "DATE 26-05-14 TIME 08:00:00 INTV 1SEC",
                             "SCTDOXOT 1234 AP 1010.58 INTEGRATION NO", "N0012", "", "OK"})
        EXPECT_EQ(CalculatedValues(line, {}), std::nullopt) << line;
}

TEST(CalculatedValues, AHeaderLineGivesTheInstrumentsAirPressure) {
    const std::optional<double> ap = HeaderAirPressure("SCTDOXOT 1234 AP 1010.58 INTEGRATION NO");
    ASSERT_TRUE(ap);
    // Worked example: 1010.58 hPa × 0.750061683 ≈ 758.00 mm Hg.
    EXPECT_NEAR(*ap, 1010.58 * 0.750061683, 1e-3);  // 1 hPa = 0.750061683 mm Hg
    // A line without an "AP" field gives no air pressure, even a head line of the same shape.
    for (const char* line : {"SCTD 1234 INTEGRATION NO", "N0012 T 10.000 P 100.00",
                             "DATE 26-05-14 TIME 08:00:00 INTV 1SEC", "Menu:"})
        EXPECT_EQ(HeaderAirPressure(line), std::nullopt) << line;
}

}  // namespace
}  // namespace vx
