/*
 * Edits the start and end positions of every series in the open store. Each series k fills two
 * grid rows, 2(k−1) for its start and 2(k−1)+1 for its end. Series, measurement number, date and
 * time are read-only; the degree, minute and hemisphere cells can be edited. Edits are recorded in
 * edited_. accept() reads only the edited rows and checks all of them before writing any, then
 * saves the series lines. A save error is reported and the dialog still closes.
 */
#include "app/dialogs/PositionDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "app/dialogs/NumberText.h"
#include "seawater/SeriesEdits.h"

namespace vx {

namespace {

// ReadCoordinate expects minutes at degCol+1 and the hemisphere at degCol+2; both LatD, LatM, NS
// and LonD, LonM, EW keep that layout.
enum Column { Ser, Meas, Date, Time, LatD, LatM, NS, LonD, LonM, EW, Columns };

// Read-only cell: the editable flag is cleared.
QTableWidgetItem* Fixed(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// One coordinate of a row: degrees (not negative; the hemisphere gives the
// sign) and minutes below 60, within +-90 or +-180. Nothing when it does
// not convert; `bad` is then the column to put the cursor on.
std::optional<double> ReadCoordinate(const QTableWidget& g, int row, int degCol, bool latitude,
                                     int& bad) {
    // A missing item reads as empty text, which then fails to convert.
    const auto text = [&](int col) {
        const QTableWidgetItem* item = g.item(row, col);
        return item ? item->text().trimmed() : QString();
    };
    const std::optional<double> deg = NumberOfText(text(degCol));
    // bad is set before each check so a failure points at the column that failed. Bad minutes such
    // as "75" put the cursor on the minutes cell, and a value out of range puts it back on
    // degrees.
    bad = degCol;
    if (!deg || *deg < 0)
        return std::nullopt;
    const std::optional<double> min = NumberOfText(text(degCol + 1));
    bad = degCol + 1;
    if (!min || *min < 0 || *min >= 60)
        return std::nullopt;
    const double v = PositionOf(*deg, *min, text(degCol + 2).toStdString(), latitude);
    bad = degCol;
    if (std::fabs(v) > (latitude ? 90 : 180))
        return std::nullopt;
    return v;
}

}  // namespace

PositionDialog::PositionDialog(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setWindowTitle(QString::fromLatin1(kCaption));
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("StringGridPos"));
    grid_->setColumnCount(Columns);
    grid_->setHorizontalHeaderLabels(
        {"Ser", "Meas", "Date", "Time", "Lat D", "Lat M", "N/S", "Lon D", "Lon M", "E/W"});
    grid_->verticalHeader()->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(buttons);
    Fill();
    // Connected after Fill, so filling the grid does not mark every row as edited.
    connect(grid_, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { edited_.insert(item->row()); });
    grid_->resizeColumnsToContents();
    resize(760, 420);
}

// Series 3, for example, fills rows 4 (start) and 5 (end). The start time comes from r.Start and
// is 0 when those bytes do not convert; the end comes from EndOfSeries.
void PositionDialog::Fill() {
    const MeasStore& st = s_.Store;
    grid_->setRowCount(2 * st.RefCount);
    for (int k = 1; k <= st.RefCount; ++k) {
        const RefLine& r = st.Ref(k);
        const SeriesEnd end = EndOfSeries(st, k);
        const TDateTime start = DateTimeFromBytes(r.Start).value_or(0);
        const struct {
            int meas;
            TDateTime time;
            double lat, lon;
        } rows[2] = {{r.StartMeasNo, start, r.StartLat, r.StartLon},
                     {end.MeasNo, end.Time, r.EndLat, r.EndLon}};
        for (int half = 0; half < 2; ++half) {
            const int row = 2 * (k - 1) + half;
            grid_->setItem(row, Ser, Fixed(QString::number(k)));
            grid_->setItem(row, Meas, Fixed(QString::number(rows[half].meas)));
            grid_->setItem(row, Date, Fixed(Q(FormatDateTime(rows[half].time, "yy.mm.dd"))));
            grid_->setItem(row, Time, Fixed(Q(FormatDateTime(rows[half].time, "hh:nn:ss"))));
            // An undefined position (latitude -998 or less) shows empty cells.
            const bool defined = rows[half].lat > -998;
            const PositionCells lat = ShowPosition(rows[half].lat, true);
            // Whether a position is defined is judged by latitude alone, so longitude is not shown
            // at all when the latitude is undefined.
            const PositionCells lon =
                defined ? ShowPosition(rows[half].lon, false) : PositionCells{};
            grid_->setItem(row, LatD, new QTableWidgetItem(Q(lat.Degrees)));
            grid_->setItem(row, LatM, new QTableWidgetItem(Q(lat.Minutes)));
            grid_->setItem(row, NS, new QTableWidgetItem(Q(lat.Hemisphere)));
            grid_->setItem(row, LonD, new QTableWidgetItem(Q(lon.Degrees)));
            grid_->setItem(row, LonM, new QTableWidgetItem(Q(lon.Minutes)));
            grid_->setItem(row, EW, new QTableWidgetItem(Q(lon.Hemisphere)));
        }
    }
}

// An unedited row gives nullopt and its series values stay untouched. An edited row with empty
// latitude degrees gives −999 for both coordinates, and its longitude cells are not read. "Line"
// in the messages is the 1-based grid row, not the series number.
void PositionDialog::accept() {
    MeasStore& st = s_.Store;
    // Every row is read before anything is stored: a wrong line leaves all
    // series as they were.
    std::vector<std::optional<std::pair<double, double>>> values;
    for (int row = 0; row < grid_->rowCount(); ++row) {
        if (!edited_.count(row)) {
            values.emplace_back();
            continue;
        }
        const QTableWidgetItem* latD = grid_->item(row, LatD);
        if (!latD || latD->text().trimmed().isEmpty()) {
            values.emplace_back(std::pair(-999.0, -999.0));
            continue;
        }
        int bad = LatD;
        const std::optional<double> lat = ReadCoordinate(*grid_, row, LatD, true, bad);
        if (!lat) {
            s_.Ui().Error("Error in latitude in line " + std::to_string(row + 1));
            grid_->setCurrentCell(row, bad);
            return;
        }
        const std::optional<double> lon = ReadCoordinate(*grid_, row, LonD, false, bad);
        if (!lon) {
            s_.Ui().Error("Error in longitude in line " + std::to_string(row + 1));
            grid_->setCurrentCell(row, bad);
            return;
        }
        values.emplace_back(std::pair(*lat, *lon));
    }
    // The values are indexed as Fill laid out the rows, so index 2(k−1) is series k's start and
    // 2(k−1)+1 its end.
    for (int k = 1; k <= st.RefCount; ++k) {
        RefLine& r = st.Ref(k);
        if (const auto& start = values[static_cast<std::size_t>(2 * (k - 1))])
            std::tie(r.StartLat, r.StartLon) = *start;
        if (const auto& end = values[static_cast<std::size_t>(2 * (k - 1) + 1)])
            std::tie(r.EndLat, r.EndLon) = *end;
    }
    if (FileResult saved = SaveSeriesLines(s_); !saved)
        s_.Ui().Error(saved.error);
    QDialog::accept();
}

// The result of exec() is not used: accept() itself stores and saves.
void RunPosDialog(QWidget* parent, Session& s) {
    PositionDialog dlg(s, parent);
    dlg.exec();
}

}  // namespace vx
