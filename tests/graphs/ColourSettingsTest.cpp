/*
 * Checks the colour dialog and the colour settings. The dialog shows swatches from the current
 * colours and takes picks. On Ok it writes every colour to the settings store and returns them,
 * and start-up reads them back unchanged. The legend background may hold the system button face
 * marker, which is shown and resolved as whatever face colour is passed in. Default curve colours
 * are also checked for contrast against light backgrounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "data/AppSettings.h"
#include "graphs/ColourDialog.h"

namespace vx {
namespace {

// The face colour handed to each dialog; swatches and picks are compared against it.
constexpr std::int32_t kFace = 0xD4D0C8;  // the desktop's button face in this test

// Ok writes one value per colour, all of them, under kColourSection. The legend background is
// stored as the marker kSystemButtonFace, not as the face RGB.
TEST(ColourDialog, ChoicesAreWrittenAndReadBackAtStartUp) {
    MemorySettingsStore store;
    ColourSettings current = DefaultColours();
    current[ColourId::GraphBackground] = 0x202020;
    ColourDialog d(current, kFace);
    EXPECT_EQ(d.Swatch(ColourId::LegendBackground), kFace) << "the system colour as it looks";
    EXPECT_EQ(d.Swatch(ColourId::GraphBackground), 0x202020);
    d.Pick(ColourId::Line, 0x00FF00);
    d.Pick(ColourId::MultigraphSigT, 0x123456);
    const ColourSettings chosen = d.Ok(store);

    EXPECT_EQ(chosen[ColourId::Line], 0x00FF00);
    EXPECT_EQ(chosen[ColourId::LegendBackground], kSystemButtonFace);
    EXPECT_EQ(store.Values(kColourSection).size(), kColourCount);
    // Start-up reads the last value as "MultigraphSigt": the same value.
    EXPECT_EQ(ColoursFrom(ReadAppSettings(store)), chosen);
}

// Picking the face colour turns only the legend background back into the marker; the graph
// background keeps the plain RGB. ResolveColour maps the marker to whatever face it is given.
TEST(ColourDialog, OnlyTheLegendFollowsTheButtonFace) {
    MemorySettingsStore store;
    ColourDialog d(DefaultColours(), kFace);
    d.Pick(ColourId::LegendBackground, 0x112233);
    d.Pick(ColourId::LegendBackground, kFace);
    d.Pick(ColourId::GraphBackground, kFace);
    const ColourSettings chosen = d.Ok(store);
    EXPECT_EQ(store.ReadInteger(kColourSection, "LegendBackground", 0), kSystemButtonFace);
    EXPECT_EQ(chosen[ColourId::GraphBackground], kFace) << "kept as the RGB picked";
    EXPECT_EQ(ResolveColour(chosen[ColourId::LegendBackground], 0xABCDEF), 0xABCDEF);
}

// Defaults changes only the dialog's swatches; the store changes on Ok alone.
TEST(ColourDialog, DefaultsAreNotWrittenUntilOk) {
    MemorySettingsStore store;
    ColourSettings mine = DefaultColours();
    mine[ColourId::Line] = 0x00FF00;
    WriteColours(mine, store);

    ColourDialog cancelled(mine, kFace);
    cancelled.Defaults();
    EXPECT_EQ(cancelled.Swatch(ColourId::Line), 0x0000FF);
    EXPECT_EQ(ColoursFrom(ReadAppSettings(store)), mine) << "Cancel: nothing written";

    ColourDialog accepted(mine, kFace);
    accepted.Defaults();
    const ColourSettings back = accepted.Ok(store);
    EXPECT_EQ(back[ColourId::Line], 0x0000FF);
    EXPECT_EQ(back[ColourId::MultigraphOpt1], 0x0066CC);
    EXPECT_EQ(back[ColourId::LegendBackground], kSystemButtonFace);
}

// The oxygen mg entry takes the unit it is given, here µmol/l; the other labels ignore an empty
// unit.
TEST(ColourDialog, LabelsNameTheOxygenUnit) {
    EXPECT_EQ(ColourLabel(ColourId::MultigraphOxMg, "µmol/l"), "Multigraph oxygen µmol/l color:");
    EXPECT_EQ(ColourLabel(ColourId::LegendBackground, ""), "Legend background color:");
    EXPECT_EQ(ColourLabel(ColourId::MultigraphSigT, ""), "Multigraph sigmaT/density color:");
}

// Filling the ids with 1 to 13 in order shows where each one lands: Line is third and
// MultigraphSigt last. The round trip gives back the same settings.
TEST(ColourSettings, AppSettingsCarryAllThirteen) {
    AppSettings a;
    ColourSettings c;
    for (std::size_t k = 0; k < kColourCount; ++k)
        c.Values[k] = static_cast<std::int32_t>(k + 1);
    ColoursInto(c, a);
    EXPECT_EQ(a.MultigraphSigt, 13);
    EXPECT_EQ(a.LineColour, 3);
    EXPECT_EQ(ColoursFrom(a), c);
}

// Every default curve colour stands out on the default graph background
// (the light grey button face of the desktop's default scheme, or white): a
// contrast ratio of at
// least 3 to 1, the least asked of lines and symbols in WCAG 2.1 (1.4.11).
TEST(ColourSettings, DefaultCurvesStandOutOnTheBackground) {
    // Relative luminance with the low byte weighted as red: each channel is linearised, then
    // weighted 0.2126, 0.7152 and 0.0722.
    const auto luminance = [](std::int32_t bgr) {
        const auto channel = [](int v) {
            const double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(bgr & 0xFF) + 0.7152 * channel((bgr >> 8) & 0xFF) +
               0.0722 * channel((bgr >> 16) & 0xFF);
    };
    // Ratio of the lighter to the darker luminance, each plus 0.05, from 1 for equal colours to 21
    // for black on white. The grey F0 channels linearise to about 0.87, so white on it gives 1.05
    // / 0.92 ≈ 1.14.
    const auto contrast = [&](std::int32_t a, std::int32_t b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    // White on this grey, the old default of optional channel 1, gives 1.1.
    EXPECT_LT(contrast(0xFFFFFF, 0xF0F0F0), 1.2);
    const ColourSettings c = DefaultColours();
    // Each curve colour is tried on two light greys and on white, and must reach a ratio of 3.
    for (const ColourId id :
         {ColourId::MultigraphPress, ColourId::MultigraphSal, ColourId::MultigraphCond,
          ColourId::MultigraphTemp, ColourId::MultigraphOxygen, ColourId::MultigraphSvel,
          ColourId::MultigraphOpt1, ColourId::MultigraphOpt2, ColourId::MultigraphOxMg,
          ColourId::MultigraphSigT, ColourId::Line})
        for (const std::int32_t background : {0xF0F0F0, 0xEFEFEF, 0xFFFFFF}) {
            SCOPED_TRACE(std::string(ColourName(id)) + " on " + std::to_string(background));
            EXPECT_GE(contrast(c[id], background), 3.0);
        }
}

}  // namespace
}  // namespace vx
