// "Set flag" / "Clear flag": the channel (or all channels) and, when
// setting, the flag to lay by hand on the selected measurements.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "processing/QcConfig.h"

class QComboBox;
class QLabel;

namespace vx {

class QcFlagDialog : public QDialog {
    Q_OBJECT
  public:
    // `channels`: those the series has. `setting` false: only the channel
    // is asked for (the hand-set flags there are cleared).
    QcFlagDialog(const std::vector<QcChannel>& channels, bool setting, const QString& range,
                 QWidget* parent = nullptr);

    // Nothing: all channels.
    std::optional<QcChannel> Channel() const;
    uint8_t Flag() const;
    QComboBox* ChannelBox() const { return channel_; }
    QComboBox* FlagBox() const { return flag_; }

  private:
    std::vector<QcChannel> channels_;
    QComboBox* channel_;
    QComboBox* flag_;
};

}  // namespace vx
