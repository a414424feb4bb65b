#include <gtest/gtest.h>

#include "data/AppSettings.h"
#include "graphs/ColourDialog.h"

namespace vx {
namespace {

constexpr std::int32_t kFace = 0xD4D0C8;  // the desktop's button face in this test

TEST(ColourDialog, ChoicesAreWrittenAndReadBackAtStartUp) {
    MemorySettingsStore store;
    ColourSettings current = DefaultColours();
    current[ColourId::GraphBackground] = 0x202020;
    TdlgColor d(current, kFace);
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

TEST(ColourDialog, OnlyTheLegendFollowsTheButtonFace) {
    MemorySettingsStore store;
    TdlgColor d(DefaultColours(), kFace);
    d.Pick(ColourId::LegendBackground, 0x112233);
    d.Pick(ColourId::LegendBackground, kFace);
    d.Pick(ColourId::GraphBackground, kFace);
    const ColourSettings chosen = d.Ok(store);
    EXPECT_EQ(store.ReadInteger(kColourSection, "LegendBackground", 0), kSystemButtonFace);
    EXPECT_EQ(chosen[ColourId::GraphBackground], kFace) << "kept as the RGB picked";
    EXPECT_EQ(ResolveColour(chosen[ColourId::LegendBackground], 0xABCDEF), 0xABCDEF);
}

TEST(ColourDialog, DefaultsAreNotWrittenUntilOk) {
    MemorySettingsStore store;
    ColourSettings mine = DefaultColours();
    mine[ColourId::Line] = 0x00FF00;
    WriteColours(mine, store);

    TdlgColor cancelled(mine, kFace);
    cancelled.Defaults();
    EXPECT_EQ(cancelled.Swatch(ColourId::Line), 0x0000FF);
    EXPECT_EQ(ColoursFrom(ReadAppSettings(store)), mine) << "Cancel: nothing written";

    TdlgColor accepted(mine, kFace);
    accepted.Defaults();
    const ColourSettings back = accepted.Ok(store);
    EXPECT_EQ(back[ColourId::Line], 0x0000FF);
    EXPECT_EQ(back[ColourId::MultigraphOpt1], 0xFFFFFF);
    EXPECT_EQ(back[ColourId::LegendBackground], kSystemButtonFace);
}

TEST(ColourDialog, LabelsNameTheOxygenUnit) {
    EXPECT_EQ(ColourLabel(ColourId::MultigraphOxMg, "µmol/l"), "Multigraph oxygen µmol/l color:");
    EXPECT_EQ(ColourLabel(ColourId::LegendBackground, ""), "Legend background color:");
    EXPECT_EQ(ColourLabel(ColourId::MultigraphSigT, ""), "Multigraph sigmaT/density color:");
}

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

}  // namespace
}  // namespace vx
