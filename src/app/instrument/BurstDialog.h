// "Burst": how a pressure burst is recorded (the instrument's own format or
// the "Digi" format, the pressure unit, the instrument number) before its
// raw text is captured into a ".burst" file. The VX800 format always
// records decibar.
#pragma once

#include <QDialog>

#include "modem/BurstCapture.h"

class QComboBox;
class QSpinBox;

namespace vx {

class BurstDialog : public QDialog {
    Q_OBJECT
  public:
    explicit BurstDialog(QWidget* parent = nullptr);

    BurstFormat Format() const;
    BurstUnit Unit() const;
    int Instrument() const;

    QComboBox* FormatBox() const { return format_; }
    QComboBox* UnitBox() const { return unit_; }
    QSpinBox* InstrumentBox() const { return instrument_; }

  private:
    void FormatChanged();

    QComboBox* format_;
    QComboBox* unit_;
    QSpinBox* instrument_;
};

}  // namespace vx
