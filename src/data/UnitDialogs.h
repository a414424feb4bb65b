// The oxygen-unit and turbidity-unit choices ("Oxygen unit", "Turbidity
// unit") without their widgets: the radio items, which one is checked for
// the session's unit, and the effect of OK.
#pragma once

#include <array>
#include <string_view>

#include "ChannelCatalogue.h"
#include "Session.h"

namespace vx {

inline constexpr std::string_view kOxUnitCaption = "Oxygen unit";
inline constexpr std::array<std::string_view, 4> kOxUnitItems = {"mg/l", "ml/l", "µmol/l",
                                                                 "µmol/kg"};
inline constexpr std::string_view kTurbUnitCaption = "Turbidity unit";
inline constexpr std::array<std::string_view, 2> kTurbUnitItems = {"FTU", "NTU"};

// The radio items are in another order than the unit codes (0 mg/l, 1 ml/l,
// 2 µmol/kg, 3 µmol/l).
int OxUnitItemOf(int unitCode);
int OxUnitOfItem(int item);

// OK: the session takes the unit and the catalogue relabels its entries.
void ApplyOxUnitItem(Session& s, ChannelCatalogue& cat, int item);
void ApplyTurbUnitItem(Session& s, ChannelCatalogue& cat, int item);

}  // namespace vx
