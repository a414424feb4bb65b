// The quality-flag style of graphs/QcStyle as Qt values, for the views and
// the dialogs.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

#include "graphs/QcStyle.h"

namespace vx {

// The colour behind a flagged value; invalid for pass and no flag.
QColor QcFlagColour(uint8_t flag);
QString QcFlagText(uint8_t flag);
QString QcChannelText(QcChannel c);

}  // namespace vx
