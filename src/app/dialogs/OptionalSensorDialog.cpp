/*
 * Edits the heading, short heading, unit and oxygen flag of the two optional channels. The
 * constructor builds one group box per entry of form_.Channels. Form copies form_ and overwrites
 * only the edited members. RunOptionalChannelDialog prepares the form, shows the dialog, and
 * passes the edited form to ApplyOptionalChannelParameters.
 */
#include "app/dialogs/OptionalSensorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx {

namespace {

// Converts using the explicit size, because a string_view need not end in a null character.
QString Text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The combo offers the listed choices but accepts any typed text up to maxChars. NoInsert keeps
// typed text out of the drop-down list.
QComboBox* EditableList(QWidget* parent, const QString& name,
                        const std::array<std::string_view, 2>& choices, const std::string& shown,
                        int maxChars) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (std::string_view c : choices)
        combo->addItem(Text(c));
    combo->lineEdit()->setMaxLength(maxChars);
    // Set after the items are added, so the shown text is the given value, even one not among the
    // choices, rather than the first item.
    combo->setEditText(QString::fromStdString(shown));
    return combo;
}

}  // namespace

OptionalSensorDialog::OptionalSensorDialog(const OptionalChannelDialog& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("TOptPrmDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* boxes = new QHBoxLayout;
    // The channel number k + 1 suffixes every object name, e.g. k = 0 gives gbOpt1 and cbIsOx1.
    for (int k = 0; k < 2; ++k) {
        const OptionalChannelForm& in = form_.Channels[k];
        const QString n = QString::number(k + 1);
        Channel& c = channels_[k];
        // "&%1" makes the channel digit the group's mnemonic.
        c.Box = new QGroupBox(tr("Optional channel &%1").arg(n), this);
        c.Box->setObjectName(QStringLiteral("gbOpt") + n);
        c.Oxygen = new QCheckBox(tr("Oxygen sensor"), c.Box);
        c.Oxygen->setObjectName(QStringLiteral("cbIsOx") + n);
        c.Oxygen->setChecked(in.OxygenSensor);
        c.Heading = EditableList(c.Box, QStringLiteral("cbHeading") + n, kOptionalHeadingChoices,
                                 in.Heading, static_cast<int>(kHeadingChars));
        c.ShortHeading =
            EditableList(c.Box, QStringLiteral("cbShortHeading") + n, kOptionalShortHeadingChoices,
                         in.ShortHeading, static_cast<int>(kShortHeadingChars));
        c.Unit = EditableList(c.Box, QStringLiteral("cbUnit") + n, kOptionalUnitChoices, in.Unit,
                              static_cast<int>(kUnitChars));
        // A channel whose kind the instrument fixed shows its entry as it is.
        for (QComboBox* combo : {c.Heading, c.ShortHeading, c.Unit})
            combo->setEnabled(in.Editable);
        auto* rows = new QFormLayout(c.Box);
        rows->addRow(c.Oxygen);
        rows->addRow(tr("Heading"), c.Heading);
        rows->addRow(tr("Short heading"), c.ShortHeading);
        rows->addRow(tr("Unit"), c.Unit);
        // An absent channel disables the whole group box, including its check box and combos.
        c.Box->setEnabled(in.Present);
        boxes->addWidget(c.Box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(boxes);
    all->addWidget(buttons);
}

OptionalChannelDialog OptionalSensorDialog::Form() const {
    // Starting from a copy keeps every member not edited here as it was prepared. Disabled widgets
    // still report their text, so a locked channel returns its original entries.
    OptionalChannelDialog out = form_;
    for (int k = 0; k < 2; ++k) {
        const Channel& c = channels_[k];
        OptionalChannelForm& f = out.Channels[k];
        f.OxygenSensor = c.Oxygen->isChecked();
        // On an editable combo, currentText is the text in the edit, including typed text that is
        // not in the list.
        f.Heading = c.Heading->currentText().toStdString();
        f.ShortHeading = c.ShortHeading->currentText().toStdString();
        f.Unit = c.Unit->currentText().toStdString();
    }
    return out;
}

// Returns false when no form could be prepared (no file), on Cancel, or on a file error, which is
// shown through Ui().Error. Returns true only after the parameters were applied.
bool RunOptionalChannelDialog(QWidget* parent, Session& s, ChannelCatalogue& cat) {
    const std::optional<OptionalChannelDialog> form = PrepareOptionalChannelDialog(cat, s);
    if (!form)
        return false;  // "No file opened" was told
    OptionalSensorDialog dlg(*form, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (FileResult r = ApplyOptionalChannelParameters(cat, s, dlg.Form()); !r) {
        s.Ui().Error(r.error);
        return false;
    }
    return true;
}

}  // namespace vx
