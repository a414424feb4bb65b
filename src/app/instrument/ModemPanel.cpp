/*
 * Owns the modem objects behind the page's Call and Receive buttons and drives them from the
 * waiter's tickers. The constructor builds ModemControl, TelegramReceiver and IridiumPump over the
 * shared links and routes all their status texts to one label. Call dials and starts a ticker that
 * watches the dialogue's modem flags until a connect, a failure or the dial limit. Receive starts
 * the receiver and a ticker that reports each new receiver error once.
 */
#include "app/instrument/ModemPanel.h"

#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

#include "mail/CurlSmtpClient.h"

namespace vx {

namespace {

// The call button switches between these two texts according to modem_->CallUp().
constexpr const char* kCallText = "&Call";
constexpr const char* kEndText = "&End";

// The newest line the terminal shows that has text.
std::string LastTerminalLine(const InstrumentDialogue& dialogue) {
    const std::deque<std::string>& lines = dialogue.Terminal();
    // Searched from the newest line; an empty result when the terminal holds no text.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (!it->empty())
            return *it;
    return {};
}

}  // namespace

ModemPanel::ModemPanel(const InstrumentLinks& links, MailClient* mail, QWidget* page)
    : links_(links) {
    // The fallback client lives in ownMail_ for the panel's lifetime; the receiver only gets the
    // raw pointer.
    if (!mail) {
        ownMail_ = std::make_unique<CurlSmtpClient>(links.Wait, links.S.Time(), &links.S.Log());
        mail = ownMail_.get();
    }
    modem_ =
        std::make_unique<ModemControl>(links.InstComm, links.Dialogue, links.Wait, links.Values);
    receiver_ = std::make_unique<TelegramReceiver>(
        *modem_, links.Dialogue, links.Wait, links.S.Time(), links.Values, mail, &links.S.Log());
    // The connection is read through the lambda on each use, so the pump sees later changes to
    // IridiumConnection.
    iridium_ =
        std::make_unique<IridiumPump>(links.Dialogue, links.InstComm, links.Wait, links.Values,
                                      [this] { return modem_->IridiumConnection; });
    // An unset DownloadRunning counts as no download running.
    iridium_->DownloadRunning = [this] { return DownloadRunning && DownloadRunning(); };
    iridium_->Link().OnStatus = [this](std::string_view text) {
        ShowStatus(QString::fromStdString(std::string(text)));
    };
    modem_->OnStatus = [this](std::string_view text) {
        ShowStatus(QString::fromStdString(std::string(text)));
    };
    receiver_->OnStatus = [this](std::string_view text) {
        ShowStatus(QString::fromStdString(std::string(text)));
    };

    btnPhone_ = new QPushButton(QString::fromLatin1(kCallText), page);
    btnPhone_->setObjectName(QStringLiteral("btnPhone"));
    btnPhoneAnswer_ = new QPushButton(QStringLiteral("&Receive"), page);
    btnPhoneAnswer_->setObjectName(QStringLiteral("btnPhoneAnswer"));
    btnPhoneAnswer_->setCheckable(true);
    lblStatus_ = new QLabel(page);
    lblStatus_->setObjectName(QStringLiteral("lblModemStatus"));
    connect(btnPhone_, &QPushButton::clicked, this, &ModemPanel::CallClick);
    connect(btnPhoneAnswer_, &QPushButton::clicked, this, &ModemPanel::ReceiveClick);

    // The default asker; trimming turns an all-blank entry into an empty number, which makes a
    // test call.
    AskNumber = [page]() -> std::optional<std::string> {
        bool ok = false;
        const QString number = QInputDialog::getText(
            page, QString::fromLatin1(modemmsg::kCallCaption),
            QString::fromLatin1(modemmsg::kEnterNumber), QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return number.trimmed().toStdString();
    };
}

ModemPanel::~ModemPanel() {
    // Tickers are removed first so no callback runs into objects being torn down; the receiver is
    // stopped and freed before the modem it was built on.
    StopDialWatch();
    links_.Wait.RemoveTicker(errorWatch_);
    iridium_.reset();
    if (receiver_->Active())
        receiver_->Stop();
    receiver_.reset();
    modem_.reset();
}

void ModemPanel::ShowStatus(const QString& text, bool failure) {
    lblStatus_->setText(text);
    lblStatus_->setStyleSheet(failure ? QStringLiteral("color: red") : QString());
}

void ModemPanel::RefreshCallButton() {
    btnPhone_->setText(QString::fromLatin1(modem_->CallUp() ? kEndText : kCallText));
}

bool ModemPanel::PortOpen() {
    InstrumentPort& comm = links_.InstComm;
    // The port is opened only when it is not already open.
    if (comm.IsOpen() || comm.Open())
        return true;
    const std::string error = "Could not open the instrument port " + comm.PortName();
    ShowStatus(QString::fromStdString(error), true);
    links_.S.Ui().Error(error);
    return false;
}

void ModemPanel::CallClick() {
    if (modem_->CallUp()) {
        // The watch stops before the hang-up so WatchDial cannot report the ended call as a
        // failure.
        StopDialWatch();
        btnPhone_->setText(QString::fromLatin1(kCallText));
        modem_->EndCall();
        ShowStatus(QString::fromLatin1(modemmsg::kClosed));
        return;
    }
    // Without an asker the click acts like Cancel.
    const std::optional<std::string> number = AskNumber ? AskNumber() : std::nullopt;
    // Cancel never opens the port; a port that fails to open ends the click without CancelCall.
    if (number && !PortOpen())
        return;
    if (!number) {
        modem_->CancelCall();
        return;
    }
    btnPhone_->setText(QString::fromLatin1(kEndText));
    modem_->StartCall(*number);
    // An empty number is a test call: no dial watch and no time-out.
    if (number->empty()) {
        ShowStatus(QString::fromLatin1(modemmsg::kTestCall));
        return;
    }
    ShowStatus(QStringLiteral("Calling %1").arg(QString::fromStdString(*number)));
    // A dial that ends in a failure line or does not connect in time
    // leaves no call up: the button goes back to "&Call" and says why.
    dialEnd_ = links_.Wait.Now() + ModemControl::kDialLimit;
    dialWatch_ = links_.Wait.AddTicker(kWatchPeriod, [this] { WatchDial(); });
    // Run once at once so the time left shows without waiting a full watch period.
    WatchDial();
}

void ModemPanel::WatchDial() {
    // The call ended elsewhere, for example through End: the watch just stops.
    if (!modem_->CallUp()) {
        StopDialWatch();
        return;
    }
    const ModemResultFlags& f = links_.Dialogue.ModemFlags();
    if (f.Connected) {
        StopDialWatch();
        ShowStatus(QString::fromStdString(LastTerminalLine(links_.Dialogue)));
        return;
    }
    if (f.Failed) {
        FailCall(QStringLiteral("Call failed: %1")
                     .arg(QString::fromStdString(LastTerminalLine(links_.Dialogue))));
        return;
    }
    const Millis left = dialEnd_ - links_.Wait.Now();
    if (left <= 0) {
        FailCall(QStringLiteral("Call failed: no connection within %1 seconds")
                     .arg(ModemControl::kDialLimit / 1000));
        return;
    }
    // Rounds up to whole seconds: 4001 ms left shows 5 seconds, 4000 shows 4.
    ShowStatus(QStringLiteral("Timeout in %1 seconds.").arg((left + 999) / 1000));
}

void ModemPanel::StopDialWatch() {
    // Id 0 means no ticker; resetting it makes Dialling() false.
    if (dialWatch_ != 0)
        links_.Wait.RemoveTicker(dialWatch_);
    dialWatch_ = 0;
}

void ModemPanel::FailCall(const QString& why) {
    StopDialWatch();
    btnPhone_->setText(QString::fromLatin1(kCallText));
    modem_->EndCall();
    // The reason also goes into the terminal, not only the status label.
    links_.Dialogue.AddLine(why.toStdString());
    ShowStatus(why, true);
}

void ModemPanel::ReceiveClick() {
    if (receiver_->Active()) {
        receiver_->Stop();
        links_.Wait.RemoveTicker(errorWatch_);
        errorWatch_ = 0;
        // A last check after stopping shows an error the stop itself raised.
        CheckReceiverError();
    } else if (PortOpen()) {
        // Cleared so an error already shown in an earlier session is shown again.
        errorShown_.clear();
        // The ticker runs only after a successful start; a failed start is checked once.
        if (receiver_->Start())
            errorWatch_ = links_.Wait.AddTicker(kWatchPeriod, [this] { CheckReceiverError(); });
        else
            CheckReceiverError();
    }
    // The check follows the receiver rather than the click, so a failed start leaves the button
    // unchecked.
    btnPhoneAnswer_->setChecked(receiver_->Active());
}

void ModemPanel::CheckReceiverError() {
    const std::string& error = receiver_->LastError();
    // Each distinct error is shown once; the ticker's repeats of the same text are ignored.
    if (error.empty() || error == errorShown_)
        return;
    errorShown_ = error;
    ShowStatus(QString::fromStdString(error), true);
    links_.S.Ui().Error(error);
}

}  // namespace vx
