// What the files of the raw-data calibration dialog share: the text of a
// field, the numbers typed into one, and the names of the readout files.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "calibration/NumberText.h"

namespace vx::rawcal {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// "." or "," as the decimal separator.
inline std::optional<double> NumberOfText(const QString& text) {
    return cal::ParseNumber(text.toStdString());
}

// The readouts of the Conductivity page, in the program folder.
inline constexpr const char* kRefReadoutFile = "CalRefAutoSave";
inline constexpr const char* kInstReadoutFile = "CalInstAutoSave";

}  // namespace vx::rawcal
