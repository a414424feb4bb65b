// "Optional channel parameters": heading, short heading and unit of the two
// optional channels of the open file, and whether each is an oxygen sensor.
#pragma once

#include <QDialog>
#include <array>

#include "data/ChannelCatalogue.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace vx {

class OptionalSensorDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = kOptionalParamsCaption;

    explicit OptionalSensorDialog(const OptionalChannelDialog& form, QWidget* parent = nullptr);
    // The form as the widgets now hold it.
    OptionalChannelDialog Form() const;

  private:
    struct Channel {
        QGroupBox* Box = nullptr;
        QCheckBox* Oxygen = nullptr;
        QComboBox* Heading = nullptr;
        QComboBox* ShortHeading = nullptr;
        QComboBox* Unit = nullptr;
    };
    OptionalChannelDialog form_;
    std::array<Channel, 2> channels_;
};

// The menu command: without a file "No file opened"; else the dialog and,
// on OK, the new parameters go to the catalogue, the options file and the
// header (a file error is told). True when applied.
bool RunOptionalChannelDialog(QWidget* parent, Session& s, ChannelCatalogue& cat);

}  // namespace vx
