/*
 * A modal form that shows a received header line and its measurement number and lets the user set
 * the instrument number and eleven channel flags of a RefLineForm. Edit runs Load, then the
 * dialog, and calls Store only on OK, so Cancel leaves the caller's form untouched. Check boxes
 * and form flags are paired by index through Flags, whose order must match kCaptions and kNames.
 */
#include "app/instrument/ReferenceLineDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx {

namespace {

// Box captions as the instrument writes the channel codes.
constexpr std::array<const char*, ReferenceLineDialog::kBoxes> kCaptions = {
    "S", "C", "T", "D", "c", "OX", "OP", "OF", "OFOF", "OT", "OTOT"};
// Object names: "c" and "C" would differ only in case.
constexpr std::array<const char*, ReferenceLineDialog::kBoxes> kNames = {
    "cbS", "cbC", "cbT", "cbD", "cbSv", "cbOX", "cbOP", "cbOF", "cbOFOF", "cbOT", "cbOTOT"};

// Pointers into f, valid only while f lives; their order is the order of the boxes.
std::array<bool*, ReferenceLineDialog::kBoxes> Flags(RefLineForm& f) {
    return {&f.S, &f.C, &f.T, &f.D, &f.c, &f.OX, &f.OP, &f.OF, &f.OFOF, &f.OT, &f.OTOT};
}

}  // namespace

ReferenceLineDialog::ReferenceLineDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kRefDialogCaption));
    setModal(true);
    lblReceivedAt_ = new QLabel(this);
    lblLine_ = new QLabel(this);
    lblLine_->setObjectName(QStringLiteral("lblLine"));
    lblLine_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    edtInstNo_ = new QLineEdit(this);
    edtInstNo_->setObjectName(QStringLiteral("edtInstNo"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Instrument number:"), edtInstNo_);

    auto* channels = new QGroupBox(QStringLiteral("Channels"), this);
    auto* grid = new QGridLayout(channels);
    // Six boxes to a grid row: boxes 0 to 5 on the first row, 6 to 10 on the second.
    for (std::size_t i = 0; i < kBoxes; ++i) {
        boxes_[i] = new QCheckBox(QString::fromLatin1(kCaptions[i]), channels);
        boxes_[i]->setObjectName(QString::fromLatin1(kNames[i]));
        grid->addWidget(boxes_[i], static_cast<int>(i / 6), static_cast<int>(i % 6));
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblReceivedAt_);
    layout->addWidget(lblLine_);
    layout->addLayout(form);
    layout->addWidget(channels);
    layout->addWidget(buttons);
}

void ReferenceLineDialog::Load(const RefLineForm& form) {
    lblReceivedAt_->setText(QString::fromLatin1(kReceivedAtText) +
                            QString::number(form.NextMeasNo));
    // The line is taken byte for byte with its explicit length, as Latin-1.
    lblLine_->setText(
        QString::fromLatin1(form.Line.data(), static_cast<qsizetype>(form.Line.size())));
    edtInstNo_->setText(QString::fromStdString(form.InstrumentNo));
    // Flags needs a mutable form, so Load reads the flags through a copy.
    RefLineForm copy = form;
    const auto flags = Flags(copy);
    for (std::size_t i = 0; i < kBoxes; ++i)
        boxes_[i]->setChecked(*flags[i]);
    edtInstNo_->setFocus();
}

void ReferenceLineDialog::Store(RefLineForm& form) const {
    // The instrument number is trimmed and stored as Latin-1.
    form.InstrumentNo = edtInstNo_->text().trimmed().toLatin1().toStdString();
    const auto flags = Flags(form);
    for (std::size_t i = 0; i < kBoxes; ++i)
        *flags[i] = boxes_[i]->isChecked();
}

bool ReferenceLineDialog::Edit(RefLineForm& form) {
    Load(form);
    if (exec() != QDialog::Accepted)
        return false;
    Store(form);
    return true;
}

}  // namespace vx
