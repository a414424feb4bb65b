// "Set standard depths": the 33 levels of the standard depth table, in metres or
// decibars as the depth type has it.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>

#include "data/AppSettings.h"
#include "data/SettingsStore.h"

class QTableWidget;

namespace vx {

// The grid of the standard list editors: a read-only "No." column and one
// editable column headed `valueHeading`, one row per value.
QTableWidget* NewNumberedGrid(const char* name, const QString& valueHeading,
                              const QStringList& values, QWidget* parent);
// The texts of the value column, a cell still being edited included.
QStringList GridValues(QTableWidget& grid);

// The list OK makes of the cells: a cell that holds no whole number of 0 or
// more keeps the old depth; the result is sorted ascending.
std::array<int, kStdDepthCount> StdDepthsFromCells(const QStringList& cells,
                                                   const std::array<int, kStdDepthCount>& old);

class StandardDepthsDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Set standard depths";

    StandardDepthsDialog(const std::array<int, kStdDepthCount>& depths, const QString& depthHeading,
               QWidget* parent = nullptr);
    QStringList Cells() const;

  private:
    QTableWidget* grid_;
};

// Shows the list under the heading of `depthType`; OK takes the cells into
// `values` and stores the list. True on OK (the caller refreshes the views).
bool RunStdDepthDialog(QWidget* parent, AppSettings& values, SettingsStore& store, int depthType);

}  // namespace vx
