// A picture file of a chart: PNG, SVG or PDF by the name's suffix, drawn
// by the caller onto whichever device the type needs, and replaced only
// when complete.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace vx {

// Whether the name's suffix is one WritePicture writes (png, svg, pdf).
bool PictureTypeKnown(const QString& path);

// Writes `size` pixels (PDF: one point per pixel) to `path`; the PNG is
// filled with `background` first and SVG and PDF carry `title`. False,
// with "Cannot write the WHAT to PATH: ..." in `error`, for another suffix
// or a file that cannot be written.
bool WritePicture(const QString& path, QSize size, const QString& what, const QString& title,
                  const QColor& background, const std::function<void(QPainter&)>& paint,
                  QString* error);

}  // namespace vx
