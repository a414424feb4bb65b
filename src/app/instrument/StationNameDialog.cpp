/*
 * Asks for a station name and a code, proposes a code from the name when the code field gets focus
 * while empty, and on OK refuses an empty code or one already in codes_. The uniqueness test uses
 * Code(), the trimmed text passed through StationCode, so the check compares the form that the
 * caller reads back.
 */
#include "app/instrument/StationNameDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <algorithm>

#include "modem/StationRegister.h"

namespace vx {

StationNameDialog::StationNameDialog(std::vector<std::string> codes, Prompter& ui, QWidget* parent)
    : QDialog(parent), codes_(std::move(codes)), ui_(ui) {
    setWindowTitle(QStringLiteral("Station name"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("edtName"));
    // Both fields are limited to the lengths the station register allows.
    name_->setMaxLength(static_cast<int>(kStationNameMax));
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("edtCode"));
    code_->setMaxLength(static_cast<int>(kStationCodeLength));
    code_->installEventFilter(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &StationNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StationNameDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Station name:"), name_);
    form->addRow(QStringLiteral("Code:"), code_);
    form->addRow(buttons);
}

std::string StationNameDialog::Name() const {
    return name_->text().toStdString();
}

std::string StationNameDialog::Code() const {
    return StationCode(code_->text().trimmed().toStdString());
}

// The proposal is made only for an empty field, so a code the user typed is never replaced.
bool StationNameDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == code_ && event->type() == QEvent::FocusIn && code_->text().isEmpty())
        code_->setText(QString::fromStdString(ProposedCode(Name())));
    return QDialog::eventFilter(watched, event);
}

// Each warning keeps the dialog open so the code can be corrected.
void StationNameDialog::accept() {
    if (code_->text().trimmed().isEmpty()) {
        ui_.Warning(regmsg::kCodeEmpty);
        return;
    }
    if (std::find(codes_.begin(), codes_.end(), Code()) != codes_.end()) {
        ui_.Warning(regmsg::kCodeNotUnique);
        return;
    }
    QDialog::accept();
}

}  // namespace vx
