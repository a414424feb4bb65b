// The stored colours of the settings (0x00BBGGRR, or a system colour) as Qt
// colours, and back.
#pragma once

#include <QColor>
#include <cstdint>

namespace vx {

QColor ColourFromBgr(std::int32_t bgr);
std::int32_t BgrFromColour(const QColor& c);
// The desktop's button face, the colour the stored system colour stands for.
std::int32_t ButtonFaceBgr();
// The colour to draw a stored colour with.
QColor DrawingColour(std::int32_t stored);

}  // namespace vx
