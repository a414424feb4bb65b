#include "UnitDialogs.h"

namespace vx {

namespace {
// Maps the radio item index to the unit code: item 2 (µmol/l) is code 3.
constexpr int kUnitOfItem[4] = {0, 1, 3, 2};
}  // namespace

int OxUnitItemOf(int unitCode) {
    for (int item = 0; item < 4; ++item)
        if (kUnitOfItem[item] == unitCode)
            return item;
    // An unknown code checks item 0.
    return 0;
}

int OxUnitOfItem(int item) {
    return item >= 0 && item < 4 ? kUnitOfItem[item] : 0;
}

void ApplyOxUnitItem(Session& s, ChannelCatalogue& cat, int item) {
    s.Settings.OxUnit = OxUnitOfItem(item);
    cat.SelectEntries(s);
}

void ApplyTurbUnitItem(Session& s, ChannelCatalogue& cat, int item) {
    // Any item but 1 selects FTU, code 0.
    s.Settings.TurbUnit = item == 1 ? 1 : 0;
    cat.SelectEntries(s);
}

}  // namespace vx
