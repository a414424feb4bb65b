/*
 * Edits the standard temperature list with the same numbered grid as the depth dialog. Values are
 * shown with two decimals, a delegate limits the length of cell input, and StdTempsFromCells
 * merges the texts into the old list sorted warmest first. RunStdTempDialog stores the result only
 * on OK.
 */
#include "app/dialogs/StandardTemperaturesDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "app/dialogs/NumberText.h"
#include "app/dialogs/StandardDepthsDialog.h"

namespace vx {

namespace {

// Sets the length limit only when the default editor is a QLineEdit; any other editor is returned
// unchanged.
class ShortCellDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(kStdTempCellLength);
        return editor;
    }
};

}  // namespace

std::array<double, kStdTempCount> StdTempsFromCells(const QStringList& cells,
                                                    const std::array<double, kStdTempCount>& old) {
    std::array<double, kStdTempCount> temps = old;
    // A cell NumberOfText rejects keeps the old temperature; cells past the list's length are
    // ignored.
    for (std::size_t i = 0; i < temps.size() && i < static_cast<std::size_t>(cells.size()); ++i) {
        if (const std::optional<double> t = NumberOfText(cells[static_cast<qsizetype>(i)]))
            temps[i] = *t;
    }
    // Descending order: 20, 10, 5 with the second cell set to 25 becomes 25, 20, 5.
    std::sort(temps.begin(), temps.end(), std::greater<>());
    return temps;
}

StandardTemperaturesDialog::StandardTemperaturesDialog(const std::array<double, kStdTempCount>& temps, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TStdTempDialog"));
    setWindowTitle(QString::fromLatin1(kCaption));
    QStringList shown;
    for (double t : temps)
        shown.append(QString::number(t, 'f', 2));
    grid_ = NewNumberedGrid("sgStdTemps", QStringLiteral("Temp"), shown, this);
    // Only column 1 gets the delegate, since the No. column is not editable.
    grid_->setItemDelegateForColumn(1, new ShortCellDelegate(grid_));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addWidget(grid_);
    all->addWidget(buttons);
    grid_->setCurrentCell(0, 1);
    grid_->setFocus();
}

QStringList StandardTemperaturesDialog::Cells() const {
    return GridValues(*grid_);
}

bool RunStdTempDialog(QWidget* parent, AppSettings& values, SettingsStore& store) {
    StandardTemperaturesDialog dlg(values.StdTemps, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values.StdTemps = StdTempsFromCells(dlg.Cells(), values.StdTemps);
    StoreStandardTemperatures(values.StdTemps, store);
    store.Flush();
    return true;
}

}  // namespace vx
