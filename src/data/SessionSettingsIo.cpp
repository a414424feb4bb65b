/*
 * Copies start-up settings into a session and keeps two selection settings in the settings store,
 * flushing the store after each write.
 */
#include "SessionSettingsIo.h"

#include "SettingsRegistry.h"

namespace vx {

void ApplyAppSettings(const AppSettings& a, Session& s) {
    s.Settings.ShowCalcdensity = a.ShowCalcdensity;
    s.Settings.GpsDisplay = a.Gps;
    s.Settings.DensityInSitu = a.Density;
    s.Settings.DepthType = a.DepthType;
    s.Settings.OxUnit = a.OxUnit;
    s.Settings.TurbUnit = a.TurbUnit;
    s.Sel.MinDepth = a.MinDybdeForslag;
    // Derived flags depend on ShowCalcdensity, so they are recomputed only after every value is in
    // place.
    s.DeriveFlags();
}

void ConnectSelectionSettings(Session& s, SettingsStore& store) {
    SettingsRegistry reg(store);
    // Without a Select key MaskShallow keeps the value it already has.
    if (reg.OpenKey("Select", false))
        s.Sel.MaskShallow = reg.ReadBoolDef("Mask0Depth", true);
    s.OnMaskShallowChanged = [&store](bool on) {
        store.WriteBool("Select", "Mask0Depth", on);
        store.Flush();
    };
}

std::string MinDepthMaskText(const Session& s) {
    return FixedText(s.Sel.MinDepth, 1);
}

bool SetMinDepthMask(Session& s, SettingsStore& store, std::string_view text) {
    const auto value = ParseDecimalText(NormaliseDecimalSeparator(text));
    // An unparsable text leaves both the session and the store untouched.
    if (!value)
        return false;
    s.Sel.MinDepth = *value;
    store.WriteString("Options", "MinDybdeForslag", FixedText(*value, 1));
    store.Flush();
    return true;
}

}  // namespace vx
