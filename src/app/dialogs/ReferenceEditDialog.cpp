/*
 * Edits series start times through a StartTimeModel: the list shows the model's lines, and six
 * spin boxes show the date and time of the chosen line. When the row changes, the typed fields go
 * into the model first; then the new line is chosen and its fields are shown. The showing_ flag
 * keeps the spin boxes' own setValue calls from feeding back through FieldsChanged. The model
 * supplies the day's maximum. RunEditStartTimeDialog runs the dialog only for a loaded file that
 * has series lines, and it reports a failure from the model's Ok.
 */
#include "app/dialogs/ReferenceEditDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/dialogs/TabList.h"

namespace vx {

namespace {

// Date and time fields show two digits, as the series lists do.
class TwoDigitSpin final : public QSpinBox {
  public:
    TwoDigitSpin(const char* name, int min, int max, QWidget* parent) : QSpinBox(parent) {
        setObjectName(QString::fromLatin1(name));
        // No wrapping: a shorter month must cut the day to its last day,
        // not wrap it round to the first.
        setRange(min, max);
    }

  protected:
    // Pads to two digits, so 7 shows as "07".
    QString textFromValue(int v) const override {
        return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    }
};

}  // namespace

ReferenceEditDialog::ReferenceEditDialog(StartTimeModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("TEditRefDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));

    list_ = new TabList(this);
    list_->setObjectName(QStringLiteral("lbSeries"));
    list_->SetStops(SeriesListStops(*list_));
    for (const std::string& line : model_.Lines())
        list_->addItem(QString::fromStdString(line));
    // The width is the last tab stop plus ten digit widths, so the last column has room.
    list_->setMinimumWidth(list_->Stops().back() +
                           10 * fontMetrics().horizontalAdvance(QLatin1Char('0')));
    auto* heading = new TabHeading(SeriesListHeading(), *list_, this);
    auto* seriesLabel = new QLabel(tr("&Series"), this);
    seriesLabel->setBuddy(list_);

    year_ = new TwoDigitSpin("seYear", 0, 99, this);
    month_ = new TwoDigitSpin("seMonth", 1, 12, this);
    day_ = new TwoDigitSpin("seDay", 1, 31, this);
    hour_ = new TwoDigitSpin("seHour", 0, 23, this);
    minute_ = new TwoDigitSpin("seMinute", 0, 59, this);
    second_ = new TwoDigitSpin("seSecond", 0, 59, this);

    auto* grid = new QGridLayout;
    const struct {
        const char* label;
        QSpinBox* spin;
    } rows[] = {{"&Year", year_}, {"&Month", month_},   {"&Day", day_},
                {"&Hour", hour_}, {"M&inute", minute_}, {"Se&cond", second_}};
    int r = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(tr(row.label), this);
        label->setBuddy(row.spin);
        grid->addWidget(label, r, 0);
        grid->addWidget(row.spin, r, 1);
        ++r;
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(seriesLabel);
    left->addWidget(heading);
    left->addWidget(list_);
    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(buttons);

    // The tab order runs from the list through the date, then the time, then the buttons.
    QWidget* order[] = {list_, year_, month_, day_, hour_, minute_, second_, buttons};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The model numbers its lines from 1 and the list numbers its rows from 0. This row is set
    // before the connect below, so the first selection does not run the row-change handler.
    list_->setCurrentRow(model_.Chosen() - 1);
    ShowFields();
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 means the list has no current row; there is then no line to choose.
        if (row < 0)
            return;
        // The typed fields are written into the model before the line changes, so edits to the
        // line being left are kept.
        model_.SetFields(Typed());
        model_.ChooseLine(row + 1);  // stores the fields of the line left
        ShowFields();
    });
    // valueChanged also fires on setValue, which is why ShowFields raises showing_.
    for (QSpinBox* spin : {year_, month_, day_, hour_, minute_, second_})
        connect(spin, &QSpinBox::valueChanged, this, [this] { FieldsChanged(); });
    list_->setFocus();
}

StartTimeModel::Fields ReferenceEditDialog::Typed() const {
    return {year_->value(), month_->value(),  day_->value(),
            hour_->value(), minute_->value(), second_->value()};
}

// The day's maximum is set before any value is set. A day of 31 on the new line is then not cut
// down by a smaller maximum left over from the previous line.
void ReferenceEditDialog::ShowFields() {
    showing_ = true;
    const StartTimeModel::Fields& f = model_.Shown();
    day_->setMaximum(model_.MaxDay());
    year_->setValue(f.Year);
    month_->setValue(f.Month);
    day_->setValue(f.Day);
    hour_->setValue(f.Hour);
    minute_->setValue(f.Minute);
    second_->setValue(f.Second);
    showing_ = false;
}

// After the model takes the fields, the day's range follows the model. For example, if MaxDay
// becomes 30 while the spin shows 31, setMaximum pulls the spin to 30. If the spin still differs
// from the model's day, the model's day is written back with showing_ raised.
void ReferenceEditDialog::FieldsChanged() {
    if (showing_)
        return;
    // The month and the year decide how long the month is; the day follows.
    StartTimeModel::Fields f = Typed();
    model_.SetFields(f);
    day_->setMaximum(model_.MaxDay());
    if (day_->value() != model_.Shown().Day) {
        showing_ = true;
        day_->setValue(model_.Shown().Day);
        showing_ = false;
    }
}

// The model holds the current line's fields before exec returns, and the caller then runs Ok.
void ReferenceEditDialog::accept() {
    model_.SetFields(Typed());
    QDialog::accept();
}

bool RunEditStartTimeDialog(QWidget* parent, Session& s) {
    if (!s.Store.Loaded) {
        s.Ui().Information(kNoFileOpened);
        return false;
    }
    // No message is shown here: without series lines the command just does nothing.
    if (s.Store.RefCount < 1 || !s.Store.RefLinesLoaded)
        return false;  // no series lines, no start times to edit
    StartTimeModel model(s);
    ReferenceEditDialog dlg(model, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // A failed Ok is shown as an error, and the command returns false.
    if (FileResult r = model.Ok(); !r) {
        s.Ui().Error(r.error);
        return false;
    }
    return true;
}

}  // namespace vx
