// How the views show a quality flag: a colour per flag (suspect amber,
// fail red, missing and not evaluated a pale grey, pass none) and the
// words a tooltip or legend gives it.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

#include "processing/QcConfig.h"

namespace vx {

// The colour behind a flagged value; invalid for pass and no flag.
QColor QcFlagColour(uint8_t flag);
// "pass", "not evaluated", "suspect", "fail", "missing"; empty for no flag.
QString QcFlagWord(uint8_t flag);
// "Salinity", "Conductivity", ..., "Sound velocity".
QString QcChannelCaption(QcChannel c);

}  // namespace vx
