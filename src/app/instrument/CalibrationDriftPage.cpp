/*
 * Drift page of the raw-data calibration: a table of Pt values and three rows of readings per
 * level is shown as a grid for the Low or High group of levels. Each cell edit, group change or
 * opened drift file rewrites the grid through ShowGrid and refits through Calc. Calc stores drift
 * and distribution quadratics for the high and low reading rows in fits_, and WriteRow and Graph
 * use them. File, write, refusal, instrument and graph actions go through the optional hooks, and
 * each is skipped when its hook is unset.
 */
#include "app/instrument/CalibrationDriftPage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/instrument/CalWidgets.h"
#include "calibration/CalFiles.h"
#include "calibration/DriftFile.h"
#include "calibration/DriftGrid.h"
#include "calibration/NumberText.h"

namespace vx {
namespace {

// The level temperatures are the same for every drift page while the
// program runs; a drift file that is opened replaces them.
std::array<double, cal::kDriftLevels>& SharedLevelTemperatures() {
    // The array is initialised from the defaults on the first call. Each page copies it in its
    // constructor, and OpenDriftFile writes the opened file's temperatures back into it.
    static std::array<double, cal::kDriftLevels> levels = cal::kDriftLevelTemperatures;
    return levels;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Width of one grid column. The level headings above are sized in multiples of it so they line up
// with the Value columns.
constexpr int kColumnWidth = 64;

QLineEdit* Field(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMinimumWidth(150);  // a whole coefficient text
    return e;
}

// The editable cells are rows 1 to 4 in the odd columns 1, 3, 5, 7 and 9, one for each of five
// levels. Row 1 is stored as Pt and rows 2 to 4 as Readings[0] to Readings[2], as CommitCell
// shows.
bool IsValueCell(int row, int column) {
    return row >= 1 && row <= 4 && column >= 1 && column <= 9 && column % 2 == 1;
}

}  // namespace

CalibrationDriftPage::CalibrationDriftPage(Hooks hooks, QWidget* parent)
    : QWidget(parent), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("tsDrift"));
    // This is a copy: edits change only this page's table until a drift file is opened.
    table_.LevelTemperatures = SharedLevelTemperatures();

