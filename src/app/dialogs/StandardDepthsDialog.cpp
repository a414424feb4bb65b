/*
 * Edits the standard depth list in a two-column grid and turns the edited texts back into a sorted
 * list. NewNumberedGrid builds the grid, GridValues reads the value column back, and
 * StdDepthsFromCells merges those texts into the old list. RunStdDepthDialog ties the three
 * together and writes the store only on OK.
 */
#include "app/dialogs/StandardDepthsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialogs/NumberText.h"
#include "seawater/SeriesEquations.h"

namespace vx {

QTableWidget* NewNumberedGrid(const char* name, const QString& valueHeading,
                              const QStringList& values, QWidget* parent) {
    // One row per value, so rowCount equals values.size() and values[row] stays in range.
    auto* grid = new QTableWidget(static_cast<int>(values.size()), 2, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels({QStringLiteral("No."), valueHeading});
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        // With only ItemIsEnabled set, the number cell can be neither edited nor selected, which
        // leaves the value column as the one the user changes.
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, 0, number);
        auto* value = new QTableWidgetItem(values[row]);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, 1, value);
    }
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QStringList GridValues(QTableWidget& grid) {
    // Leaving the current cell commits an edit still open in it.
    grid.setCurrentItem(nullptr);
    QStringList values;
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QTableWidgetItem* cell = grid.item(row, 1);
        // A row without an item reads as an empty string, so the list has exactly one entry per
        // row.
        values.append(cell ? cell->text() : QString());
    }
    return values;
}

std::array<int, kStdDepthCount> StdDepthsFromCells(const QStringList& cells,
                                                   const std::array<int, kStdDepthCount>& old) {
    std::array<int, kStdDepthCount> depths = old;
    // Only as far as both lists reach; rows without a cell keep their old depth. Example: old
    // depths beginning 0, 20, 30 with cells "10", "-5", "x" begin 10, 20, 30 before sorting.
    for (std::size_t i = 0; i < depths.size() && i < static_cast<std::size_t>(cells.size()); ++i) {
        // No level lies above the surface; a stored -1 would also end the
        // list when it is read at the next start.
        const std::optional<int> depth = IntegerOfText(cells[static_cast<qsizetype>(i)]);
        if (depth && *depth >= 0)
            depths[i] = *depth;
    }
    // A typed depth moves to its sorted place: 0, 10, 20 with 5 typed in row 3 becomes 0, 5, 10.
    std::sort(depths.begin(), depths.end());
    return depths;
}

StandardDepthsDialog::StandardDepthsDialog(const std::array<int, kStdDepthCount>& depths, const QString& depthHeading,
                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TDypDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    QStringList shown;
    for (int depth : depths)
        shown.append(QString::number(depth));
    grid_ = NewNumberedGrid("sgStdDepths", depthHeading, shown, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addWidget(grid_);
    all->addWidget(buttons);
    grid_->setCurrentCell(0, 1);
    grid_->setFocus();
}

QStringList StandardDepthsDialog::Cells() const {
    return GridValues(*grid_);
}

bool RunStdDepthDialog(QWidget* parent, AppSettings& values, SettingsStore& store, int depthType) {
    StandardDepthsDialog dlg(values.StdDepths, QString::fromStdString(DepthColumnFor(depthType).Heading),
                   parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Cancel returns above and leaves values and store untouched.
    values.StdDepths = StdDepthsFromCells(dlg.Cells(), values.StdDepths);
    StoreStandardDepths(values.StdDepths, store);
    store.Flush();
    return true;
}

}  // namespace vx
