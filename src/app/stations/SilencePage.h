// The "Silence" page of the alert settings: the silence rules of moored
// stations (a station without new samples, a channel without data, a
// channel stuck on one value, each with its tick) and the daily digest by
// mail with its time. A field that does not read takes its default.
#pragma once

#include <QWidget>
#include <array>

#include "alerts/SilenceSettings.h"

class QCheckBox;
class QLineEdit;

namespace vx {

class SilencePage final : public QWidget {
    Q_OBJECT
  public:
    explicit SilencePage(QWidget* parent = nullptr);

    void Load(const SilenceSettings& s);
    SilenceSettings Settings() const;

  private:
    QCheckBox *cbStation_, *cbSensor_, *cbFlat_, *cbDigest_;
    QLineEdit *edtIntervals_, *edtMinMinutes_, *edtSensorSamples_, *edtFlatSamples_,
        *edtDigestTime_;
    std::array<QLineEdit*, kFlatChannels> edtTolerance_;
};

}  // namespace vx
