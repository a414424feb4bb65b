/*
 * Edits a SpikeForm in place for the spike-removal command. The constructor builds the range
 * fields and one check box per channel field of the form. Show copies each field's Checked and
 * Enabled state into its box, and Take copies the texts and ticks back. A click on Salinity or All
 * values takes the widgets into the form, lets SetSalinity or SetAllValues change the linked
 * fields, then shows the whole form again, so the form stays the source of every box's state. A
 * click like that writes into the form before OK or Cancel is pressed; OK takes once more before
 * closing.
 */
#include "app/dialogs/DeleteDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx {

DeleteDialog::DeleteDialog(SpikeForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("TDeleteDlg"));
    setWindowTitle(QString::fromStdString(form_.Caption));

    first_ = new QLineEdit(QString::fromStdString(form_.FirstText), this);
    first_->setObjectName(QStringLiteral("Edit1"));
    last_ = new QLineEdit(QString::fromStdString(form_.LastText), this);
    last_->setObjectName(QStringLiteral("Edit2"));
    auto* range = new QFormLayout;
    range->addRow(tr(kFirstToDeleteLabel), first_);
    range->addRow(tr(kLastToDeleteLabel), last_);

    auto* group = new QGroupBox(tr(kDeleteValuesFromLabel), this);
    group->setObjectName(QStringLiteral("gbChannels"));
    // Pointer-to-member table: each entry names the SpikeForm field a box mirrors and its object
    // name, and boxes_ keeps the same pairing so Show and Take reach the field through
    // form_.*Field.
    const struct {
        SpikeCheckBox SpikeForm::*field;
        const char* name;
    } channelBoxes[] = {{&SpikeForm::Sal, "cbSal"},   {&SpikeForm::Cond, "cbCond"},
                        {&SpikeForm::Temp, "cbTemp"}, {&SpikeForm::Ox, "cbOx"},
                        {&SpikeForm::Opt1, "cbOpt1"}, {&SpikeForm::Opt2, "cbOpt2"},
                        {&SpikeForm::Svel, "cbSvel"}, {&SpikeForm::Depth, "cbDepth"},
                        {&SpikeForm::All, "cbAll"},   {&SpikeForm::Pos, "cbPos"}};
    auto* grid = new QGridLayout(group);
    int i = 0;
    for (const auto& entry : channelBoxes) {
        auto* box = new QCheckBox(QString::fromStdString((form_.*entry.field).Label), group);
        box->setObjectName(QString::fromLatin1(entry.name));
        boxes_.push_back({entry.field, box});
        // Five rows per column, so the ten boxes fill two columns; for example the sixth entry (i
        // = 5, Opt1) lands in row 0, column 1.
        grid->addWidget(box, i % 5, i / 5);
        ++i;
    }
    // Runs before any click handler is connected; setChecked emits toggled, not clicked, so it
    // would not reach those handlers anyway.
    Show();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(range);
    all->addWidget(group);
    all->addWidget(buttons);

    // The salinity box carries its disabled conductivity twin; "All values"
    // carries every channel box and frees "Position" only when unticked.
    for (const Box& b : boxes_) {
        // Only the Sal and All boxes get handlers; the other boxes are read back only by Take.
        if (b.Field == &SpikeForm::Sal)
            connect(b.Widget, &QCheckBox::clicked, this, [this](bool on) {
                // Take first, so the form holds every box's current tick and the typed range; Show
                // then rewrites all boxes from what the helper changed.
                Take();
                SetSalinity(form_, on);
                Show();
            });
        else if (b.Field == &SpikeForm::All)
            connect(b.Widget, &QCheckBox::clicked, this, [this](bool on) {
                Take();
                SetAllValues(form_, on);
                Show();
            });
    }
    first_->setFocus();
}

void DeleteDialog::Show() {
    for (const Box& b : boxes_) {
        const SpikeCheckBox& field = form_.*b.Field;
        b.Widget->setChecked(field.Checked);
        b.Widget->setEnabled(field.Enabled);
    }
}

void DeleteDialog::Take() {
    // Surrounding whitespace is trimmed; the texts go into the form unparsed.
    form_.FirstText = first_->text().trimmed().toStdString();
    form_.LastText = last_->text().trimmed().toStdString();
    for (const Box& b : boxes_)
        (form_.*b.Field).Checked = b.Widget->isChecked();
}

void DeleteDialog::accept() {
    Take();
    QDialog::accept();
}

// A modal run on the stack; the caller's form is edited in place and the return value only reports
// OK.
bool RunDeleteDialog(QWidget* parent, SpikeForm& form) {
    DeleteDialog dlg(form, parent);
    return dlg.exec() == QDialog::Accepted;
}

CommandResult RunRemoveSpikes(QWidget* parent, Session& s, ChannelCatalogue& cat) {
    return RemoveSpikesCommand(s, cat,
                               [parent](SpikeForm& form) { return RunDeleteDialog(parent, form); });
}

}  // namespace vx
