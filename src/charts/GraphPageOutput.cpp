// Pictures of the graph page: the clipboard and picture files. The charts
// draw as vectors for them, so that SVG and PDF hold lines and text.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QImage>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "charts/GraphPage.h"
#include "charts/ChartPlot.h"
#include "views/PageClipboard.h"

namespace vx {
namespace {

bool Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

}  // namespace

void GraphPage::PrepareForPainting() {
    if (!isVisible() && layout())
        layout()->activate();
    upper_->SyncSize();
    lower_->SyncSize();
}

void GraphPage::CopyToClipboard() {
    PrepareForPainting();
    const VectorPainting vectors{upper_, lower_};
    QApplication::clipboard()->setMimeData(PageMimeData(*this));
}

bool GraphPage::RenderTo(const QString& path, QString* error) {
    const QString where = QStringLiteral("Cannot write the graph to %1: ").arg(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") &&
        suffix != QLatin1String("pdf"))
        return Fail(error, where + QStringLiteral("unknown picture type (use .png, .svg or .pdf)"));
    if (width() <= 0 || height() <= 0)
        return Fail(error, where + QStringLiteral("the page has no size"));

    PrepareForPainting();
    const VectorPainting vectors{upper_, lower_};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (suffix == QLatin1String("png")) {
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(palette().color(QPalette::Window));
        render(&image);
        if (!image.save(&buffer, "PNG"))
            return Fail(error, where + QStringLiteral("the image could not be encoded"));
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size());
        generator.setViewBox(rect());
        generator.setTitle(windowTitle());
        QPainter painter(&generator);
        render(&painter);
    } else {
        // One point per pixel: the page keeps its proportions and size.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(size()), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        render(&painter);
    }
    buffer.close();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, where + file.errorString());
    return true;
}

}  // namespace vx
