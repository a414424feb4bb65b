/*
 * Renders a page widget twice into one clipboard payload: once into a transparent ARGB image set
 * as the image data, and once through an SVG generator into an in-memory buffer stored under the
 * SVG type. CopyPageToClipboard hands that payload to the application clipboard.
 */
#include "views/PageClipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>

namespace vx {

QMimeData* PageMimeData(QWidget& page) {
    auto* data = new QMimeData;
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    page.render(&image);
    data->setImageData(image);

    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(page.size());
    generator.setViewBox(QRect(QPoint(0, 0), page.size()));
    generator.setTitle(page.windowTitle());
    {
        // The painter lives in its own scope so that painting ends before the buffer is read,
        // because the generator finishes its document only when painting ends.
        QPainter painter(&generator);
        page.render(&painter);
    }
    data->setData(QString::fromLatin1(kSvgMimeType), svg);
    return data;
}

void CopyPageToClipboard(QWidget& page) {
    QApplication::clipboard()->setMimeData(PageMimeData(page));
}

}  // namespace vx
