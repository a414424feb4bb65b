/*
 * Checks how stored start-up settings are applied to a Session. Values are read from an in-memory
 * store, mapped to session fields and unit codes, and written back when the selection changes.
 */
#include <gtest/gtest.h>

#include "data/SessionSettingsIo.h"
#include "data/SettingsRegistry.h"

namespace vx {
namespace {

TEST(SessionSettings, StartUpValuesSteerTheSession) {
    MemorySettingsStore store;
    store.WriteInteger("Settings", "OxUnit", 4);
    store.WriteBool("Settings", "Density", false);
    store.WriteBool("Settings", "DepthInMeters", true);
    // A comma decimal separator is accepted: "0,5" becomes 0.5.
    store.WriteString("Options", "MinDybdeForslag", "0,5");
    store.WriteBool("Settings", "GPS", true);
    Session s;
    ApplyAppSettings(ReadAppSettings(store), s);
    EXPECT_EQ(s.Settings.OxUnit, 2) << "stored 4 is µmol/kg";
    EXPECT_FALSE(s.Settings.DensityInSitu);
    EXPECT_EQ(s.Settings.DepthType, 1);
    EXPECT_TRUE(s.Settings.GpsDisplay);
    EXPECT_DOUBLE_EQ(s.Sel.MinDepth, 0.5);
}

TEST(SessionSettings, MaskChoiceIsStoredWhenItChanges) {
    MemorySettingsStore store;
    store.WriteBool("Select", "Mask0Depth", false);
    Session s;
    // Connecting reads Mask0Depth into the selection and stores later changes made through
    // OnMaskShallowChanged.
    ConnectSelectionSettings(s, store);
    EXPECT_FALSE(s.Sel.MaskShallow);
    s.OnMaskShallowChanged(true);
    EXPECT_TRUE(SettingsRegistry(store, "Select").ReadBoolDef("Mask0Depth", false));
}

TEST(SessionSettings, MinimumDepthMaskTakesEitherSeparator) {
    MemorySettingsStore store;
    Session s;
    // Before anything is set, the minimum depth mask reads 0.1.
    EXPECT_EQ(MinDepthMaskText(s), "0.1");
    EXPECT_TRUE(SetMinDepthMask(s, store, "2,26"));
    EXPECT_DOUBLE_EQ(s.Sel.MinDepth, 2.26);
    // The value is applied in full (2.26) but stored rounded to one decimal as "2.3".
    EXPECT_EQ(SettingsRegistry(store, "Options").ReadStringDef("MinDybdeForslag", ""), "2.3");
    EXPECT_FALSE(SetMinDepthMask(s, store, "deep"));
    EXPECT_DOUBLE_EQ(s.Sel.MinDepth, 2.26) << "not a number: nothing changes";
}

}  // namespace
}  // namespace vx
