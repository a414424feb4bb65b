/*
 * Wraps the plain quality-flag style lookups in Qt types: an RGB value becomes a QColor, invalid
 * when the lookup gives none, and words become UTF-8 QStrings.
 */
#include "views/QcColours.h"

namespace vx {

QColor QcFlagColour(uint8_t flag) {
    const std::optional<std::uint32_t> rgb = QcFlagRgb(flag);
    return rgb ? QColor::fromRgb(static_cast<QRgb>(*rgb)) : QColor();
}

QString QcFlagText(uint8_t flag) {
    const std::string_view w = QcFlagWord(flag);
    return QString::fromUtf8(w.data(), static_cast<qsizetype>(w.size()));
}

QString QcChannelText(QcChannel c) {
    const std::string_view w = QcChannelCaption(c);
    return QString::fromUtf8(w.data(), static_cast<qsizetype>(w.size()));
}

}  // namespace vx
