/*
 * Shows a date line that could not be read, next to fields for the date, time and interval that
 * are meant to replace it. Load copies a DateLineForm's strings into the label and fields and
 * checks one of the two interval radio buttons. Store reads the fields back as trimmed Latin-1
 * strings. Edit joins the two around a modal exec and calls Store only on OK, so a cancelled form
 * keeps its values. Both conversion helpers use Latin-1, so each byte of a form string maps to one
 * character of a field.
 */
#include "app/instrument/DateLineEntryDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vx {

namespace {

// Limits input to width characters and sizes the field to width + 2 digit widths plus 8 pixels;
// for example, the year field (width 4) is six '0' advances wide plus 8.
QLineEdit* Field(const char* name, int width, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(width);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (width + 2) + 8);
    return e;
}

QString Q(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// Surrounding whitespace is trimmed, so a field holding only spaces is stored as an empty string.
std::string S(const QLineEdit* e) {
    return e->text().trimmed().toLatin1().toStdString();
}

}  // namespace

DateLineEntryDialog::DateLineEntryDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kDateDialogCaption));
    setModal(true);
    lblReceivedAt_ = new QLabel(this);
    lblLine_ = new QLabel(this);
    lblLine_->setObjectName(QStringLiteral("lblLine"));
    lblLine_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout;
    edtYear_ = Field("edtYear", 4, this);
    edtMonth_ = Field("edtMonth", 2, this);
    edtDay_ = Field("edtDay", 2, this);
    edtHour_ = Field("edtHour", 2, this);
    edtMinute_ = Field("edtMinute", 2, this);
    edtSecond_ = Field("edtSecond", 2, this);
    edtInterval_ = Field("edtInterval", 5, this);
    // The six fields go one per column, with their captions in row 0 and the fields in row 1, in
    // this order.
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"Year", edtYear_}, {"Month", edtMonth_},   {"Day", edtDay_},
        {"Hour", edtHour_}, {"Minute", edtMinute_}, {"Second", edtSecond_}};
    int column = 0;
    for (const auto& f : fields) {
        grid->addWidget(new QLabel(QString::fromLatin1(f.first), this), 0, column);
        grid->addWidget(f.second, 1, column);
        ++column;
    }

    auto* intervalBox = new QGroupBox(QStringLiteral("Interval"), this);
    rbSeconds_ = new QRadioButton(QStringLiteral("Seconds"), intervalBox);
    rbSeconds_->setObjectName(QStringLiteral("rbSeconds"));
    rbMinutes_ = new QRadioButton(QStringLiteral("Minutes"), intervalBox);
    rbMinutes_->setObjectName(QStringLiteral("rbMinutes"));
    auto* intervalRow = new QHBoxLayout(intervalBox);
    intervalRow->addWidget(edtInterval_);
    intervalRow->addWidget(rbSeconds_);
    intervalRow->addWidget(rbMinutes_);
    intervalRow->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblReceivedAt_);
    layout->addWidget(lblLine_);
    layout->addLayout(grid);
    layout->addWidget(intervalBox);
    layout->addWidget(buttons);
}

void DateLineEntryDialog::Load(const DateLineForm& form) {
    // The heading is the fixed text followed by the form's next measurement number.
    lblReceivedAt_->setText(QString::fromLatin1(kReceivedAtText) +
                            QString::number(form.NextMeasNo));
    lblLine_->setText(Q(form.Line));
    edtYear_->setText(Q(form.Year));
    edtMonth_->setText(Q(form.Month));
    edtDay_->setText(Q(form.Day));
    edtHour_->setText(Q(form.Hour));
    edtMinute_->setText(Q(form.Minute));
    edtSecond_->setText(Q(form.Second));
    edtInterval_->setText(Q(form.Interval));
    (form.Minutes ? rbMinutes_ : rbSeconds_)->setChecked(true);
    // Focus starts on the year, the first field in the grid.
    edtYear_->setFocus();
}

void DateLineEntryDialog::Store(DateLineForm& form) const {
    form.Year = S(edtYear_);
    form.Month = S(edtMonth_);
    form.Day = S(edtDay_);
    form.Hour = S(edtHour_);
    form.Minute = S(edtMinute_);
    form.Second = S(edtSecond_);
    form.Interval = S(edtInterval_);
    // Minutes is true only when that button is checked; with neither checked it is false.
    form.Minutes = rbMinutes_->isChecked();
}

bool DateLineEntryDialog::Edit(DateLineForm& form) {
    Load(form);
    // Cancel or closing the window returns false before Store, so the form is not touched.
    if (exec() != QDialog::Accepted)
        return false;
    Store(form);
    return true;
}

}  // namespace vx
