/*
 * One line edit, followed by an "m" unit and filled with the session's current mask text.
 * RunMinDepthMaskDialog shows it modally and on OK passes the trimmed text to SetMinDepthMask,
 * returning that result. Cancel returns false and touches neither the session nor the store.
 */
#include "app/dialogs/MinDepthMaskDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "data/SessionSettingsIo.h"

namespace vx {

MinDepthMaskDialog::MinDepthMaskDialog(const QString& shown, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TdlgSetMinDepthMask"));
    setWindowTitle(QString::fromLatin1(kCaption));
    edit_ = new QLineEdit(shown, this);
    edit_->setObjectName(QStringLiteral("edMinDepth"));
    // The text is preselected, so typing replaces it at once.
    edit_->selectAll();
    auto* field = new QHBoxLayout;
    field->addWidget(edit_);
    field->addWidget(new QLabel(QStringLiteral("m"), this));
    auto* form = new QFormLayout;
    form->addRow(tr("&Minimum depth: "), field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(buttons);
    edit_->setFocus();
}

QString MinDepthMaskDialog::Text() const {
    return edit_->text();
}

bool RunMinDepthMaskDialog(QWidget* parent, Session& s, SettingsStore& store) {
    MinDepthMaskDialog dlg(QString::fromStdString(MinDepthMaskText(s)), parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Surrounding blanks are trimmed before the text is passed on.
    return SetMinDepthMask(s, store, dlg.Text().trimmed().toStdString());
}

}  // namespace vx
