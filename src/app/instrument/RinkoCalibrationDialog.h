// "Rinko oxygen sensor calibration": the oxygen sensor on optional channel
// 1 or 2 recalibrated from a reading in free air, or reset to its factory
// line, through the instrument's sensor list. Closing the dialog ends a
// dialogue in progress.
#pragma once

#include <QDialog>
#include <functional>

#include "app/instrument/InstrumentLinks.h"
#include "link/RinkoSession.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace vx {

class RinkoCalibrationDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RinkoCalibrationDialog(InstrumentLinks links, QWidget* parent = nullptr);

    // The main window shows its instrument page before the port is used.
    std::function<void()> ShowInstrument;

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

  private:
    void Recalibrate();
    void FactoryReset();
    void Run(const std::function<void()>& operation);
    int Channel() const;

    InstrumentLinks links_;
    RinkoSession session_;
    QRadioButton *rbOpt1_, *rbOpt2_, *rbOut_, *rbIn_;
    QLineEdit* edtRinkoOx_;
    QPushButton *btnRecalibrate_, *btnFactory_;
    QStatusBar* status_;
    bool busy_ = false;
};

}  // namespace vx
