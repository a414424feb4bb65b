/*
 * Builds the alert settings dialog: six tabs of fields (alert rules, relative and absolute limits
 * per channel, SMS modem, mail account, silence). Load fills them from an AlertConfig, and
 * Settings reads them back. The two free checks decide whether the send-SMS and send-e-mail boxes
 * may be ticked. UpdateSenders applies the checks on every tab change, after Load, before OK and
 * before a test. Settings parses each field with a fallback, so an unreadable entry yields a
 * default instead of an error. SendTest sends through the dispatcher using the current fields,
 * unsaved.
 */
#include "app/stations/AlertSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "alerts/AlertDispatch.h"
#include "app/stations/SilencePage.h"
#include "link/PortBindings.h"

namespace vx {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The speeds offered; Load falls back to 9600 when the stored speed is not among them.
constexpr int kBauds[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// Suffixes for the per-channel widget names, e.g. "edtMinO2"; index i matches names_[i] and the
// per-channel arrays of AlertSettings.
constexpr const char* kChannelNames[kAlertChannels] = {"T", "F", "O2"};
// The limits an unreadable field falls back to.
constexpr double kDiffDefault[kAlertChannels] = {1, 1, 1};
constexpr double kMaxDefault[kAlertChannels] = {10, 60, 140};
constexpr double kMinDefault[kAlertChannels] = {0, 0, 60};

// A whole number made of digits only (any length).
bool AllDigits(const QString& s) {
    // Empty counts as not a number, so an empty port, PIN or list element fails wherever AllDigits
    // is required.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// Takes its argument by value, so the caller's string is unchanged; ";" separators become "," both
// for the checks and for the stored lists.
QString CommaList(QString s) {
    return s.replace(QChar(';'), QChar(','));
}

// Trims and reads a decimal comma as a point, so " 1,5" gives 1.5; text that is not a number, such
// as "All", gives the fallback.
double Number(const QLineEdit* e, double fallback) {
    bool ok = false;
    const double v = e->text().trimmed().replace(QChar(','), QChar('.')).toDouble(&ok);
    return ok ? v : fallback;
}

QLineEdit* Edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QCheckBox* Box(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// Example: numbers "+47 123;456" with port 3 and an empty PIN pass. The list becomes "+47123,456",
// and with the "+" removed both parts are digits. "123," fails on its empty last part, "000" fails
// as all zeros, and port 0, the combo's first entry, fails at once.
bool SmsSettingsUsable(const QString& numbers, int portNumber, const QString& pin) {
    if (portNumber <= 0)
        return false;
    QString list = CommaList(numbers);
    list.remove(QChar(' '));
    if (list.isEmpty())
        return false;
    for (QString n : list.split(QChar(','))) {
        // Only the first "+" is removed, wherever it stands, so "47+1" also passes while a second
        // "+" fails the digit test.
        const qsizetype plus = n.indexOf(QChar('+'));
        if (plus >= 0)
            n.remove(plus, 1);
        if (!AllDigits(n) || n.count(QChar('0')) == n.size())
            return false;
    }
    // A SIM without a PIN lock needs none.
    return pin.trimmed().isEmpty() || AllDigits(pin.trimmed());
}

// indexOf of at least 1 asks for the character to be present but not first: "a.b" passes, while
// ".ab" and "ab" fail. Only the first "@" of the whole recipient string is looked at.
bool MailSettingsUsable(const QString& server, const QString& from, const QString& to,
                        const QString& port) {
    return server.indexOf(QChar('.')) >= 1 && from.indexOf(QChar('@')) >= 1 &&
           to.indexOf(QChar('@')) >= 1 && AllDigits(port.trimmed());
}

AlertSetupDialog::AlertSetupDialog(std::vector<int> ports, AlertNames names,
                                   AlertDispatcher& dispatcher, QWidget* parent)
    : QDialog(parent), ports_(std::move(ports)), names_(std::move(names)), dispatcher_(dispatcher) {
    setObjectName(QStringLiteral("TdlgAlertSetup"));
    setWindowTitle(QStringLiteral("Alert settings"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcAlert"));

    auto* alert = new QWidget;
    auto* af = new QFormLayout(alert);
    edtWarn_ = Edit("edtWarnMinutes", alert);
    edtAlarm_ = Edit("edtAlarmMinutes", alert);
    af->addRow(QStringLiteral("Warning delay (min)"), edtWarn_);
    af->addRow(QStringLiteral("Alarm delay (min)"), edtAlarm_);
    cbSendSms_ = Box("cbSendSMS", QStringLiteral("Send SMS"), alert);
    cbSendMail_ = Box("cbSendMail", QStringLiteral("Send e-mail"), alert);
    cbSendAll_ = Box("cbSendAll", QStringLiteral("Send all values"), alert);
    cbSendAll_->setToolTip(QStringLiteral("Include all active values in alert messages"));
    af->addRow(cbSendSms_);
    af->addRow(cbSendMail_);
    af->addRow(cbSendAll_);
    edtMinDepth_ = Edit("edtMinDepth", alert);
    edtMaxDepth_ = Edit("edtMaxDepth", alert);
    af->addRow(QStringLiteral("Buoy minimum depth"), edtMinDepth_);
    af->addRow(QStringLiteral("Buoy maximum depth"), edtMaxDepth_);
    btnTest_ = new QPushButton(QStringLiteral("Send test alert"), alert);
    btnTest_->setObjectName(QStringLiteral("btnTest"));
    lblTest_ = new QLabel(alert);
    lblTest_->setObjectName(QStringLiteral("lblTestResult"));
    lblTest_->setWordWrap(true);
    af->addRow(btnTest_);
    af->addRow(lblTest_);
    pages_->addTab(alert, QStringLiteral("Alert"));

    auto* relative = new QWidget;
    auto* rg = new QGridLayout(relative);
    auto* absolute = new QWidget;
    auto* ag = new QGridLayout(absolute);
    // Row 0 of the absolute grid holds the Min and Max headings over their field and box columns,
    // so channel rows start at 1 there but at 0 in the relative grid.
    ag->addWidget(new QLabel(QStringLiteral("Min"), absolute), 0, 1, 1, 2);
    ag->addWidget(new QLabel(QStringLiteral("Max"), absolute), 0, 3, 1, 2);
    for (int k = 0; k < kAlertChannels; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const QString ch = QString::fromLatin1(kChannelNames[k]);
        const QString heading = Q(names_[i].Heading);
        // Names each widget by prefix plus channel suffix, e.g. "cbActiveMaxF", and returns it for
        // the cast to its own type.
        const auto named = [&](QWidget* w, const QString& prefix) {
            w->setObjectName(prefix + ch);
            return w;
        };
        edtDiff_[i] = static_cast<QLineEdit*>(named(new QLineEdit(relative), "edtMaxDiff"));
        cbDiff_[i] = static_cast<QCheckBox*>(named(new QCheckBox(relative), "cbActiveDiff"));
        rg->addWidget(new QLabel(QStringLiteral("Max difference ") + heading, relative), k, 0);
        rg->addWidget(edtDiff_[i], k, 1);
        rg->addWidget(cbDiff_[i], k, 2);
        edtMin_[i] = static_cast<QLineEdit*>(named(new QLineEdit(absolute), "edtMin"));
        cbMin_[i] = static_cast<QCheckBox*>(named(new QCheckBox(absolute), "cbActiveMin"));
        edtMax_[i] = static_cast<QLineEdit*>(named(new QLineEdit(absolute), "edtMax"));
        cbMax_[i] = static_cast<QCheckBox*>(named(new QCheckBox(absolute), "cbActiveMax"));
        ag->addWidget(new QLabel(heading, absolute), k + 1, 0);
        ag->addWidget(edtMin_[i], k + 1, 1);
        ag->addWidget(cbMin_[i], k + 1, 2);
        ag->addWidget(edtMax_[i], k + 1, 3);
        ag->addWidget(cbMax_[i], k + 1, 4);
    }
    // The stretch row below the last channel keeps the rows packed at the top; it is one lower in
    // the absolute grid because of its heading row.
    rg->setRowStretch(kAlertChannels, 1);
    ag->setRowStretch(kAlertChannels + 1, 1);
    pages_->addTab(relative, QStringLiteral("Relative"));
    pages_->addTab(absolute, QStringLiteral("Absolute"));

    auto* sms = new QWidget;
    auto* sf = new QFormLayout(sms);
    cbPort_ = new QComboBox(sms);
    cbPort_->setObjectName(QStringLiteral("cbSMSPort"));
    // Port 0 is listed first and is Load's fallback; SmsSettingsUsable rejects it, so choosing it
    // keeps SMS off. The item data is the port number that Settings stores.
    cbPort_->addItem(Q(ComPortName(0)), 0);
    for (int p : ports_)
        cbPort_->addItem(Q(ComPortName(p)), p);
    cbBaud_ = new QComboBox(sms);
    cbBaud_->setObjectName(QStringLiteral("cbSMSBaud"));
    for (int b : kBauds)
        cbBaud_->addItem(QString::number(b), b);
    edtPin_ = Edit("edtPIN", sms);
    edtNumbers_ = Edit("edtNumbers", sms);
    edtNumbers_->setToolTip(QStringLiteral("Comma separated"));
    edtNumbers_->setPlaceholderText(QStringLiteral("Comma separated"));
    sf->addRow(QStringLiteral("Port"), cbPort_);
    sf->addRow(QStringLiteral("Speed"), cbBaud_);
    sf->addRow(QStringLiteral("PIN"), edtPin_);
    sf->addRow(QStringLiteral("Numbers"), edtNumbers_);
    pages_->addTab(sms, QStringLiteral("SMS"));

    auto* mail = new QWidget;
    auto* mf = new QFormLayout(mail);
    edtServer_ = Edit("edtMailServer", mail);
    edtMailPort_ = Edit("edtMailPort", mail);
    edtFrom_ = Edit("edtMailFrom", mail);
    edtTo_ = Edit("edtMailTo", mail);
    mf->addRow(QStringLiteral("Server"), edtServer_);
    mf->addRow(QStringLiteral("Port"), edtMailPort_);
    mf->addRow(QStringLiteral("From"), edtFrom_);
    mf->addRow(QStringLiteral("To"), edtTo_);
    pages_->addTab(mail, QStringLiteral("e-mail"));
    silence_ = new SilencePage;
    pages_->addTab(silence_, QStringLiteral("Silence"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AlertSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
    // Tab changes recheck the senders, so edits on the SMS or e-mail tab enable or clear the boxes
    // on the Alert tab by the time that tab is seen again.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { UpdateSenders(); });
    connect(btnTest_, &QPushButton::clicked, this, [this] { SendTest(); });
    // Starts from default settings so every field holds a value before the owner calls Load.
    Load(AlertConfig{});
}

void AlertSetupDialog::UpdateSenders() {
    const bool sms =
        SmsSettingsUsable(edtNumbers_->text(), cbPort_->currentData().toInt(), edtPin_->text());
    const bool mail = MailSettingsUsable(edtServer_->text(), edtFrom_->text(), edtTo_->text(),
                                         edtMailPort_->text());
    cbSendSms_->setEnabled(sms);
    cbSendMail_->setEnabled(mail);
    // The tick is cleared as well as the box disabled, so a box that becomes usable again starts
    // unticked.
    if (!sms)
        cbSendSms_->setChecked(false);
    if (!mail)
        cbSendMail_->setChecked(false);
}

void AlertSetupDialog::Load(const AlertConfig& c) {
    const AlertSettings& r = c.Rules;
    edtWarn_->setText(QString::number(r.WarnMinutes));
    edtAlarm_->setText(QString::number(r.AlarmMinutes));
    cbSendAll_->setChecked(r.SendAll);
    edtMinDepth_->setText(QString::number(c.MinDepth));
    // A maximum depth at or above 1e99, or not positive, shows as "All". Settings reads that text
    // as unreadable and falls back to 1e100, so the round trip keeps no limit.
    edtMaxDepth_->setText(c.MaxDepth >= 1e99 || c.MaxDepth <= 0 ? QStringLiteral("All")
                                                                : QString::number(c.MaxDepth));
    for (std::size_t i = 0; i < kAlertChannels; ++i) {
        // Each channel's limits use that channel's own decimals from names_; e.g. with 2 decimals,
        // 1 shows as "1.00".
        const int d = names_[i].Decimals;
        edtDiff_[i]->setText(QString::number(r.MaxDiff[i], 'f', d));
        edtMin_[i]->setText(QString::number(r.Min[i], 'f', d));
        edtMax_[i]->setText(QString::number(r.Max[i], 'f', d));
        cbDiff_[i]->setChecked(r.ActiveDiff[i]);
        cbMin_[i]->setChecked(r.ActiveMin[i]);
        cbMax_[i]->setChecked(r.ActiveMax[i]);
    }
    const int port = cbPort_->findData(c.SmsPort);
    // A stored port or speed not on offer falls back to the first port entry and to 9600.
    cbPort_->setCurrentIndex(port < 0 ? 0 : port);
    const int baud = cbBaud_->findData(c.SmsBaud);
    cbBaud_->setCurrentIndex(baud < 0 ? cbBaud_->findData(9600) : baud);
    edtPin_->setText(Q(c.SmsPin));
    edtNumbers_->setText(Q(c.SmsNumbers));
    edtServer_->setText(Q(c.MailServer));
    edtMailPort_->setText(QString::number(c.MailServerPort));
    edtFrom_->setText(Q(c.MailFrom));
    edtTo_->setText(Q(c.MailTo));
    cbSendSms_->setChecked(c.SendSms);
    cbSendMail_->setChecked(c.SendMail);
    silence_->Load(c.Silence);
    // Runs after the SMS and mail fields are filled, so stored SendSms and SendMail ticks are
    // cleared when their settings fail the checks.
    UpdateSenders();
    lblTest_->clear();
}

AlertConfig AlertSetupDialog::Settings() const {
    AlertConfig c;
    AlertSettings& r = c.Rules;
    // Fields are normalised on the way out. PIN, server and sender are trimmed. Numbers lose their
    // blanks and have ";" as ",". Recipients get ";" as "," but keep inner blanks.
    c.SmsPort = cbPort_->currentData().toInt();
    c.SmsBaud = cbBaud_->currentData().toInt();
    c.SmsPin = edtPin_->text().trimmed().toStdString();
    c.SmsNumbers = CommaList(edtNumbers_->text()).remove(QChar(' ')).toStdString();
    c.MailServer = edtServer_->text().trimmed().toStdString();
    c.MailFrom = edtFrom_->text().trimmed().toStdString();
    c.MailTo = CommaList(edtTo_->text()).trimmed().toStdString();
    bool ok = false;
    const int port = edtMailPort_->text().trimmed().toInt(&ok);
    // A mail port that is not a number, or not positive, becomes 25.
    c.MailServerPort = ok && port > 0 ? port : 25;
    for (std::size_t i = 0; i < kAlertChannels; ++i) {
        r.MaxDiff[i] = Number(edtDiff_[i], kDiffDefault[i]);
        r.Max[i] = Number(edtMax_[i], kMaxDefault[i]);
        r.Min[i] = Number(edtMin_[i], kMinDefault[i]);
        r.ActiveDiff[i] = cbDiff_[i]->isChecked();
        r.ActiveMax[i] = cbMax_[i]->isChecked();
        r.ActiveMin[i] = cbMin_[i]->isChecked();
    }
    c.MinDepth = Number(edtMinDepth_, 0.5);
    // Anything but a positive number, "All" included, becomes 1e100 for the maximum depth; an
    // unreadable minimum becomes 0.5.
    c.MaxDepth = Number(edtMaxDepth_, 1e100);
    if (c.MaxDepth <= 0)
        c.MaxDepth = 1e100;
    const int warn = edtWarn_->text().trimmed().toInt(&ok);
    // Unreadable or negative delays become 10 minutes for the warning and 20 for the alarm.
    r.WarnMinutes = ok && warn >= 0 ? warn : 10;
    const int alarm = edtAlarm_->text().trimmed().toInt(&ok);
    r.AlarmMinutes = ok && alarm >= 0 ? alarm : 20;
    r.SendAll = cbSendAll_->isChecked();
    // A box counts only when it is both enabled and ticked.
    c.SendSms = cbSendSms_->isEnabled() && cbSendSms_->isChecked();
    c.SendMail = cbSendMail_->isEnabled() && cbSendMail_->isChecked();
    c.Silence = silence_->Settings();
    return c;
}

void AlertSetupDialog::accept() {
    // Fields may have been edited since the last tab change, so the checks run once more before
    // the dialog closes with OK.
    UpdateSenders();
    QDialog::accept();
}

void AlertSetupDialog::SendTest() {
    // The test uses the fields as they stand rather than stored settings, and rechecks the senders
    // first so a stale tick cannot send.
    UpdateSenders();
    const AlertConfig c = Settings();
    if (!c.SendSms && !c.SendMail) {
        lblTest_->setText(QStringLiteral("Tick \"Send SMS\" or \"Send e-mail\" first."));
        return;
    }
    lblTest_->setText(QStringLiteral("Sending the test alert..."));
    QStringList done, failed;
    const std::string subject = "Testmelding", body = "Fra VX800W alarmsender.";
    // Each channel is tried even when the other fails, and each failure adds the dispatcher's last
    // error text.
    if (c.SendSms) {
        if (dispatcher_.SendSmsNow(c, subject, body))
            done << QStringLiteral("SMS");
        else
            failed << Q(dispatcher_.LastError());
    }
    if (c.SendMail) {
        if (dispatcher_.SendMailNow(c, subject, body))
            done << QStringLiteral("e-mail");
        else
            failed << Q(dispatcher_.LastError());
    }
    // Example: SMS sent and mail failing gives "Test alert sent by SMS." followed by the mail
    // error; when both fail, only the errors are shown.
    QString text;
    if (!done.isEmpty())
        text = QStringLiteral("Test alert sent by ") + done.join(QStringLiteral(" and ")) +
               QStringLiteral(".");
    if (!failed.isEmpty())
        text +=
            (text.isEmpty() ? QString() : QStringLiteral(" ")) + failed.join(QStringLiteral(" "));
    lblTest_->setText(text);
}

}  // namespace vx
