/*
 * Two number fields and a check box edit the multi-pass settings, and MultiPassFromFields turns
 * them into a MultiPassSettings built over the old values. RunMultiPassDialog builds the old
 * values from AppSettings. On OK it writes the choice back into AppSettings and into three keys of
 * the store's "Settings" section, then flushes the store. Cancel changes neither.
 */
#include "app/dialogs/MultiPassDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/NumberText.h"

namespace vx {

namespace {

// The values of the "Settings" section the dialog owns.
constexpr const char* kSettingsSection = "Settings";
// The stored names of the three values, which are read back under these same keys.
constexpr const char* kMultiPassShownKey = "ShowDypSectSnitt";
constexpr const char* kMultiPassMaxDepthKey = "StdDypAvgMax";
constexpr const char* kMultiPassAvgTimeKey = "StdDypAvgTime";

// A row holding the edit and its unit label, for a form row.
QHBoxLayout* WithUnit(QLineEdit* edit, const QString& unit, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(new QLabel(unit, parent));
    return row;
}

}  // namespace

MultiPassSettings MultiPassFromFields(bool ticked, const QString& maxDepth, const QString& avgTime,
                                      const MultiPassSettings& old) {
    // Starting from old keeps depth and time as they were when unticked.
    MultiPassSettings chosen = old;
    chosen.Enabled = ticked;
    if (!ticked)
        return chosen;
    // Text that is no whole number, such as "abc", gives 0, which the tooltip describes as showing
    // all depths.
    chosen.MaxDepth = IntegerOfText(maxDepth).value_or(0);
    // "", "abc" and "0" all end as 1 minute; "15" stays 15.
    chosen.AvgTimeMinutes = IntegerOfText(avgTime).value_or(1);
    if (chosen.AvgTimeMinutes <= 0)
        chosen.AvgTimeMinutes = 1;
    return chosen;
}

MultiPassDialog::MultiPassDialog(const MultiPassSettings& shown, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TdlgMultiPassSetup"));
    setWindowTitle(QString::fromLatin1(kCaption));
    maxDepth_ = new QLineEdit(QString::number(shown.MaxDepth), this);
    maxDepth_->setObjectName(QStringLiteral("edMaxDepth"));
    maxDepth_->setToolTip(tr("0 = Show all"));
    avgTime_ = new QLineEdit(QString::number(shown.AvgTimeMinutes), this);
    avgTime_->setObjectName(QStringLiteral("edAvgTime"));
    show_ = new QCheckBox(tr("Display multiple pass standard depth sections"), this);
    show_->setObjectName(QStringLiteral("cbShowDypSectSnitt"));
    show_->setChecked(shown.Enabled);

    auto* form = new QFormLayout;
    form->addRow(tr("Maximum depth:"), WithUnit(maxDepth_, QStringLiteral("m"), this));
    form->addRow(tr("Averaging time:"), WithUnit(avgTime_, QStringLiteral("min"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(show_);
    all->addWidget(buttons);
    maxDepth_->setFocus();
}

MultiPassSettings MultiPassDialog::Chosen(const MultiPassSettings& old) const {
    return MultiPassFromFields(show_->isChecked(), maxDepth_->text(), avgTime_->text(), old);
}

bool RunMultiPassDialog(QWidget* parent, AppSettings& values, SettingsStore& store) {
    // The fields are given in the order Enabled, MaxDepth, AvgTimeMinutes, matching the
    // assignments below.
    const MultiPassSettings old{values.MultiPassShown, values.MultiPassMaxDepth, values.MultiPassAvgMinutes};
    MultiPassDialog dlg(old, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    const MultiPassSettings chosen = dlg.Chosen(old);
    values.MultiPassShown = chosen.Enabled;
    values.MultiPassMaxDepth = chosen.MaxDepth;
    values.MultiPassAvgMinutes = chosen.AvgTimeMinutes;
    store.WriteBool(kSettingsSection, kMultiPassShownKey, chosen.Enabled);
    store.WriteInteger(kSettingsSection, kMultiPassMaxDepthKey, chosen.MaxDepth);
    store.WriteInteger(kSettingsSection, kMultiPassAvgTimeKey, chosen.AvgTimeMinutes);
    // Flushed once, after all three writes.
    store.Flush();
    return true;
}

}  // namespace vx
