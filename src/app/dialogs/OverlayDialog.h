// The overlay list beside the graph page: the series drawn together, each
// with its colour and legend line, a tick to show or hide it, and buttons
// that add the open file's series or other file sets and remove a series.
// Files dropped on the dialog are added too. The list outlives the dialog.
#pragma once

#include <QDialog>
#include <QStringList>

#include "data/Session.h"
#include "graphs/Overlay.h"

class QListWidget;
class QPushButton;

namespace vx {

class OverlayDialog : public QDialog {
    Q_OBJECT

  public:
    static constexpr const char* kCaption = "Overlay";

    OverlayDialog(OverlayList& list, Session& open, QWidget* parent = nullptr);

    // Every series of each file set (FILE.VX8 or its base name); a set that
    // cannot be read is named in an error box and left out.
    void AddFileSets(const QStringList& paths);
    // The selected series of the open file set, as stored on disk.
    void AddOpenSeries();
    // Asks for a file set and adds it.
    void AskForFileSet();
    void RemoveCurrent();
    QListWidget* Items() const { return items_; }

  signals:
    // The list changed: the graph is drawn again.
    void changed();

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    // The set already in the list under this base name, else a new one.
    std::shared_ptr<OverlaySet> SetFor(const std::string& path);
    void Refill();

    OverlayList& list_;
    Session& open_;
    QListWidget* items_;
    QPushButton* remove_;
    bool filling_ = false;
};

// The measurement files among dropped or pasted addresses.
QStringList MeasurementFilesIn(const QList<QUrl>& urls);

}  // namespace vx
