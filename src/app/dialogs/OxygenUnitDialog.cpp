/*
 * Radio-choice dialog listing kOxUnitItems. RunOxUnitDialog checks the item for the session's
 * current unit, and on OK applies the chosen item to the session and catalogue. It then copies the
 * resulting unit into values and, with a file loaded, recomputes the selection statistics.
 */
#include "app/dialogs/OxygenUnitDialog.h"

#include "data/UnitDialogs.h"
#include "seawater/SelectionOps.h"

namespace vx {

namespace {
// Item i of the dialog is kOxUnitItems[i], in that order.
QStringList OxItems() {
    QStringList items;
    for (std::string_view item : kOxUnitItems)
        items << QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()));
    return items;
}
}  // namespace

OxygenUnitDialog::OxygenUnitDialog(QWidget* parent)
    : RadioChoiceDialog(
          QString::fromLatin1(kOxUnitCaption.data(), static_cast<qsizetype>(kOxUnitCaption.size())),
          "rgOxUnit", tr("Oxygen unit"), OxItems(), parent) {
    setObjectName(QStringLiteral("TdlgOxUnit"));
}

bool RunOxUnitDialog(QWidget* parent, Session& s, ChannelCatalogue& cat, AppSettings& values) {
    OxygenUnitDialog dlg(parent);
    dlg.SetItemIndex(OxUnitItemOf(s.Settings.OxUnit));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    ApplyOxUnitItem(s, cat, dlg.ItemIndex());
    // Copied from the session after ApplyOxUnitItem, so values holds the unit that was actually
    // applied.
    values.OxUnit = s.Settings.OxUnit;
    if (s.Store.Loaded)
        ComputeSelectionStats(s);
    return true;
}

}  // namespace vx
