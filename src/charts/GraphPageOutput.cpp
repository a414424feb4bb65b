// Pictures of the graph page: the clipboard and picture files. The charts
// draw as vectors for them, so that SVG and PDF hold lines and text.
#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QMimeData>
#include <QPainter>

#include "charts/ChartPlot.h"
#include "charts/GraphPage.h"
#include "charts/PictureFile.h"
#include "views/PageClipboard.h"

namespace vx {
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
    if (PictureTypeKnown(path) && (width() <= 0 || height() <= 0)) {
        if (error)
            *error = QStringLiteral("Cannot write the graph to %1: the page has no size").arg(path);
        return false;
    }
    PrepareForPainting();
    const VectorPainting vectors{upper_, lower_};
    return WritePicture(
        path, size(), QStringLiteral("graph"), windowTitle(), palette().color(QPalette::Window),
        [this](QPainter& p) { render(&p); }, error);
}

}  // namespace vx
