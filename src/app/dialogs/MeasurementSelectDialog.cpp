/*
 * The dialog is a view on a SeriesSelectionModel it holds by reference. The tab list shows the
 * model's series lines, the three number fields mirror First, Last and Count, and the check boxes
 * mirror up-cast and mask. Picking a series or toggling the mask writes to the model, then
 * rewrites all three fields from it. A field's text reaches the model only when the field is left,
 * through FieldLeft. OK applies any field still being edited, then calls the model's Ok. Without
 * Cancel, reject does nothing. RunSelectDialog opens the model over the session and shows no
 * dialog when that fails.
 */
#include "app/dialogs/MeasurementSelectDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/NumberText.h"
#include "app/dialogs/TabList.h"

namespace vx {

namespace {

// At most nine digits and no sign, so any typed value fits in an int (at most 999999999) and none
// is negative.
QLineEdit* NumberEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Digits only; an empty field counts as 0 and is clamped when left.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
    return e;
}

}  // namespace

MeasurementSelectDialog::MeasurementSelectDialog(SeriesSelectionModel& model, bool withCancel, QWidget* parent)
    : QDialog(parent), model_(model), withCancel_(withCancel) {
    setObjectName(QStringLiteral("TSelectDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // Removes the window's close button.
    if (!withCancel)  // nothing to close it with but OK
        setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);

    list_ = new TabList(this);
    list_->setObjectName(QStringLiteral("lbSeries"));
    list_->SetStops(SeriesListStops(*list_));
    for (const std::string& line : model_.Lines())
        list_->addItem(QString::fromStdString(line));
    // Wide enough for the last tab stop plus ten widths of "0" in the dialog's font.
    list_->setMinimumWidth(list_->Stops().back() +
                           10 * fontMetrics().horizontalAdvance(QLatin1Char('0')));
    auto* heading = new TabHeading(SeriesListHeading(), *list_, this);
    auto* seriesLabel = new QLabel(tr("&Series"), this);
    seriesLabel->setBuddy(list_);

    first_ = NumberEdit("edFirst", this);
    last_ = NumberEdit("edLast", this);
    count_ = NumberEdit("edCount", this);
    upCast_ = new QCheckBox(tr("&Up-cast"), this);
    upCast_->setObjectName(QStringLiteral("cbUpCast"));
    mask_ = new QCheckBox(QString::fromStdString(model_.MaskCaption()), this);
    mask_->setObjectName(QStringLiteral("cbMask"));

    auto* fields = new QFormLayout;
    fields->addRow(tr("&First"), first_);
    fields->addRow(tr("&Last"), last_);
    fields->addRow(tr("&Count"), count_);

    auto* buttons = new QDialogButtonBox(
        withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(seriesLabel);
    left->addWidget(heading);
    left->addWidget(list_);
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(upCast_);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(mask_);
    all->addWidget(buttons);

    setTabOrder(list_, first_);
    setTabOrder(first_, last_);
    setTabOrder(last_, count_);
    setTabOrder(count_, upCast_);
    setTabOrder(upCast_, mask_);
    setTabOrder(mask_, buttons);

    // Series are numbered from 1 and rows from 0: series 3 is row 2.
    list_->setCurrentRow(model_.Series() - 1);  // before the signal is connected: no reselection
    upCast_->setChecked(model_.UpCast());
    mask_->setChecked(model_.Mask());
    ShowFields();

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 means no current row and leaves the model alone.
        if (row < 0)
            return;
        model_.ChooseSeries(row + 1);
        ShowFields();
    });
    connect(mask_, &QCheckBox::toggled, this, [this](bool on) {
        model_.SetMask(on);
        // Toggling the mask can change the model's First, Last and Count, so the fields are
        // rewritten.
        ShowFields();
    });
    connect(upCast_, &QCheckBox::toggled, this, [this](bool on) { model_.SetUpCast(on); });
    for (Field f : {Field::First, Field::Last, Field::Count})
        connect(Edit(f), &QLineEdit::editingFinished, this, [this, f] { FieldLeft(f); });
    list_->setFocus();
}

// Count falls out of the switch, so every path returns a field.
QLineEdit* MeasurementSelectDialog::Edit(Field f) const {
    switch (f) {
        case Field::First:
            return first_;
        case Field::Last:
            return last_;
        case Field::Count:
            break;
    }
    return count_;
}

void MeasurementSelectDialog::ShowFields() {
    first_->setText(QString::number(model_.First()));
    last_->setText(QString::number(model_.Last()));
    count_->setText(QString::number(model_.Count()));
}

void MeasurementSelectDialog::FieldEdited(Field f) {
    // Text that is empty or no whole number counts as 0.
    const int v = IntegerOfText(Edit(f)->text()).value_or(0);
    switch (f) {
        case Field::First:
            model_.EditFirst(v);
            break;
        case Field::Last:
            model_.EditLast(v);
            break;
        case Field::Count:
            model_.EditCount(v);
            break;
    }
}

void MeasurementSelectDialog::FieldLeft(Field f) {
    // A value is taken when the field is left (or Enter is pressed), not at
    // every keystroke: typing "108" into Last would otherwise pull First down
    // to 1 on the way.
    const int before[3] = {model_.First(), model_.Last(), model_.Count()};
    const int typed = IntegerOfText(Edit(f)->text()).value_or(0);
    // before is indexed by the enum's value: First 0, Last 1, Count 2.
    if (typed == before[static_cast<int>(f)]) {
        ShowFields();  // restores a field emptied and left unchanged
        return;
    }
    FieldEdited(f);
    model_.LeaveFields();
    // Clamping one field must leave the three consistent: re-derive the
    // others from the clamped values.
    if (f == Field::Count)
        model_.EditCount(model_.Count());
    else
        model_.EditLast(model_.Last());
    ShowFields();
}

void MeasurementSelectDialog::accept() {
    // A field still being edited counts as left.
    for (Field f : {Field::First, Field::Last, Field::Count})
        if (Edit(f)->isModified())
            FieldLeft(f);
    // Called only after every pending field has been applied.
    model_.Ok();
    QDialog::accept();
}

void MeasurementSelectDialog::reject() {
    // Without Cancel, Escape and the window's close both end here and leave the dialog open.
    if (withCancel_)
        QDialog::reject();
}

bool RunSelectDialog(QWidget* parent, Session& s, bool withCancel) {
    // A fresh model over the session on each call; when Open fails there is no dialog and the
    // result is false.
    SeriesSelectionModel model(s);
    if (!model.Open())
        return false;
    MeasurementSelectDialog dlg(model, withCancel, parent);
    // Only the OK path accepts, so true means OK was pressed.
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace vx
