/*
 * Builds the "Burst" dialog as a form with a format box, a pressure-unit box, an instrument-number
 * spin box and OK and Cancel buttons. Each format change runs FormatChanged. When the first format
 * is chosen, it sets the unit to the first entry and disables the unit box. Format, Unit and
 * Instrument read the controls only when they are called.
 */
#include "app/instrument/BurstDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace vx {

BurstDialog::BurstDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Burst"));
    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("cbFormat"));
    format_->addItems({QStringLiteral("VX800"), QStringLiteral("Digi")});
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("cbUnit"));
    unit_->addItems({QStringLiteral("Decibar"), QStringLiteral("Bar"), QStringLiteral("PSI")});
    instrument_ = new QSpinBox(this);
    instrument_->setObjectName(QStringLiteral("spInstrument"));
    instrument_->setRange(0, 999999);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(format_, &QComboBox::currentIndexChanged, this, &BurstDialog::FormatChanged);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Format:"), format_);
    form->addRow(QStringLiteral("Pressure unit:"), unit_);
    form->addRow(QStringLiteral("Instrument number:"), instrument_);
    form->addRow(buttons);
    // The signal was connected after the items were added, so it never fired for the first format;
    // calling it here locks the unit box before the dialog is shown.
    FormatChanged();
}

void BurstDialog::FormatChanged() {
    const bool vx800 = format_->currentIndex() == 0;
    if (vx800)
        unit_->setCurrentIndex(0);
    unit_->setEnabled(!vx800);
}

BurstFormat BurstDialog::Format() const {
    return format_->currentIndex() == 1 ? BurstFormat::Digi : BurstFormat::Vx800;
}

BurstUnit BurstDialog::Unit() const {
    // The format is checked again here, so the first format gives decibar whatever index the unit
    // box holds.
    if (Format() == BurstFormat::Vx800)
        return BurstUnit::Decibar;
    switch (unit_->currentIndex()) {
        case 1:
            return BurstUnit::Bar;
        case 2:
            return BurstUnit::Psi;
        // Index 0, and -1 when nothing is selected, both give decibar.
        default:
            return BurstUnit::Decibar;
    }
}

int BurstDialog::Instrument() const {
    return instrument_->value();
}

}  // namespace vx
