/*
 * Writes a chart picture by its suffix: the caller's paint function draws onto a PNG image, an SVG
 * generator or a PDF writer, each of which ends up in a memory buffer. Only after painting has
 * finished does a QSaveFile replace the file, so an encoding or writing failure leaves any
 * existing file as it was. Each failure goes through Fail into the optional error string, behind a
 * prefix naming what was written and where.
 */
#include "charts/PictureFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace vx {
namespace {

// Sets the message only when the caller gave a place for it, and always returns false so that
// callers can return the result directly.
bool Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool PictureTypeKnown(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("svg") ||
           suffix == QLatin1String("pdf");
}

bool WritePicture(const QString& path, QSize size, const QString& what, const QString& title,
                  const QColor& background, const std::function<void(QPainter&)>& paint,
                  QString* error) {
    const QString where = QStringLiteral("Cannot write the %1 to %2: ").arg(what, path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!PictureTypeKnown(path))
        return Fail(error, where + QStringLiteral("unknown picture type (use .png, .svg or .pdf)"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("png")) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        {
            QPainter p(&image);
            paint(p);
        }
        if (!image.save(&buffer, "PNG"))
            return Fail(error, where + QStringLiteral("the image could not be encoded"));
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(title);
        // The painter is destroyed at the close of this branch, which ends the SVG document in the
        // buffer before the bytes are copied out. The PDF branch below works the same way.
        QPainter p(&generator);
        paint(p);
    } else {
        // One point per pixel: the picture keeps its proportions and size.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(title);
        QPainter p(&writer);
        paint(p);
    }
    buffer.close();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit leaves the old file untouched and reports the file's error
    // string.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, where + file.errorString());
    return true;
}

}  // namespace vx
