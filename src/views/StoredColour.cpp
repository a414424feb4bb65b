/*
 * Converts settings colours packed as 0x00BBGGRR to and from QColor, and resolves stored system
 * colours against the palette's button colour.
 */
#include "views/StoredColour.h"

#include <QGuiApplication>
#include <QPalette>

#include "graphs/ColourSettings.h"

namespace vx {

// Red is the low byte: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
QColor ColourFromBgr(std::int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

std::int32_t BgrFromColour(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

std::int32_t ButtonFaceBgr() {
    return BgrFromColour(QGuiApplication::palette().color(QPalette::Button));
}

QColor DrawingColour(std::int32_t stored) {
    return ColourFromBgr(ResolveColour(stored, ButtonFaceBgr()));
}

}  // namespace vx
