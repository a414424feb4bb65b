/*
 * Shows a CastPartsForm and writes every edit straight into it. The form computes the proposals,
 * the summary and whether OK may be pressed; the dialog only redisplays them. Choosing a series or
 * changing the descent rate redisplays the whole series, while typing a boundary refreshes only
 * the summary. RunCastPartsDialog owns the form for one run and calls its Ok() only after the
 * dialog is accepted.
 */
#include "app/dialogs/CastPartsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {

CastPartsDialog::CastPartsDialog(CastPartsForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("CastPartsDialog"));
    setWindowTitle(QString::fromLatin1(kCastPartsCaption));
    series_ = new QComboBox(this);
    series_->setObjectName(QStringLiteral("cbSeries"));
    // Each item carries its series number as data, which the selection handler passes to Choose.
    for (const int k : form_.Series())
        series_->addItem(QString::number(k), k);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("&Series"), this), 0, 0);
    grid->addWidget(series_, 0, 1);
    grid->addWidget(new QLabel(tr("Proposed"), this), 1, 1);
    grid->addWidget(new QLabel(tr("Measurement number"), this), 1, 2);
    for (int k = 0; k < 4; ++k) {
        auto* caption = new QLabel(QString::fromLatin1(kBoundaryCaptions[k]), this);
        proposed_[k] = new QLabel(this);
        proposed_[k]->setObjectName(QStringLiteral("lblProposed%1").arg(k));
        fields_[k] = new QLineEdit(this);
        fields_[k]->setObjectName(QStringLiteral("edBoundary%1").arg(k));
        caption->setBuddy(fields_[k]);
        grid->addWidget(caption, k + 2, 0);
        grid->addWidget(proposed_[k], k + 2, 1);
        grid->addWidget(fields_[k], k + 2, 2);
        // textEdited fires on typing only, not on setText. So ShowSeries rewriting the fields does
        // not loop back into SetField.
        connect(fields_[k], &QLineEdit::textEdited, this, [this, k](const QString& text) {
            form_.SetField(k, text.toStdString());
            ShowSummary();
        });
    }
    minDescent_ = new QLineEdit(QString::fromStdString(form_.MinDescentText()), this);
    minDescent_->setObjectName(QStringLiteral("edMinDescent"));
    minDescent_->setPlaceholderText(QString::fromStdString(form_.DefaultMinDescentText()));
    auto* rateCaption = new QLabel(tr("Minimum &descent rate (dbar/s)"), this);
    rateCaption->setBuddy(minDescent_);
    grid->addWidget(rateCaption, 6, 0);
    grid->addWidget(minDescent_, 6, 2);
    // The rate goes through ShowSeries rather than ShowSummary, so the proposed boundaries are
    // fetched and shown again too.
    connect(minDescent_, &QLineEdit::textEdited, this, [this](const QString& text) {
        form_.SetMinDescentText(text.toStdString());
        ShowSeries();
    });

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblSummary"));
    summary_->setWordWrap(true);
    summary_->setMinimumWidth(360);
    auto* hint = new QLabel(tr("An empty field keeps the proposed boundary."), this);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the items are added, so filling the list does not call Choose. The
    // constructor ends with ShowSeries for the initial state.
    connect(series_, &QComboBox::currentIndexChanged, this, [this] {
        form_.Choose(series_->currentData().toInt());
        ShowSeries();
    });

    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(hint);
    all->addWidget(summary_);
    all->addWidget(buttons_);
    ShowSeries();
}

void CastPartsDialog::ShowSeries() {
    const std::array<std::string, 4> proposed = form_.Proposed();
    const std::array<std::string, 4>& typed = form_.Fields();
    for (int k = 0; k < 4; ++k) {
        proposed_[k]->setText(QString::fromStdString(proposed[k]));
        fields_[k]->setPlaceholderText(QString::fromStdString(proposed[k]));
        // setText resets a line edit's cursor and undo history, so a field that already matches
        // the form is left alone.
        if (fields_[k]->text().toStdString() != typed[k])
            fields_[k]->setText(QString::fromStdString(typed[k]));
    }
    ShowSummary();
}

void CastPartsDialog::ShowSummary() {
    summary_->setText(QString::fromStdString(form_.Summary()));
    // OK is enabled only while the form reports Valid.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(form_.Valid());
}

bool RunCastPartsDialog(QWidget* parent, Session& s) {
    CastPartsForm form(s);
    CastPartsDialog dlg(form, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK; Cancel returned false above without writing. A failed write is shown
    // through the session's prompter and also yields false.
    const FileResult r = form.Ok();
    if (!r)
        s.Ui().Error(r.error);
    return static_cast<bool>(r);
}

}  // namespace vx
