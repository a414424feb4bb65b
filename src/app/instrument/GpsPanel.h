// The GPS panel of the instrument page: the position the GPS input last
// gave (latitude degrees, minutes, N/S; longitude degrees, minutes, E/W),
// which downloads take, and "Save with downloaded data".
#pragma once

#include <QGroupBox>
#include <optional>

#include "link/DownloadUi.h"
#include "link/NmeaPosition.h"

class QCheckBox;
class QLineEdit;

namespace vx {

class GpsPanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit GpsPanel(QWidget* parent = nullptr);

    // Fills the six fields.
    void SetFix(const GpsFix& fix);
    // The position the fields hold, when they hold a valid one.
    std::optional<LatLon> Position() const;
    QCheckBox* SaveWithData() const { return save_; }
    QLineEdit* Field(int i) const { return fields_[i]; }

  signals:
    // "Save with downloaded data" was ticked or cleared.
    void saveToggled(bool on);

  private:
    QLineEdit* fields_[6];
    QCheckBox* save_;
};

}  // namespace vx
