/*
 * Reads and writes the multigraph's remembered state in the store's Multigraph section, one value
 * name per setting. Both functions use the same names, so a written value is read back under the
 * same key. Index 0, the depth curve, has an empty name and both loops skip it, so it keeps its
 * default.
 */
#include "multigraph/MultigraphSettings.h"

namespace vx {
namespace {

// Value names of the curves' tick boxes, in axis order (depth is not kept).
constexpr std::array<std::string_view, kCurveCount> kActiveNames = {
    "",           "ActiveSal",  "ActiveCond",   "ActiveTemp", "ActiveOxygen",
    "ActiveOxMg", "ActiveSigT", "ActiveSvel",   "ActiveOpt1", "ActiveOpt2",
    "ActiveSA",   "ActiveCT",   "ActiveSigma0", "ActiveN2"};

}  // namespace

MultigraphSettings ReadMultigraphSettings(const SettingsStore& store) {
    const std::string_view sec = kMultigraphSection;
    MultigraphSettings m;
    // A missing tick box value falls back to the struct's default, so on a first run the TEOS-10
    // curves stay unticked.
    for (std::size_t k = 1; k < kCurveCount; ++k)
        m.Active[k] = store.ReadBool(sec, kActiveNames[k], m.Active[k]);
    m.WideGraphs = store.ReadBool(sec, "WideGraphs", true);
    // Only a stored 1 gives the time base; a missing value, 0 or any other number gives depth.
    m.Base = store.ReadInteger(sec, "GraphBase", 0) == 1 ? GraphBase::Time : GraphBase::Depth;
    m.ShowAllPoints = store.ReadBool(sec, "ShowAllPoints", false);
    m.Geometry.Left = store.ReadInteger(sec, "Left", 0);
    m.Geometry.Top = store.ReadInteger(sec, "Top", 0);
    // A zero width or height, as a missing value gives, leaves Geometry not Valid.
    m.Geometry.Width = store.ReadInteger(sec, "Width", 0);
    m.Geometry.Height = store.ReadInteger(sec, "Height", 0);
    return m;
}

void WriteMultigraphSettings(const MultigraphSettings& m, SettingsStore& store) {
    const std::string_view sec = kMultigraphSection;
    for (std::size_t k = 1; k < kCurveCount; ++k)
        store.WriteBool(sec, kActiveNames[k], m.Active[k]);
    store.WriteBool(sec, "WideGraphs", m.WideGraphs);
    store.WriteInteger(sec, "GraphBase", static_cast<int>(m.Base));
    store.WriteBool(sec, "ShowAllPoints", m.ShowAllPoints);
    store.WriteInteger(sec, "Left", m.Geometry.Left);
    store.WriteInteger(sec, "Top", m.Geometry.Top);
    store.WriteInteger(sec, "Width", m.Geometry.Width);
    store.WriteInteger(sec, "Height", m.Geometry.Height);
}

}  // namespace vx
