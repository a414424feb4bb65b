/*
 * Lets the user edit each series' barometric pressure in a table with one row per series. For
 * instruments without salinity or conductivity, the series' salinity and chart datum can be edited
 * too. Fill writes the stored values, Reformat keeps each valid typed number in typed_ keyed by
 * row and column and rewrites the cell, and accept copies only those typed numbers into the series
 * lines and saves them. filling_ is set whenever the code itself writes cells, so the itemChanged
 * handler ignores those writes.
 */
#include "app/dialogs/AirPressureDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/dialogs/NumberText.h"
#include "seawater/SeriesEdits.h"

namespace vx {

namespace {

QTableWidgetItem* ReadOnly(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Instruments that measure neither salinity nor conductivity get the
// series' salinity and chart datum to edit as well.
bool NeedsSalinity(const Session& s) {
    return !s.Store.Flags().HasSalOrCond;
}

}  // namespace

// Without loaded data the entry names only the Ox pressure. With data, salinity and chart datum
// are named when the instrument lacks both salinity and conductivity.
const char* BarPressMenuText(const Session& s) {
    if (!s.Store.Loaded)
        return "&Update barometric pressure for Ox measurements...";
    return NeedsSalinity(s) ? "&Update barometric pressure / salinity / Chart Datum..."
                            : "&Update barometric pressure...";
}

AirPressureDialog::AirPressureDialog(Session& s, bool mbar, int salinityDecimals, QWidget* parent)
    : QDialog(parent),
      s_(s),
      mbar_(mbar),
      salinityDecimals_(salinityDecimals),
      withSalinity_(NeedsSalinity(s)) {
    setWindowTitle(QString::fromLatin1(withSalinity_ ? kCaptionWithSalinity : kCaption));
    auto* lblBar = new QLabel(QStringLiteral("Barometric pressure for mg Ox calculation"), this);
    lblBar->setObjectName(QStringLiteral("lblBar"));
    auto* lblSal =
        new QLabel(QStringLiteral("Salinity for instruments that do not measure this value"), this);
    lblSal->setObjectName(QStringLiteral("lblSal"));
    lblSal->setVisible(withSalinity_);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("StringGridPress"));
    // Stopping the count at Salinity drops the salinity and chart datum columns, leaving the
    // pressure column last.
    grid_->setColumnCount(withSalinity_ ? Columns : Salinity);
    QStringList headings = {"Ser", "First", "Date", "Time", mbar_ ? "mbar" : "mm Hg"};
    if (withSalinity_)
        headings << "Salinity"
                 << "Cart Datum";
    grid_->setHorizontalHeaderLabels(headings);
    QFont bold = grid_->horizontalHeader()->font();
    bold.setBold(true);
    grid_->horizontalHeader()->setFont(bold);
    grid_->verticalHeader()->hide();
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_)
            Reformat(item);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblBar);
    layout->addWidget(lblSal);
    layout->addWidget(grid_);
    layout->addWidget(buttons);
    Fill();
    grid_->resizeColumnsToContents();
    resize(620, 400);
}

QString AirPressureDialog::Shown(int series, int column) const {
    const RefLine& r = s_.Store.Ref(series);
    switch (column) {
        case Pressure:
            return QString::fromStdString(AirPressureText(r.AirPressure, mbar_));
        case Salinity:
            return QString::fromStdString(Fixed(r.RefSalinity, salinityDecimals_));
        default:
            return QString::fromStdString(Fixed(r.ChartDatum, 3));
    }
}

void AirPressureDialog::Fill() {
    filling_ = true;
    const MeasStore& st = s_.Store;
    grid_->setRowCount(st.RefCount);
    // Series are numbered from 1 in the store and rows from 0, so series k is row k - 1.
    for (int k = 1; k <= st.RefCount; ++k) {
        const int row = k - 1;
        const RefLine& r = st.Ref(k);
        // A start that does not decode shows as date-time 0.
        const TDateTime start = DateTimeFromBytes(r.Start).value_or(0);
        grid_->setItem(row, Ser, ReadOnly(QString::number(k)));
        grid_->setItem(row, First, ReadOnly(QString::number(r.StartMeasNo)));
        grid_->setItem(row, Date,
                       ReadOnly(QString::fromStdString(FormatDateTime(start, "yy.mm.dd"))));
        grid_->setItem(row, Time,
                       ReadOnly(QString::fromStdString(FormatDateTime(start, "hh:nn:ss"))));
        for (int col = Pressure; col < grid_->columnCount(); ++col)
            grid_->setItem(row, col, new QTableWidgetItem(Shown(k, col)));
    }
    filling_ = false;
}

void AirPressureDialog::Reformat(QTableWidgetItem* item) {
    const int col = item->column();
    // The read-only columns left of Pressure are not parsed.
    if (col < Pressure)
        return;
    const std::optional<double> v = NumberOfText(item->text());
    // The full typed value is kept, not the rounded text: typing 1013.256 in mbar keeps 1013.256
    // while the cell shows 2 decimals. Text that is not a number drops any earlier entry and shows
    // the stored value again.
    if (v)
        typed_[{item->row(), col}] = *v;
    else
        typed_.erase({item->row(), col});  // back to the stored value
    const int decimals = col == Pressure   ? (mbar_ ? 2 : 1)
                         : col == Salinity ? salinityDecimals_
                                           : 3;
    // setText raises itemChanged again; filling_ stops that from calling Reformat a second time.
    filling_ = true;
    item->setText(v ? QString::fromStdString(Fixed(*v, decimals)) : Shown(item->row() + 1, col));
    filling_ = false;
}

void AirPressureDialog::accept() {
    MeasStore& st = s_.Store;
    const auto cell = [this](int row, int col) -> std::optional<double> {
        const auto it = typed_.find({row, col});
        if (it == typed_.end())
            return std::nullopt;
        return it->second;
    };
    for (int k = 1; k <= st.RefCount; ++k) {
        RefLine& r = st.Ref(k);
        // Only cells typed into are written back, so untouched values are not rounded through
        // their displayed text. Pressure goes through AirPressureStored for the chosen unit.
        if (const std::optional<double> p = cell(k - 1, Pressure))
            r.AirPressure = static_cast<float>(AirPressureStored(*p, mbar_));
        if (!withSalinity_)
            continue;
        if (const std::optional<double> sal = cell(k - 1, Salinity))
            r.RefSalinity = *sal;
        if (const std::optional<double> datum = cell(k - 1, ChartDatum))
            r.ChartDatum = *datum;
    }
    // If saving fails, the error is shown and the dialog is rejected, so RunBarPressDialog returns
    // false.
    if (FileResult saved = SaveSeriesLines(s_); !saved) {
        s_.Ui().Error(saved.error);
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

bool RunBarPressDialog(QWidget* parent, Session& s, bool mbar, int salinityDecimals) {
    AirPressureDialog dlg(s, mbar, salinityDecimals, parent);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace vx
