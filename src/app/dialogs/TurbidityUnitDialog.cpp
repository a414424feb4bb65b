/*
 * Lets the user pick the turbidity unit from radio buttons and applies the choice. The dialog is a
 * RadioChoiceDialog built from the kTurbUnitItems texts. RunTurbUnitDialog preselects the current
 * unit, and on OK it applies the item, copies the unit into the stored settings and recomputes the
 * selection statistics when a file is loaded.
 */
#include "app/dialogs/TurbidityUnitDialog.h"

#include "data/UnitDialogs.h"
#include "seawater/SelectionOps.h"

namespace vx {

namespace {
// The items are built from the kTurbUnitItems list in its order, so item indexes follow that
// order.
QStringList TurbItems() {
    QStringList items;
    for (std::string_view item : kTurbUnitItems)
        items << QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()));
    return items;
}
}  // namespace

TurbidityUnitDialog::TurbidityUnitDialog(QWidget* parent)
    : RadioChoiceDialog(QString::fromLatin1(kTurbUnitCaption.data(),
                                          static_cast<qsizetype>(kTurbUnitCaption.size())),
                      "rgTurbUnit", tr("Turbidity unit"), TurbItems(), parent) {
    setObjectName(QStringLiteral("TdlgTurbUnit"));
}

bool RunTurbUnitDialog(QWidget* parent, Session& s, ChannelCatalogue& cat, AppSettings& values) {
    TurbidityUnitDialog dlg(parent);
    // A TurbUnit of 1 selects the second item, and every other value selects the first.
    dlg.SetItemIndex(s.Settings.TurbUnit == 1 ? 1 : 0);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    ApplyTurbUnitItem(s, cat, dlg.ItemIndex());
    // The unit is copied from the session after ApplyTurbUnitItem has set it, so the stored
    // settings get the value it chose.
    values.TurbUnit = s.Settings.TurbUnit;
    // Statistics are recomputed only when data is loaded.
    if (s.Store.Loaded)
        ComputeSelectionStats(s);
    return true;
}

}  // namespace vx
