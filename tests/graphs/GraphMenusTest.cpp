/*
 * Checks the graph menu items, the popup hint, the depth button's kind and the window caption,
 * each derived from the session's channel flags and density setting. Each GraphTestFile is built
 * from the given flags, so one item can be compared across instruments by its Caption, Hint,
 * Visible and Enabled.
 */
#include <gtest/gtest.h>

#include "GraphTestFile.h"
#include "graphs/GraphMenus.h"

namespace vx {
namespace {

using test::GraphTestFile;
constexpr std::int32_t kCtd = ch::Salinity | ch::Conductivity | ch::Temperature | ch::Pressure;

TEST(GraphMenus, CaptionsFollowTheInstrumentAndTheDensityChoice) {
    // Without salinity or conductivity but with air pressure, the salinity/temperature item
    // becomes a temperature and air pressure item.
    GraphTestFile air(ch::Temperature | ch::Pressure | ch::AirPressure);
    const GraphMenuItem time =
        GraphMenuItemFor(GraphMode::Time, GraphKind::SalinityTemperature, air.s);
    EXPECT_EQ(time.Caption, "&Temperature / Air pressure");
    EXPECT_EQ(time.Hint, "Temperature and Air pressure/ time graph");
    EXPECT_TRUE(time.Visible);
    EXPECT_TRUE(time.Enabled);
    const GraphMenuItem depth =
        GraphMenuItemFor(GraphMode::Depth, GraphKind::SalinityTemperature, air.s);
    EXPECT_EQ(depth.Hint, "Temperature and Air pressure/ depth graph");
    EXPECT_FALSE(depth.Enabled) << "no depth graphs of air pressure";
    EXPECT_EQ(PopupSalinityItem(air.s).Hint, "Temperature and Air pressure graph");

    GraphTestFile ctd(kCtd);
    EXPECT_NE(GraphMenuItemFor(GraphMode::Time, GraphKind::SalinityTemperature, ctd.s).Caption,
              "&Temperature / Air pressure");
    // The density choice renames the second quantity: in situ gives Density, otherwise Sigma T.
    ctd.s.Settings.DensityInSitu = true;
    EXPECT_EQ(GraphMenuItemFor(GraphMode::Depth, GraphKind::SoundVelDensity, ctd.s).Caption,
              "Sound &velocity / Density");
    ctd.s.Settings.DensityInSitu = false;
    EXPECT_EQ(GraphMenuItemFor(GraphMode::Time, GraphKind::SoundVelDensity, ctd.s).Caption,
              "Sound &velocity / Sigma T");
}

TEST(GraphMenus, ItemsNeedTheirChannels) {
    struct Case {
        const char* legend;
        std::int32_t flags;
        bool salinity, conductivity, ts;
    };
    // The rows show that the T-S item needs temperature plus salinity or conductivity, and that
    // the conductivity item needs conductivity or salinity.
    const Case cases[] = {
        {"CTD", kCtd, true, true, true},
        {"conductivity only", ch::Conductivity | ch::Temperature | ch::Pressure, true, true, true},
        {"temperature logger", ch::Temperature | ch::Pressure, true, false, false},
        {"no temperature", ch::Salinity | ch::Pressure, true, true, false},
        {"pressure only", ch::Pressure, false, false, false},
    };
    for (const Case& c : cases) {
        GraphTestFile f(c.flags);
        const auto visible = [&f](GraphMode m, GraphKind k) {
            return GraphMenuItemFor(m, k, f.s).Visible;
        };
        EXPECT_EQ(visible(GraphMode::Time, GraphKind::SalinityTemperature), c.salinity) << c.legend;
        EXPECT_EQ(visible(GraphMode::Depth, GraphKind::ConductivityTemperature), c.conductivity)
            << c.legend;
        EXPECT_EQ(visible(GraphMode::Depth, GraphKind::DepthOrTs), c.ts) << c.legend;
        EXPECT_TRUE(visible(GraphMode::Time, GraphKind::DepthOrTs)) << c.legend;
        // Where the T-S diagram is unavailable, the depth button falls back to the
        // salinity/temperature kind.
        EXPECT_EQ(KindForDepthButton(GraphKind::DepthOrTs, f.s),
                  c.ts ? GraphKind::DepthOrTs : GraphKind::SalinityTemperature)
            << c.legend;
    }
}

TEST(GraphMenus, WindowCaptionNamesInstrumentAndFile) {
    GraphTestFile f(kCtd | ch::SoundVel | ch::Oxygen);
    // The caption adds the instrument name and the file base's last component with .VX8; an
    // unloaded store leaves only the program name.
    EXPECT_EQ(WindowCaption("Pelagon 800", f.s), "Pelagon 800 - SCTDOXc 810 - CAST01.VX8");
    f.s.Store.Loaded = false;
    EXPECT_EQ(WindowCaption("Pelagon 800", f.s), "Pelagon 800");
}

}  // namespace
}  // namespace vx
