// The instrument page of the main window: the terminal, the buttons that
// start a download ("&Download") or a live log ("&Log"), the printer echo
// ("&Print"), the terminal capture ("Save &text"), the modem's "&Call" and
// "&Receive", the capture of a pressure burst ("&Burst"), and the instrument
// port's name and lamp. A download started while the terminal shows an
// LX560's station block reads the unit's channel files instead (when the
// user agrees).
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentLinks.h"
#include "app/instrument/LampWidget.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vx {

class BurstCapture;
class MailClient;
class ModemPanel;
class TerminalView;
class TextCapture;

class InstrumentPage : public QWidget {
    Q_OBJECT
  public:
    // `mail` sends the received telegrams (null: libcurl's SMTP).
    InstrumentPage(const InstrumentLinks& links, bool fastPC, QWidget* parent = nullptr,
                   MailClient* mail = nullptr);
    ~InstrumentPage() override;

    // What the buttons do, for the menu and the function keys as well.
    // Returns the dialog's result (Accepted for OK), or Rejected when a
    // download is already running.
    int StartDownload(DownloadKind kind);
    // "Save text": asks for a file and starts the capture, or stops it.
    void ToggleTextCapture();
    bool Capturing() const;
    // "Burst": asks the format and a ".burst" file and captures into it, or stops.
    void ToggleBurstCapture();
    bool CapturingBurst() const;
    // The LX560 download, when the terminal shows a station block and the
    // user agrees; false when it did not start (a normal download goes on).
    bool StartLx560Download();

    // After the port settings changed.
    void RefreshPortLabel();
    // A further button after "Save &text" (the sonar output's), and a panel
    // beside the terminal (the GPS panel); the page takes them over.
    void AddButton(QPushButton* button);
    void AddSidePanel(QWidget* panel);
    // The demo instrument's port, named by its device in the label.
    void SetDemoPort(const DemoPort& demo);

    TerminalView* Terminal() const { return terminal_; }
    InstrumentDownloadDialog* DownloadDialog() const { return downloadDlg_; }
    LampWidget* Lamp() const { return lamp_; }
    QLabel* PortLabel() const { return lblInstComm_; }
    QPushButton* SetupButton() const { return btnSetup_; }
    QPushButton* DownloadButton() const { return btnDownload_; }
    QPushButton* LogButton() const { return btnLogReadout_; }
    QPushButton* SaveTextButton() const { return btnSaveText_; }
    QPushButton* BurstButton() const { return btnBurst_; }
    ModemPanel& Modem() const { return *modem_; }
    QPushButton* PrintButton() const { return btnPrint_; }
    QPushButton* CallButton() const;
    QPushButton* ReceiveButton() const;
    // The "&Print" button shows whether the echo is on.
    void SetPrintEchoShown(bool on);

  signals:
    // A download wrote a file set (base name without extension).
    void saved(const QString& base);
    // "&Setup" was pressed: the communication parameters.
    void setupRequested();
    // "&Print" was pressed: the printer echo on or off.
    void printEchoToggled(bool on);

  private:
    InstrumentLinks links_;
    std::unique_ptr<TextCapture> capture_;
    std::unique_ptr<BurstCapture> burst_;
    // After the capture: its hooks are chained on top of the capture's.
    std::unique_ptr<ModemPanel> modem_;
    TerminalView* terminal_;
    InstrumentDownloadDialog* downloadDlg_;
    LampWidget* lamp_;
    QLabel* lblInstComm_;
    QPushButton* btnSetup_;
    QPushButton* btnDownload_;
    QPushButton* btnLogReadout_;
    QPushButton* btnSaveText_;
    QPushButton* btnBurst_;
    QPushButton* btnPrint_;
    QHBoxLayout* bar_ = nullptr;
    QVBoxLayout* side_ = nullptr;
    QTimer labelTimer_;
    DemoPort demo_;
};

}  // namespace vx
