/*
 * Builds the offset entry dialog: eight labelled offset edits, an auto-adjust check box, a choice
 * between all and selected measurements, and OK/Cancel. AdjustDialogFor turns the session and the
 * two optional headings into the option labels, whether the box can be used, and which edits are
 * enabled. Follow reapplies that state each time the box is toggled. accept parses every edit and
 * fills offsets_ only when all eight read as numbers. RunAdjustDialog then hands offsets_ to
 * AdjustMeasurements.
 */
#include "app/dialogs/OffsetDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/dialogs/NumberText.h"

namespace vx {

namespace {

// Object name and label text of one offset edit. The & marks the mnemonic letter, which setBuddy
// sends to the edit.
struct FieldInfo {
    const char* name;
    const char* label;
};
// In the order of OffsetDialog::Field.
constexpr FieldInfo kFields[] = {
    {"edSal", "&Salinity"},    {"edCond", "&Conductivity"}, {"edTemp", "&Temperature"},
    {"edOx", "O&xygen sat.%"}, {"edSvel", "Sound&Vel"},     {"edPress", "&Pressure"},
    {"edOpt1", "Option1"},     {"edOpt2", "Option2"},
};

}  // namespace

OffsetDialog::OffsetDialog(const Session& s, const ChannelCatalogue& cat, QWidget* parent)
    : QDialog(parent), s_(s), heading1_(cat.Optional1.Heading), heading2_(cat.Optional2.Heading) {
    setObjectName(QStringLiteral("TdlgOffset"));
    setWindowTitle(QString::fromLatin1(kCaption));

    auto* grid = new QGridLayout;
    // Row i of the grid holds field i. kFields must list FieldCount entries in Field order, or
    // kFields[i] names the wrong edit.
    for (int i = 0; i < FieldCount; ++i) {
        // Each offset starts at "0", so a field the user never touches is read as a zero offset in
        // accept.
        edits_[i] = new QLineEdit(QStringLiteral("0"), this);
        edits_[i]->setObjectName(QString::fromLatin1(kFields[i].name));
        labels_[i] = new QLabel(tr(kFields[i].label), this);
        labels_[i]->setBuddy(edits_[i]);
        grid->addWidget(labels_[i], i, 0);
        grid->addWidget(edits_[i], i, 1);
    }
    // Auto-adjust is passed as true here only to get the labels and whether the box can be
    // enabled. The edits' enabled state comes later from Follow.
    const AdjustDialogState state = AdjustDialogFor(s_, true, heading1_, heading2_);
    labels_[Opt1]->setText(QString::fromStdString(state.Option1Label));
    labels_[Opt2]->setText(QString::fromStdString(state.Option2Label));

    // The check box's own text is its label: clicking it toggles the box.
    auto_ = new QCheckBox(QString::fromStdString(state.AutoAdjustLabel), this);
    auto_->setObjectName(QStringLiteral("cbAutoAdjust"));
    // The box starts ticked exactly when it can be used, and a disabled box starts unticked.
    auto_->setEnabled(state.AutoAdjustEnabled);
    auto_->setChecked(state.AutoAdjustEnabled);

    auto* applyTo = new QGroupBox(tr("Apply to "), this);
    applyTo->setObjectName(QStringLiteral("rgApplyTo"));
    all_ = new QRadioButton(tr("&All measurements"), applyTo);
    selected_ = new QRadioButton(tr("S&elected measurements"), applyTo);
    all_->setObjectName(QStringLiteral("rbAll"));
    selected_->setObjectName(QStringLiteral("rbSelected"));
    selected_->setChecked(true);
    auto* column = new QVBoxLayout(applyTo);
    column->addWidget(all_);
    column->addWidget(selected_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(auto_);
    all->addWidget(applyTo);
    all->addWidget(buttons);

    // The toggled connection is made after setChecked, so the initial tick does not reach Follow.
    // This call sets the edits' enabling without clearing any text.
    Follow(false);
    connect(auto_, &QCheckBox::toggled, this, [this](bool on) { Follow(on); });
}

void OffsetDialog::Follow(bool autoTicked) {
    // Uses the box's current state, not autoTicked. For example, Follow(false) at construction
    // with the box ticked still enables the edits as for a ticked box.
    const AdjustDialogState d = AdjustDialogFor(s_, auto_->isChecked(), heading1_, heading2_);
    // Must follow the Field order, because enabled[i] is applied to edits_[i].
    const bool enabled[FieldCount] = {
        d.SalinityEnabled, d.ConductivityEnabled, d.TemperatureEnabled, d.OxygenEnabled,
        d.SoundVelEnabled, d.PressureEnabled,     d.Optional1Enabled,   d.Optional2Enabled};
    for (int i = 0; i < FieldCount; ++i)
        edits_[i]->setEnabled(enabled[i]);
    // Texts are reset only when the box becomes ticked; unticking it leaves whatever the user
    // typed.
    if (autoTicked) {
        // Salinity, conductivity and sound velocity now follow T and P.
        const DerivedFlags& f = s_.Store.Flags();
        // Only the channels the store flags as present are zeroed; the others keep their text.
        if (f.HasSalinity)
            edits_[Sal]->setText(QStringLiteral("0"));
        if (f.HasConductivity)
            edits_[Cond]->setText(QStringLiteral("0"));
        if (f.HasSoundVel)
            edits_[Svel]->setText(QStringLiteral("0"));
    }
}

void OffsetDialog::accept() {
    // All eight values are collected before offsets_ is touched, so a refused OK leaves offsets_
    // as it was.
    double v[FieldCount] = {};
    for (int i = 0; i < FieldCount; ++i) {
        const std::optional<double> n = NumberOfText(edits_[i]->text());
        // The first unreadable field in Field order gets the focus and its text selected. Fields
        // after it are not checked.
        if (!n) {
            edits_[i]->setFocus();
            edits_[i]->selectAll();
            return;
        }
        v[i] = *n;
    }
    offsets_.Salinity = v[Sal];
    offsets_.Conductivity = v[Cond];
    offsets_.Temperature = v[Temp];
    offsets_.Oxygen = v[Ox];
    offsets_.SoundVel = v[Svel];
    offsets_.Pressure = v[Press];
    offsets_.Optional1 = v[Opt1];
    offsets_.Optional2 = v[Opt2];
    // A disabled box never counts as auto-adjust, even if it shows a tick.
    offsets_.AutoAdjust = auto_->isEnabled() && auto_->isChecked();
    // Only the "all" button is stored; false means the selected measurements.
    offsets_.AllMeasurements = all_->isChecked();
    QDialog::accept();
}

// Returns Cancelled after a message when no file is loaded, and Cancelled when the dialog is
// cancelled. Otherwise it returns AdjustMeasurements' result.
CommandResult RunAdjustDialog(QWidget* parent, Session& s, const ChannelCatalogue& cat) {
    if (!s.Store.Loaded) {
        s.Ui().Information(kNoFileOpened);
        return CommandResult::Cancelled;
    }
    OffsetDialog dlg(s, cat, parent);
    if (dlg.exec() != QDialog::Accepted)
        return CommandResult::Cancelled;
    return AdjustMeasurements(s, dlg.Offsets());
}

}  // namespace vx
