/*
 * Checks the unit pickers. An oxygen list item maps to a stored unit code, and the code maps back;
 * for the two micromole units, item and code differ. Applying an item stores its code in the
 * settings and relabels the catalogue column. An out-of-range item gives code 0.
 */
#include <gtest/gtest.h>

#include "data/UnitDialogs.h"

namespace vx {
namespace {

TEST(UnitDialogs, OxygenItemsMapToUnitCodes) {
    struct Case {
        int item, code;
        const char* unit;
    } cases[] = {{0, 0, "mg/l"}, {1, 1, "ml/l"}, {2, 3, "µmol/l"}, {3, 2, "µmol/kg"}};
    Session s;
    ChannelCatalogue cat;
    for (const auto& c : cases) {
        EXPECT_EQ(OxUnitOfItem(c.item), c.code);
        EXPECT_EQ(OxUnitItemOf(c.code), c.item);
        EXPECT_EQ(kOxUnitItems[c.item], c.unit);
        ApplyOxUnitItem(s, cat, c.item);
        EXPECT_EQ(s.Settings.OxUnit, c.code);
        EXPECT_EQ(cat.OxConcentration.Unit, c.unit) << "the concentration column follows";
    }
    EXPECT_EQ(OxUnitOfItem(9), 0);
}

TEST(UnitDialogs, TurbidityItemsRelabelTheTurbidityEntry) {
    Session s;
    ChannelCatalogue cat;
    ApplyTurbUnitItem(s, cat, 1);
    EXPECT_EQ(s.Settings.TurbUnit, 1);
    // Item 1 relabels the turbidity entry as NTU, and item 0 gives the FTU heading.
    EXPECT_EQ(cat.Entry(ChannelEntry::Turbidity).Unit, "NTU");
    ApplyTurbUnitItem(s, cat, 0);
    EXPECT_EQ(cat.Entry(ChannelEntry::Turbidity).ShortHeading, "T (FTU)");
}

}  // namespace
}  // namespace vx
