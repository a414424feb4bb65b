/*
 * Shows and edits an OverlayList, and the list itself always changes first. Each change is made in
 * list_, then Refill rebuilds the rows from list_.Entries(), then changed() is emitted. Series
 * come from the open session's selection, from a file chosen through the session's UI, or from
 * dropped .vx8 files. SetFor reuses a set already in the list that has the same base name.
 * filling_ keeps Refill's own check-state updates from being written back.
 */
#include "app/dialogs/OverlayDialog.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "data/FileNames.h"
#include "seawater/DerivedChannels.h"

namespace vx {

// Keeps local files ending in .vx8 in any letter case. For example, a local a.VX8 is kept, while a
// remote address or a .txt file is skipped.
QStringList MeasurementFilesIn(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile() &&
            url.toLocalFile().endsWith(QStringLiteral(".vx8"), Qt::CaseInsensitive))
            files << url.toLocalFile();
    return files;
}

OverlayDialog::OverlayDialog(OverlayList& list, Session& open, QWidget* parent)
    : QDialog(parent), list_(list), open_(open), items_(new QListWidget(this)) {
    setWindowTitle(QString::fromLatin1(kCaption));
    setObjectName(QStringLiteral("dlgOverlay"));
    // Needed for dragEnterEvent and dropEvent to be called at all.
    setAcceptDrops(true);
    items_->setObjectName(QStringLiteral("lstOverlay"));
    items_->setMinimumWidth(380);

    auto* addOpen = new QPushButton(QStringLiteral("Add &selected series"), this);
    addOpen->setObjectName(QStringLiteral("btnAddSeries"));
    addOpen->setToolTip(QStringLiteral("The selected series of the open file"));
    auto* addFile = new QPushButton(QStringLiteral("Add &file..."), this);
    addFile->setObjectName(QStringLiteral("btnAddFile"));
    addFile->setToolTip(QStringLiteral("Every series of another file (files can be dropped here)"));
    remove_ = new QPushButton(QStringLiteral("&Remove"), this);
    remove_->setObjectName(QStringLiteral("btnRemove"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addOpen);
    buttons->addWidget(addFile);
    buttons->addWidget(remove_);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Series drawn together on the depth graph or T-S diagram:"), this));
    layout->addWidget(items_, 1);
    layout->addLayout(buttons);
    layout->addWidget(close);

    connect(addOpen, &QPushButton::clicked, this, &OverlayDialog::AddOpenSeries);
    connect(addFile, &QPushButton::clicked, this, &OverlayDialog::AskForFileSet);
    connect(remove_, &QPushButton::clicked, this, &OverlayDialog::RemoveCurrent);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The item's row is used as the index into list_, which holds because Refill adds the rows in
    // Entries order.
    connect(items_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Without this guard, each setCheckState in Refill would call SetHidden and emit changed
        // once per row.
        if (filling_)
            return;
        list_.SetHidden(static_cast<std::size_t>(items_->row(item)),
                        item->checkState() != Qt::Checked);
        emit changed();
    });
    connect(items_, &QListWidget::currentRowChanged, this,
            [this](int row) { remove_->setEnabled(row >= 0); });
    Refill();
}

// Matching by base name means a set that is already listed is reused instead of being read again.
// On failure the error is shown and null is returned.
std::shared_ptr<OverlaySet> OverlayDialog::SetFor(const std::string& path) {
    const std::string base = BaseOfFileName(path);
    for (const OverlayEntry& e : list_.Entries())
        if (e.Set->S.Store.FileBase == base)
            return e.Set;
    std::string error;
    std::shared_ptr<OverlaySet> set = OpenOverlaySet(path, open_, error);
    if (!set)
        open_.Ui().Error(error);
    return set;
}

// Adds series 1 to RefCount of each readable set, then refreshes the rows. changed() is emitted
// once if any Add succeeded.
void OverlayDialog::AddFileSets(const QStringList& paths) {
    bool added = false;
    for (const QString& path : paths)
        if (const std::shared_ptr<OverlaySet> set = SetFor(path.toStdString()))
            for (int k = 1; k <= set->S.Store.RefCount; ++k)
                added = list_.Add(set, k) || added;
    Refill();
    if (added)
        emit changed();
}

void OverlayDialog::AddOpenSeries() {
    if (!open_.Store.Loaded || open_.Store.FileBase.empty()) {
        open_.Ui().Information("No file opened");
        return;
    }
    // The open file is looked up as its base name plus ".VX8", so a set already in the list is
    // reused.
    if (const std::shared_ptr<OverlaySet> set = SetFor(open_.Store.FileBase + ".VX8"))
        if (list_.Add(set, open_.Sel.SelSeries, open_.Sel.UpCast)) {
            Refill();
            emit changed();
        }
}

void OverlayDialog::AskForFileSet() {
    // The file dialog starts in the folder of the open file's base name.
    const std::optional<std::string> chosen = open_.Ui().AskOpenFileName(
        "Add file", kMeasurementFilter,
        QFileInfo(QString::fromStdString(open_.Store.FileBase)).absolutePath().toStdString());
    if (chosen)
        AddFileSets({QString::fromStdString(*chosen)});
}

void OverlayDialog::RemoveCurrent() {
    const int row = items_->currentRow();
    if (row < 0)
        return;
    list_.Remove(static_cast<std::size_t>(row));
    Refill();
    emit changed();
}

void OverlayDialog::Refill() {
    filling_ = true;
    // The current row is kept across the rebuild, clamped to the new last row. For example, if row
    // 4 of 5 is removed, the selection moves to row 3; an empty list gives -1 and no selection.
    const int row = items_->currentRow();
    items_->clear();
    for (const OverlayEntry& e : list_.Entries()) {
        // The colour index wraps around the palette, so any Colour value picks a valid entry.
        const OverlayColour c = kOverlayPalette[e.Colour % kOverlayPalette.size()];
        QPixmap swatch(24, 8);
        swatch.fill(QColor(c.R, c.G, c.B));
        auto* item = new QListWidgetItem(QIcon(swatch), QString::fromStdString(e.Legend), items_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Hidden ? Qt::Unchecked : Qt::Checked);
    }
    items_->setCurrentRow(std::min(row, items_->count() - 1));
    remove_->setEnabled(items_->currentRow() >= 0);
    filling_ = false;
}

void OverlayDialog::dragEnterEvent(QDragEnterEvent* e) {
    // A drag is accepted only if it carries at least one .vx8 file; otherwise the drop is refused
    // before it happens.
    if (e->mimeData()->hasUrls() && !MeasurementFilesIn(e->mimeData()->urls()).isEmpty())
        e->acceptProposedAction();
}

void OverlayDialog::dropEvent(QDropEvent* e) {
    const QStringList files = MeasurementFilesIn(e->mimeData()->urls());
    // A drop with no usable file is left unaccepted and changes nothing.
    if (files.isEmpty())
        return;
    e->acceptProposedAction();
    AddFileSets(files);
}

}  // namespace vx
