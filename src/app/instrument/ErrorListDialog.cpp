/*
 * A modal dialog that shows a list of text lines in a QListWidget above a single OK button;
 * ShowList loads the lines, then blocks in exec until OK or close.
 */
#include "app/instrument/ErrorListDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace vx {

ErrorListDialog::ErrorListDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Error list"));
    setModal(true);
    lbErrors_ = new QListWidget(this);
    lbErrors_->setObjectName(QStringLiteral("lbErrors"));
    lbErrors_->setUniformItemSizes(true);  // the list can be long
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbErrors_);
    layout->addWidget(buttons);
    resize(460, 320);
}

void ErrorListDialog::Load(const std::vector<std::string>& lines) {
    // Clearing first keeps a second ShowList from adding to the lines of the one before.
    lbErrors_->clear();
    QStringList items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& l : lines)
        items << QString::fromLatin1(l.data(), static_cast<qsizetype>(l.size()));
    lbErrors_->addItems(items);
}

void ErrorListDialog::ShowList(const std::vector<std::string>& lines) {
    Load(lines);
    exec();
}

}  // namespace vx
