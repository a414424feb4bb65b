/*
 * Maps each ColourId to its value name, default and AppSettings field through one table indexed by
 * the id's number. Defaults, the copies to and from AppSettings, and the writing to "Colors" all
 * walk this same table, so adding a colour means one row here, one enum value and a larger
 * kColourCount.
 */
#include "graphs/ColourSettings.h"

namespace vx {
namespace {

struct ColourEntry {
    std::string_view Name;
    std::int32_t Default;
    // A pointer to member, read and written as a.*Field.
    std::int32_t AppSettings::*Field;
};

// Row k belongs to the ColourId whose value is k, so the row order must follow the enum;
// reordering either one mixes names, defaults and fields.
constexpr std::array<ColourEntry, kColourCount> kColours = {{
    {"LegendBackground", kSystemButtonFace, &AppSettings::LegendBackground},
    {"GraphBackground", kSystemButtonFace, &AppSettings::GraphBackground},
    {"Line", 0x0000FF, &AppSettings::LineColour},
    {"MultigraphPress", 0xC000C0, &AppSettings::MultigraphPress},
    {"MultigraphSal", 0x0000FF, &AppSettings::MultigraphSal},
    {"MultigraphCond", 0x800080, &AppSettings::MultigraphCond},
    {"MultigraphTemp", 0x008000, &AppSettings::MultigraphTemp},
    {"MultigraphOxygen", 0x008080, &AppSettings::MultigraphOxygen},
    {"MultigraphSvel", 0xFF0000, &AppSettings::MultigraphSvel},
    {"MultigraphOpt1", 0x0066CC, &AppSettings::MultigraphOpt1},
    {"MultigraphOpt2", 0x808080, &AppSettings::MultigraphOpt2},
    {"MultigraphOxMg", 0x800000, &AppSettings::MultigraphOxMg},
    // Read at start-up as "MultigraphSigt": names are compared without case.
    {"MultigraphSigT", 0x808000, &AppSettings::MultigraphSigt},
}};

}  // namespace

std::int32_t ResolveColour(std::int32_t stored, std::int32_t buttonFaceBgr) {
    // Example: a stored 0xFF00000F draws as the button face, and 0x000000FF draws as itself. A
    // system colour other than the button face also draws as the button face.
    return IsSystemColour(stored) ? buttonFaceBgr : (stored & 0xFFFFFF);
}

std::string_view ColourName(ColourId id) {
    return kColours[static_cast<std::size_t>(id)].Name;
}

ColourSettings DefaultColours() {
    ColourSettings c;
    for (std::size_t k = 0; k < kColourCount; ++k)
        c.Values[k] = kColours[k].Default;
    return c;
}

ColourSettings ColoursFrom(const AppSettings& a) {
    ColourSettings c;
    for (std::size_t k = 0; k < kColourCount; ++k)
        c.Values[k] = a.*kColours[k].Field;
    return c;
}

void ColoursInto(const ColourSettings& c, AppSettings& a) {
    for (std::size_t k = 0; k < kColourCount; ++k)
        a.*kColours[k].Field = c.Values[k];
}

void WriteColours(const ColourSettings& c, SettingsStore& store) {
    for (std::size_t k = 0; k < kColourCount; ++k)
        store.WriteInteger(kColourSection, kColours[k].Name, c.Values[k]);
}

}  // namespace vx
