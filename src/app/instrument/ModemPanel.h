// The instrument page's modem buttons. "&Call" asks a number and dials it
// (a test call without a number), shows the time left until the dial
// time-out and turns into "&End", which hangs up. "&Receive" puts the page
// into the mode that answers LX560 units calling in: their telegrams are
// stored per channel and mailed with the user's mail settings. What the
// modem does shows in the status label; every failure is shown.
//
// Over a satellite modem the panel also runs the link's trackers on what the
// terminal receives and what is typed, and on the lines of a running
// download: acknowledgements in handshake mode and DC1/DC3 flow control
// while a dump runs.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/instrument/InstrumentLinks.h"
#include "mail/MailClient.h"
#include "modem/IridiumLink.h"
#include "modem/IridiumPump.h"
#include "modem/ModemControl.h"
#include "modem/TelegramReceiver.h"

class QLabel;
class QPushButton;
class QWidget;

namespace vx {

class ModemPanel : public QObject {
    Q_OBJECT
  public:
    static constexpr Millis kWatchPeriod = 200;

    // `mail` may be null: the telegrams then go out through libcurl's SMTP.
    // The buttons and the label are made as children of `page`.
    ModemPanel(const InstrumentLinks& links, MailClient* mail, QWidget* page);
    ~ModemPanel() override;

    // The number to call; nothing for Cancel (default: the "Call" dialog).
    std::function<std::optional<std::string>()> AskNumber;
    // A download dialog is running (it counts as a running dump).
    std::function<bool()> DownloadRunning;

    void CallClick();
    void ReceiveClick();
    // The button follows the modem's call state (after the call list left a call up).
    void RefreshCallButton();

    ModemControl& Modem() { return *modem_; }
    TelegramReceiver& Receiver() { return *receiver_; }
    IridiumLink& Iridium() { return iridium_->Link(); }
    QPushButton* CallButton() const { return btnPhone_; }
    QPushButton* ReceiveButton() const { return btnPhoneAnswer_; }
    QLabel* StatusLabel() const { return lblStatus_; }
    // A dial is under way (between ATDT and CONNECT, a failure or the time-out).
    bool Dialling() const { return dialWatch_ != 0; }

    // The status label: the modem's texts, a failure in red.
    void ShowStatus(const QString& text, bool failure = false);

  private:
    // Opens the instrument port when it is closed; false (and said) when it cannot.
    bool PortOpen();
    void WatchDial();
    void StopDialWatch();
    void FailCall(const QString& why);
    void CheckReceiverError();

    InstrumentLinks links_;
    std::unique_ptr<MailClient> ownMail_;
    std::unique_ptr<ModemControl> modem_;
    std::unique_ptr<TelegramReceiver> receiver_;
    std::unique_ptr<IridiumPump> iridium_;
    QPushButton* btnPhone_;
    QPushButton* btnPhoneAnswer_;
    QLabel* lblStatus_;
    Waiter::TickerId dialWatch_ = 0;
    Millis dialEnd_ = 0;
    Waiter::TickerId errorWatch_ = 0;
    std::string errorShown_;
};

}  // namespace vx
