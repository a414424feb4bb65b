// The network station page: the station list (lbTcpRead) with its buttons,
// the status-bar lamp (Shape3) and label (lblActiveStn), and the reader
// that Timer2 drives once a second. Add, Edit and Remove go through the
// station editor; the alert settings and the live graph hang on the signals.
#pragma once

#include <QWidget>
#include <memory>

#include "data/Interfaces.h"
#include "stations/StationReader.h"

class QAction;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx {

class TDlgEditStn;

// The lamp's colours; orange is the BGR value 2588927.
QColor StationLampColour(StationLamp lamp, const QColor& statusBar);

class StationPage final : public QWidget {
    Q_OBJECT
  public:
    // `tablePath`: the station file; the reader loads it at once.
    StationPage(const Clock& clock, std::string tablePath, Trace* trace, QWidget* parent = nullptr);
    ~StationPage() override;

    TQxTCPread& Reader() { return *reader_; }
    QTreeWidget* List() const { return list_; }
    QWidget* Lamp() const { return lamp_; }
    QLabel* Label() const { return label_; }
    QPushButton* Button(const QString& objectName) const;
    // The list's popup item "View graph" (the live graph of the station).
    QAction* ViewGraphAction() const { return viewGraph_; }
    TDlgEditStn* Editor() const { return editor_; }

    // Timer2's work, also for tests.
    void Tick();
    // The list and the status-bar lamp again from the table.
    void Refresh();
    // The program is closing: ticks stop, the reader's threads end.
    void Stop();
    // A notice of another copy of the program.
    void Noticed(qint64 sender, int code);

  signals:
    // To be broadcast to the other copies (codes 10, 11, 13).
    void notice(int code);
    // A buoy profile file to open as if it came from an instrument.
    void openProfile(const QString& path);
    // A read ended (the live graph follows).
    void readFinished();
    // "Alerts": the alert settings.
    void alertsRequested();
    // "View graph" of the popup, for the station of that index.
    void viewGraphRequested(int station);

  private:
    void Add();
    void Edit(int index);
    void Remove();
    int SelectedStation() const;
    void Clicked(QTreeWidgetItem* item, int column);
    void DoubleClicked(QTreeWidgetItem* item);
    void UpdateLamp();

    std::unique_ptr<TThreadHTTPget> fetcher_;
    NoAlertRules rules_;
    std::unique_ptr<TQxTCPread> reader_;
    const Clock& clock_;
    QTreeWidget* list_ = nullptr;
    QWidget* lamp_ = nullptr;
    QLabel* label_ = nullptr;
    QTimer* timer2_ = nullptr;
    TDlgEditStn* editor_ = nullptr;
    std::vector<QPushButton*> buttons_;
    QAction* viewGraph_ = nullptr;
    // Another copy announced its scheduler at this time (0: none heard).
    double foreignSchedulerAt_ = 0;
    qint64 foreignSender_ = 0;
    bool reloadPending_ = false;
};

}  // namespace vx
