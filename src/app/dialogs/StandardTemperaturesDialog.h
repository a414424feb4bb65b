// "Set standard temperatures": the 20 temperatures whose crossings the standard
// temperature table lists.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>

#include "data/AppSettings.h"
#include "data/SettingsStore.h"

class QTableWidget;

namespace vx {

// A cell takes at most this many characters.
inline constexpr int kStdTempCellLength = 10;

// The list OK makes of the cells: a cell that is a number ("," or "." as
// decimal separator) replaces the old temperature, any other keeps it; the
// result is sorted descending, warmest first.
std::array<double, kStdTempCount> StdTempsFromCells(const QStringList& cells,
                                                    const std::array<double, kStdTempCount>& old);

class StandardTemperaturesDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Set standard temperatures";

    explicit StandardTemperaturesDialog(const std::array<double, kStdTempCount>& temps,
                            QWidget* parent = nullptr);
    QStringList Cells() const;

  private:
    QTableWidget* grid_;
};

// Shows the list with 2 decimals; OK takes the cells into `values` and stores
// the list. True on OK (the caller invalidates the crossing list and
// refreshes the views).
bool RunStdTempDialog(QWidget* parent, AppSettings& values, SettingsStore& store);

}  // namespace vx
