/*
 * Offers the depth types as radio items and applies the chosen index to the session settings, the
 * catalogue's entries, the profile depths and, with a file loaded, the selection statistics.
 */
#include "app/dialogs/DepthTypeDialog.h"

#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"

namespace vx {

DepthTypeDialog::DepthTypeDialog(QWidget* parent)
    : RadioChoiceDialog(
          QStringLiteral("Depth calculation"), "rgDepthType", tr("Show depth/pressure"),
          {QStringLiteral("Pressure dbar (no calc.)"), QStringLiteral("Depth (Unesco 1983)"),
           QStringLiteral("Depth = P/(Density x Gravity)  Fixed position"),
           QStringLiteral("Depth = P/(Density x Gravity)  Profiling")},
          parent) {
    setObjectName(QStringLiteral("TdlgDepthType"));
}

void ApplyDepthType(Session& s, ChannelCatalogue& cat, int depthType) {
    s.Settings.DepthType = depthType;
    // The setting is stored first so that the catalogue's reselection and the depth recomputation
    // both see the new type.
    cat.SelectEntries(s);
    RecomputeProfileDepths(s);
    if (s.Store.Loaded)
        ComputeSelectionStats(s);
}

bool RunDepthTypeDialog(QWidget* parent, Session& s, ChannelCatalogue& cat, AppSettings& values) {
    DepthTypeDialog dlg(parent);
    dlg.SetItemIndex(s.Settings.DepthType);
    // Nothing checked (index below 0) counts as Cancel, so nothing is applied.
    if (dlg.exec() != QDialog::Accepted || dlg.ItemIndex() < 0)
        return false;
    ApplyDepthType(s, cat, dlg.ItemIndex());
    values.DepthType = s.Settings.DepthType;
    return true;
}

}  // namespace vx
