// The network station page: the station list (lbTcpRead) with its buttons,
// the status-bar lamp (Shape3) and label (lblActiveStn), and the reader
// that Timer2 drives once a second. Add, Edit and Remove go through the
// station editor; the alert settings and the live graph hang on the signals.
#pragma once

#include <QWidget>
#include <memory>

#include "alerts/AlertDispatch.h"
#include "alerts/AlertStorage.h"
#include "alerts/StationAlerts.h"
#include "data/Interfaces.h"
#include "stations/StationReader.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx {

class StationEditDialog;
class AlertSetupDialog;
class LiveGraphDialog;

// The lamp's colours; orange is the BGR value 2588927.
QColor StationLampColour(StationLamp lamp, const QColor& statusBar);

class StationPage final : public QWidget {
    Q_OBJECT
  public:
    // `tablePath`: the station file; the reader loads it at once.
    // `alerts`: where the alert settings are kept; `ports` (may be null:
    // the machine's own numbering) finds the modem's device.
    StationPage(const Clock& clock, std::string tablePath, Trace* trace, AlertPlace alerts,
                const PortMap* ports = nullptr, QWidget* parent = nullptr);
    ~StationPage() override;

    StationReader& Reader() { return *reader_; }
    QTreeWidget* List() const { return list_; }
    QWidget* Lamp() const { return lamp_; }
    QLabel* Label() const { return label_; }
    QPushButton* Button(const QString& objectName) const;
    // The list's popup item "View graph" (the live graph of the station).
    QAction* ViewGraphAction() const { return viewGraph_; }
    StationEditDialog* Editor() const { return editor_; }
    LiveGraphDialog* LiveGraph() const { return graph_; }
    // The alert settings dialog while it is open (the "Alerts" button).
    AlertSetupDialog* AlertSetup() const { return alertSetup_; }
    // The last alert that could not be sent, until one is sent.
    QLabel* AlertError() const { return alertError_; }
    StationAlerts& Alerts() { return *rules_; }
    // How turbidity is named in the alerts and the live graph (0 FTU, 1 NTU).
    void SetTurbUnit(int unit);
    // The list's popup with its items set for the selected station.
    QMenu* Popup();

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

  private:
    void Add();
    void Edit(int index);
    void Remove();
    int SelectedStation() const;
    void Clicked(QTreeWidgetItem* item, int column);
    void DoubleClicked(QTreeWidgetItem* item);
    void UpdateLamp();
    void OpenAlertSetup();
    void ViewGraphOrFile();
    bool SendAlert(const AlertMessage& m);
    void RetryAlerts();
    bool SendDigest(const std::string& subject, const std::string& body);

    const Clock& clock_;
    Trace* trace_;
    AlertPlace alertPlace_;
    PortMap ownPorts_;
    const PortMap& ports_;
    RealWaiter waiter_;
    AlertDispatcher dispatcher_;
    int turbUnit_ = 0;
    std::unique_ptr<HttpFetchThread> fetcher_;
    std::unique_ptr<StationAlerts> rules_;
    std::unique_ptr<StationReader> reader_;
    QTreeWidget* list_ = nullptr;
    QWidget* lamp_ = nullptr;
    QLabel* label_ = nullptr;
    QTimer* timer2_ = nullptr;
    StationEditDialog* editor_ = nullptr;
    LiveGraphDialog* graph_ = nullptr;
    AlertSetupDialog* alertSetup_ = nullptr;
    QLabel* alertError_ = nullptr;
    QMenu* popup_ = nullptr;
    QAction* viewGraph_ = nullptr;
    std::vector<QPushButton*> buttons_;
    // Another copy announced its scheduler at this time (0: none heard).
    double foreignSchedulerAt_ = 0;
    qint64 foreignSender_ = 0;
};

}  // namespace vx