    // Each level's name stands above its Value column.
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    // The spacing stands over grid column 0. Heading 0 is one column wide, so its right edge meets
    // column 1. Each later heading spans two columns, so being right-aligned it sits over Value
    // columns 3, 5, 7 and 9.
    strip->addSpacing(kColumnWidth);
    for (int k = 0; k < 5; ++k) {
        headings_[k] = new QLabel(this);
        headings_[k]->setObjectName(QStringLiteral("lblDriftLevel%1").arg(k + 1));
        headings_[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        headings_[k]->setFixedWidth(k == 0 ? kColumnWidth : 2 * kColumnWidth);
        strip->addWidget(headings_[k]);
    }
    strip->addStretch();
    grid_ = new QTableWidget(cal::kDriftGridRows, cal::kDriftGridColumns, this);
    grid_->setObjectName(QStringLiteral("sgDrift"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    // The fixed height leaves room for every row plus a small border, so the grid does not scroll
    // vertically.
    grid_->setFixedHeight(grid_->verticalHeader()->defaultSectionSize() * cal::kDriftGridRows + 4);
    // Any trigger may open an editor, but ShowGrid marks only value cells editable, so the others
    // never get one.
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto* groupBox = new QGroupBox(QStringLiteral("Temp group"), this);
    groupBox->setObjectName(QStringLiteral("rgDriftTemp"));
    rbLow_ = new QRadioButton(QStringLiteral("Low"), groupBox);
    rbLow_->setObjectName(QStringLiteral("rbDriftLow"));
    rbHigh_ = new QRadioButton(QStringLiteral("High"), groupBox);
    rbHigh_->setObjectName(QStringLiteral("rbDriftHigh"));
    rbLow_->setChecked(true);
    auto* groupLayout = new QVBoxLayout(groupBox);
    groupLayout->addWidget(rbLow_);
    groupLayout->addWidget(rbHigh_);

    // The two rows whose coefficients can be written, each with its drift
    // and distribution fit.
    const auto rowBox = [this](QRadioButton*& radio, const QString& caption, const char* radioName,
                               int n, QLineEdit*(&drift)[3], QLineEdit*(&ford)[3]) {
        auto* box = new QGroupBox(this);
        radio = new QRadioButton(caption, box);
        radio->setObjectName(QString::fromLatin1(radioName));
        auto* g = new QGridLayout(box);
        g->addWidget(radio, 0, 0, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("Drift"), box), 2, 0);
        g->addWidget(new QLabel(QStringLiteral("Diff"), box), 3, 0);
        const char* letters[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            driftLabels_[n - 1][i] = new QLabel(box);
            fordLabels_[n - 1][i] = new QLabel(box);
            drift[i] =
                Field(box, QStringLiteral("edtDrift%1%2").arg(QLatin1String(letters[i])).arg(n));
            ford[i] =
                Field(box, QStringLiteral("edtFord%1%2").arg(QLatin1String(letters[i])).arg(n));
            g->addWidget(driftLabels_[n - 1][i], 1, 1 + i);
            g->addWidget(drift[i], 2, 1 + i);
            auto* fordCell = new QHBoxLayout;
            fordCell->addWidget(fordLabels_[n - 1][i]);
            fordCell->addWidget(ford[i]);
            g->addLayout(fordCell, 3, 1 + i);
        }
        return box;
    };
    QGroupBox* high = rowBox(rbHighReading_, QStringLiteral("High reading "), "rbHighReading", 1,
                             drift1_, ford1_);
    QGroupBox* low =
        rowBox(rbLowReading_, QStringLiteral("Low reading"), "rbLowReading", 2, drift2_, ford2_);
    auto* readingChoice = new QButtonGroup(this);
    readingChoice->addButton(rbHighReading_);
    readingChoice->addButton(rbLowReading_);
    // The button group makes the two reading radios exclusive, because each sits in its own box.
    // rbLow_ and rbHigh_ are exclusive because they share groupBox as parent.
    rbHighReading_->setChecked(true);

    auto* calc = CalButton(this, "CalcBtn7", QStringLiteral("Calc"));
    auto* save = CalButton(this, "btnSaveDrift", QStringLiteral("Inst file"));
    save->setToolTip(QStringLiteral("Save a drift file"));
    auto* open = CalButton(this, "btnOpenDrift", QStringLiteral("Inst file"));
    open->setToolTip(QStringLiteral("Open a drift file"));
    btnWrite_ = CalButton(this, "btnWriteDrift", QStringLiteral("Write"));
    QPushButton* graphs[4] = {
        CalButton(this, "btnGraphDrift1", QStringLiteral("Maxdrift lav")),
        CalButton(this, "btnGraphFord1", QStringLiteral("Fordeling lav")),
        CalButton(this, "btnGraphDrift2", QStringLiteral("Maxdrift h\u00f8y")),
        CalButton(this, "btnGraphFord2", QStringLiteral("Fordeling h\u00f8y")),
    };

    connect(calc, &QPushButton::clicked, this, [this] { Calc(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveDriftFile(); });
    connect(open, &QPushButton::clicked, this, [this] { OpenDriftFile(); });
    connect(btnWrite_, &QPushButton::clicked, this, [this] { WriteRow(); });
    connect(graphs[0], &QPushButton::clicked, this, [this] { Graph(true, false); });
    connect(graphs[1], &QPushButton::clicked, this, [this] { Graph(true, true); });
    connect(graphs[2], &QPushButton::clicked, this, [this] { Graph(false, false); });
    connect(graphs[3], &QPushButton::clicked, this, [this] { Graph(false, true); });
    // Only rbHigh_ is watched. Its toggle fires when High is checked and when Low is checked and
    // High becomes unchecked, so one connection covers both groups.
    connect(rbHigh_, &QRadioButton::toggled, this,
            [this](bool on) { SetGroup(on ? cal::DriftGroup::High : cal::DriftGroup::Low); });
    // showing_ is true while ShowGrid writes texts, so only user edits reach CommitCell. Without
    // the check, each setText would commit and redraw again from inside ShowGrid.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!showing_)
            CommitCell(item->row(), item->column());
    });
    // Moves by keyboard or mouse onto a non-value cell are redirected to a value cell.
    connect(grid_, &QTableWidget::currentCellChanged, this, &CalibrationDriftPage::MoveToValueCell);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calc);
    for (QPushButton* g : graphs)
        buttons->addWidget(g);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(open);
    buttons->addWidget(btnWrite_);
    auto* rows = new QVBoxLayout;
    rows->addWidget(high);
    rows->addWidget(low);
    auto* fits = new QHBoxLayout;
    fits->addWidget(groupBox, 0, Qt::AlignTop);
    fits->addLayout(rows, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(grid_);
    layout->addLayout(fits);
    layout->addLayout(buttons);

    // rbLow_ was checked before the toggle connection existed, so the first labels, grid and fits
    // are produced here.
    SetGroup(cal::DriftGroup::Low);
}

void CalibrationDriftPage::SetWriteEnabled(bool on) {
    btnWrite_->setEnabled(on);
}

void CalibrationDriftPage::ShowGrid() {
    showing_ = true;
    // The whole grid is rewritten from table_ for the current group, and items are created the
    // first time a cell is shown.
    const cal::DriftGridText text = cal::DriftGrid(table_, group_);
    for (int r = 0; r < cal::kDriftGridRows; ++r)
        for (int c = 0; c < cal::kDriftGridColumns; ++c) {
            QTableWidgetItem* item = grid_->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                grid_->setItem(r, c, item);
            }
            item->setText(Q(text[r][c]));
            // Flags are set again on every redraw, so cells outside the value cells stay read-only
            // whatever the edit triggers allow.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (IsValueCell(r, c))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
    const auto headings = cal::DriftLevelHeadings(table_, group_);
    for (int k = 0; k < 5; ++k)
        headings_[k]->setText(Q(headings[k]));
    showing_ = false;
}

void CalibrationDriftPage::CommitCell(int row, int column) {
    if (!IsValueCell(row, column))
        return;
    const QTableWidgetItem* item = grid_->item(row, column);
    // A missing item or text that does not parse as a number stores 0.
    const double v =
        cal::ParseNumber(item ? item->text().toStdString() : std::string()).value_or(0);
    // Value columns 1, 3, 5, 7 and 9 become indices 0 to 4 into the group's selected levels; for
    // example, column 5 gives index 2, the third selected level.
    const int level = cal::SelectedLevels(group_)[static_cast<std::size_t>((column - 1) / 2)];
    if (row == 1)
        table_.Pt[level] = v;
    else
        table_.Readings[row - 2][level] = v;
    // Redrawing refreshes the cells that depend on the new value, and Calc refits with it.
    ShowGrid();
    Calc();
}

void CalibrationDriftPage::MoveToValueCell(int row, int column, int previousRow,
                                           int previousColumn) {
    // Negative indices arrive when the grid has no current cell; a move that already lands on a
    // value cell needs nothing.
    if (row < 0 || column < 0 || IsValueCell(row, column))
        return;
    // Only the values are typed: the Diff and ratio cells are skipped, on to
    // the next row after the last value and from the last row to the first.
    const bool forward = row > previousRow || (row == previousRow && column > previousColumn);
    // The row is clamped into 1 to 4, so a click on row 0 lands on row 1. Forward from (2,3) to
    // (2,4) gives c = 5, so the cursor lands on (2,5). Forward from (2,9) to (3,0) gives (3,1).
    // Back from (2,3) to (2,2) gives (2,1), and back from (2,1) to (2,0) wraps to (1,9).
    int r = std::clamp(row, 1, 4), c = column;
    if (forward) {
        c = c < 1 ? 1 : c + 1;
        if (c > 9) {
            c = 1;
            r = r >= 4 ? 1 : r + 1;
        }
    } else {
        c = c - 1;
        if (c < 1) {
            c = 9;
            r = r <= 1 ? 4 : r - 1;
        }
    }
    // An even column after the step is not a value cell, so one more step in the same direction
    // reaches one; for example, forward from row 0, column 3 gives c = 4 and then 5. The clamp
    // keeps the column within 1 to 9.
    if (c % 2 == 0)
        c = forward ? c + 1 : c - 1;
    grid_->setCurrentCell(r, std::clamp(c, 1, 9));
}

void CalibrationDriftPage::SetGroup(cal::DriftGroup group) {
    group_ = group;
    // The labels depend only on the group, so both reading boxes get the same three drift and
    // three distribution labels.
    const auto drift = cal::DriftLabels(group), ford = cal::DistributionLabels(group);
    for (int n = 0; n < 2; ++n)
        for (int i = 0; i < 3; ++i) {
            driftLabels_[n][i]->setText(QString::fromUtf8(drift[static_cast<std::size_t>(i)]));
            fordLabels_[n][i]->setText(QString::fromUtf8(ford[static_cast<std::size_t>(i)]));
        }
    // A group change redraws the grid with that group's levels and refits, so the fields never
    // show fits for the other group.
    ShowGrid();
    Calc();
}

// A fit without coefficients blanks its three fields instead of leaving earlier values in place.
void CalibrationDriftPage::ShowFit(QLineEdit* const (&fields)[3], const cal::QuadraticFit& fit) {
    for (int i = 0; i < 3; ++i)
        fields[i]->setText(fit.Coefficients ? Q(cal::CoefficientField(
                                                  (*fit.Coefficients)[static_cast<std::size_t>(i)]))
                                            : QString());
}

void CalibrationDriftPage::Calc() {
    // The fits are stored so WriteRow and Graph use exactly what the fields show, without fitting
    // again.
    fits_ = cal::CalcDrift(table_, group_);
    ShowFit(drift1_, fits_.High.Drift);
    ShowFit(ford1_, fits_.High.Distribution);
    ShowFit(drift2_, fits_.Low.Drift);
    ShowFit(ford2_, fits_.Low.Distribution);
}

void CalibrationDriftPage::SaveDriftFile() {
    if (hooks_.SaveFile)
        hooks_.SaveFile(cal::kDriftFilePrefix, cal::DriftFileText(table_));
}

void CalibrationDriftPage::OpenDriftFile() {
    if (!hooks_.OpenFile)
        return;
    const auto file = hooks_.OpenFile(cal::kDriftFilePrefix);
    if (!file)
        return;
    // Any other text would read as a grid of zeros: the table stays.
    if (const std::string bad = cal::DriftLayoutError(file->second); !bad.empty()) {
        if (hooks_.Refuse)
            hooks_.Refuse(QString::fromStdString(file->first + ": " + bad));
        return;
    }
    // Reading replaces the whole table, and its level temperatures become the shared ones that
    // pages built later copy.
    table_ = cal::ReadDriftFile(file->second, table_);
    SharedLevelTemperatures() = table_.LevelTemperatures;
    // Only the part after the last slash is matched for an instrument number; a name without a
    // slash is used whole.
    const std::size_t slash = file->first.find_last_of('/');
    const std::string name =
        slash == std::string::npos ? file->first : file->first.substr(slash + 1);
    // The instrument is set only when the file name yields a number and the hook is set.
    if (const auto instrument = cal::InstrumentFromDriftFileName(name);
        instrument && hooks_.SetInstrument)
        hooks_.SetInstrument(std::to_string(*instrument));
    ShowGrid();
    Calc();
}

void CalibrationDriftPage::WriteRow() {
    const bool firstRow = rbHighReading_->isChecked();
    // The checked reading radio selects the high or low row's fits. When DriftWriteList returns no
    // list, the user is told instead of writing anything.
    const auto list = cal::DriftWriteList(group_, firstRow ? fits_.High : fits_.Low);
    if (!list) {
        // Only fitted coefficients go into the instrument.
        if (hooks_.Refuse)
            hooks_.Refuse(QStringLiteral(
                "The fits of the chosen reading have no coefficients: nothing was written."));
        return;
    }
    if (hooks_.Write)
        hooks_.Write(*list);
}

void CalibrationDriftPage::Graph(bool firstRow, bool distribution) {
    const cal::DriftRowFits& row = firstRow ? fits_.High : fits_.Low;
    const cal::QuadraticFit& fit = distribution ? row.Distribution : row.Drift;
    // The graph gets the fit as it stands, with or without coefficients, and the second line of
    // its title is the text from DriftGraphR2Line.
    const QString title =
        QString::fromStdString(cal::DriftGraphTitle(group_, firstRow, distribution)) +
        QStringLiteral("\n") + Q(cal::DriftGraphR2Line(fit));
    if (hooks_.ShowGraph)
        hooks_.ShowGraph(title, fit);
}

}  // namespace vx
