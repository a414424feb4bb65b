// AlertSetupDialog "Alert settings": the alert rules, the delays, the GSM
// modem and the mail account, the silence rules and the daily digest, and
// the test alert. The settings are read
// from and written to their place (the user's settings file, or the
// machine-wide one for the administrator).
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "alerts/AlertConfig.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx {

class AlertDispatcher;
class SilencePage;

// Whether the "Send SMS" and "Send e-mail" boxes may be ticked: every
// number (";" read as ",", blanks and the first "+" removed) a positive
// whole number, a port chosen and the PIN empty or a whole number; a
// server with "." after its first character, sender and recipients with
// "@" after their first character and a port that is a whole number.
bool SmsSettingsUsable(const QString& numbers, int portNumber, const QString& pin);
bool MailSettingsUsable(const QString& server, const QString& from, const QString& to,
                        const QString& port);

class AlertSetupDialog final : public QDialog {
    Q_OBJECT
  public:
    // `ports`: the serial port numbers offered for the modem; `names`:
    // how the limits are shown (decimals); `dispatcher` sends the test alert.
    AlertSetupDialog(std::vector<int> ports, AlertNames names, AlertDispatcher& dispatcher,
                     QWidget* parent = nullptr);

    void Load(const AlertConfig& c);
    // The settings as the fields give them (what OK stores).
    AlertConfig Settings() const;
    void accept() override;

  private:
    void UpdateSenders();
    void SendTest();

    std::vector<int> ports_;
    AlertNames names_;
    AlertDispatcher& dispatcher_;
    QTabWidget* pages_;
    QLineEdit *edtWarn_, *edtAlarm_, *edtMinDepth_, *edtMaxDepth_;
    QCheckBox *cbSendSms_, *cbSendMail_, *cbSendAll_;
    std::array<QLineEdit*, kAlertChannels> edtDiff_, edtMin_, edtMax_;
    std::array<QCheckBox*, kAlertChannels> cbDiff_, cbMin_, cbMax_;
    QComboBox *cbPort_, *cbBaud_;
    QLineEdit *edtPin_, *edtNumbers_, *edtServer_, *edtMailPort_, *edtFrom_, *edtTo_;
    QPushButton* btnTest_;
    QLabel* lblTest_;
    SilencePage* silence_;
};

}  // namespace vx
