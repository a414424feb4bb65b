// The Compare page of "Calibrate from raw data": the bath levels of the
// reference instrument beside those of the calibrated instrument, read out
// one after the other, and their differences.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "app/instrument/CalReadout.h"

class QPushButton;
class QTableWidget;

namespace vx {

class CalibrationComparePage : public QWidget {
    Q_OBJECT
  public:
    // Reads the reference instrument (true) or the calibrated one.
    using ReadFn = std::function<CalReadoutResult(bool reference)>;
    CalibrationComparePage(ReadFn read, std::function<void()> stop, QWidget* parent = nullptr);

    void SetReading(bool on);

  private:
    void Read(bool reference);
    void ShowRows();

    ReadFn read_;
    QTableWidget* grid_;
    QPushButton *btnRef_, *btnCal_, *btnStop_;
    std::vector<double> reference_, calibrated_;
};

}  // namespace vx
