/*
 * Offers three date/time formats for the list export as radio items and keeps the chosen index in
 * the settings values.
 */
#include "app/dialogs/ExportDateTimeDialog.h"

namespace vx {

ExportDateTimeDialog::ExportDateTimeDialog(QWidget* parent)
    : RadioChoiceDialog(
          QStringLiteral("Export file date / time format"), "rgDateTimeFormat",
          tr("Date / time format"),
          {QStringLiteral("Use computer settings"), QStringLiteral("dd.mm.yyyy hh:mm:ss"),
           QStringLiteral("mm/dd/yyyy hh:mm:ss AM/PM")},
          parent) {
    setObjectName(QStringLiteral("TdlgExportDateTime"));
}

bool RunExportDateTimeDialog(QWidget* parent, AppSettings& values) {
    ExportDateTimeDialog dlg(parent);
    dlg.SetItemIndex(values.ExportLocale);
    // Cancel, or no checked item, leaves values.ExportLocale unchanged and returns false.
    if (dlg.exec() != QDialog::Accepted || dlg.ItemIndex() < 0)
        return false;
    values.ExportLocale = dlg.ItemIndex();
    return true;
}

}  // namespace vx
