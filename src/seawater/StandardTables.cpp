/*
 * Builds table settings from the stored settings and holds the derived tables. Build fills the
 * sectioned and standard-depth rows from one ProfileSampler over the selected series, which passes
 * over the Hidden records. It then drops the crossing list, which Crossings rebuilds only when
 * next asked. Clear empties everything, including the averaging windows.
 */
#include "seawater/StandardTables.h"

#include <algorithm>

#include "seawater/ProfileSampler.h"

namespace vx {

TableSettings TableSettingsOf(const AppSettings& values) {
    TableSettings t;
    t.StdDepths = values.StdDepths;
    t.StdTemps = values.StdTemps;
    t.Sections = values.Sections;
    t.MultiPass.Enabled = values.MultiPassShown;
    t.MultiPass.MaxDepth = values.MultiPassMaxDepth;
    // A stored value of 0 or below becomes 1, so the averaging window is always at least one
    // minute.
    t.MultiPass.AvgTimeMinutes = std::max(values.MultiPassAvgMinutes, 1);
    return t;
}

void StandardTables::Build(Session& s, const TableSettings& t) {
    SelectedSeriesScope scope(s);
    ProfileSampler p(s, Hidden);
    sectioned_ = vx::SectionedRows(p, t.Sections, t.MultiPass, s.Sel.UpCast, windows_);
    stdDepth_ = vx::StdDepthRows(p, t.StdDepths, s.Sel.UpCast);
    levelCounts_ = SectionLevelCounts(t.Sections, s.Sel.Stats.Depth.Max);
    crossings_ = CrossingList{};
}

const CrossingList& StandardTables::Crossings(Session& s, const TableSettings& t) {
    if (!crossings_.Valid)
        crossings_ = BuildCrossingList(s, t.StdTemps, Hidden);
    return crossings_;
}

void StandardTables::Clear() {
    stdDepth_.clear();
    sectioned_.clear();
    windows_.clear();
    levelCounts_ = {0, 0, 0};
    crossings_ = CrossingList{};
}

}  // namespace vx
