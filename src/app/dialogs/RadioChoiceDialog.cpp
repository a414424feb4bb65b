/*
 * Asks the user to pick one item from a list of radio buttons inside a titled group box. Each
 * button is added to a QButtonGroup with its list index as id. ItemIndex returns the checked id,
 * or −1 when none is checked. SetItemIndex checks the given index, falling back to the first
 * button.
 */
#include "app/dialogs/RadioChoiceDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vx {

RadioChoiceDialog::RadioChoiceDialog(const QString& caption, const char* groupName,
                                 const QString& groupTitle, const QStringList& items,
                                 QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    group_ = new QGroupBox(groupTitle, this);
    group_->setObjectName(QString::fromLatin1(groupName));
    buttons_ = new QButtonGroup(this);
    auto* column = new QVBoxLayout(group_);
    // The id is the list index, so ItemIndex maps straight back to items.
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], group_);
        buttons_->addButton(radio, i);
        column->addWidget(radio);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addWidget(group_);
    all->addWidget(box);
}

int RadioChoiceDialog::ItemIndex() const {
    return buttons_->checkedId();
}

// An unknown index falls back to button 0; with an empty list nothing is checked.
void RadioChoiceDialog::SetItemIndex(int index) {
    QAbstractButton* b = buttons_->button(index);
    if (!b)
        b = buttons_->button(0);
    if (b) {
        b->setChecked(true);
        b->setFocus();  // the arrow keys move the choice from here
    }
}

}  // namespace vx
