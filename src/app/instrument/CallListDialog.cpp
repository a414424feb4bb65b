/*
 * Carries out a readout plan as a CallRun and shows its progress. The constructor builds the run
 * from the plan and sends both the run's status texts and the modem's own status texts to
 * ShowStatus, which records each text and refreshes the start label and the list. RunCalls opens
 * the instrument port if needed and, for the length of the run, routes the dialogue's downloads
 * through a StationReadout. exec runs the calls, then either closes at once or waits for the user.
 * The instrument port's settings at construction are what RestorePort returns to.
 */
#include "app/instrument/CallListDialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/Download.h"
#include "modem/StationReadout.h"

namespace vx {

namespace {

// Colours of the status words.
const QColor kOkColour(0, 128, 0);
const QColor kFailColour(Qt::red);

}  // namespace

// Interactive runs, and any value not listed, get an empty caption.
QString RunKindCaption(RunKind kind) {
    switch (kind) {
        case RunKind::Immediate:
            return QStringLiteral("Immediate readout");
        case RunKind::Timed:
            return QStringLiteral("Timed readout");
        case RunKind::Daily:
            return QStringLiteral("Daily readout");
        case RunKind::Interactive:
            break;
    }
    return {};
}

CallListDialog::CallListDialog(const InstrumentLinks& links, ModemControl& modem, StationRegister& reg,
                           const ReadoutPlan& plan, QWidget* parent)
    : QDialog(parent), links_(links), modem_(modem), reg_(reg), plan_(plan) {
    setWindowTitle(QStringLiteral("Call list"));
    setModal(true);
    resize(380, 320);
    lblKind_ = new QLabel(RunKindCaption(plan.Kind), this);
    lblKind_->setObjectName(QStringLiteral("lblKind"));
    lblStart_ = new QLabel(this);
    lblStart_->setObjectName(QStringLiteral("lblStart"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstCalls"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setMinimumWidth(280);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(btnCancel_, &QPushButton::clicked, this, &CallListDialog::CancelClick);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(lblKind_);
    head->addStretch();
    head->addWidget(lblStart_);
    layout->addLayout(head);
    layout->addWidget(list_, 1);
    layout->addWidget(lblStatus_);
    layout->addWidget(btnCancel_, 0, Qt::AlignRight);

    run_ = std::make_unique<CallRun>(modem_, links_.Dialogue, links_.InstComm, links_.Wait,
                                     links_.S.Time(), reg_, plan.Folder);
    run_->Kind = plan.Kind;
    run_->StartTime = plan.StartTime;
    run_->RetryMinutes = plan.RetryMinutes;
    run_->Retries = plan.Retries;
    // Every code in the plan enters the run with status 0.
    for (const std::string& code : plan.Codes)
        run_->Entries.push_back({code, 0});
    run_->OnStatus = [this](std::string_view text) { ShowStatus(text); };
    run_->OnRegisterError = [this](const std::string& message) { links_.S.Ui().Error(message); };
    // The modem's own texts ("Calling H1__", "Timeout in 85 seconds.") show here too.
    savedModemStatus_ = modem_.OnStatus;
    modem_.OnStatus = [this](std::string_view text) { ShowStatus(text); };
    // These settings, taken before any call, are what RestorePort compares against and reopens
    // with.
    saved_ = links_.InstComm.Properties();
    RefreshStart();
    RefreshList();
}

CallListDialog::~CallListDialog() {
    // The run is ended before the modem's status callback, which points into this dialog, is given
    // back to its earlier owner.
    run_.reset();
    modem_.OnStatus = savedModemStatus_;
}

void CallListDialog::ShowStatus(std::string_view text) {
    // Every status text is kept in history, and each one also refreshes the start label and the
    // list.
    history_.emplace_back(text);
    lblStatus_->setText(QString::fromStdString(std::string(text)));
    RefreshStart();
    RefreshList();
}

void CallListDialog::RefreshStart() {
    // Only timed and daily runs show a start time; every other kind clears the label.
    const bool timed = plan_.Kind == RunKind::Timed || plan_.Kind == RunKind::Daily;
    lblStart_->setText(
        timed ? QString::fromStdString(FormatDateTime(run_->StartTime, "yyyy.mm.dd hh:nn"))
              : QString());
}

void CallListDialog::RefreshList() {
    const std::vector<CallEntry>& entries = run_->Entries;
    // The list is grown or shrunk to one row per entry; removed rows are deleted because takeItem
    // hands the item over.
    while (list_->count() > static_cast<int>(entries.size()))
        delete list_->takeItem(list_->count() - 1);
    while (list_->count() < static_cast<int>(entries.size()))
        list_->addItem(QString());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CallEntry& e = entries[i];
        QListWidgetItem* item = list_->item(static_cast<int>(i));
        const QString text = QString::fromStdString(e.Code) + QStringLiteral(" : ") +
                             QString::fromStdString(std::string(CallStatusWord(e.Status)));
        // Text is set only when it differs, so unchanged rows are not rewritten on every status.
        if (item->text() != text)
            item->setText(text);
        item->setToolTip(QString::fromStdString(e.Reason));  // why a call failed
        QFont font = item->font();
        font.setBold(e.Status == static_cast<int>(StationResult::Active));
        item->setFont(font);
        // Status 1 is drawn in the OK colour, status 2 in the fail colour, and any other status in
        // black.
        item->setForeground(e.Status == 1   ? QBrush(kOkColour)
                            : e.Status == 2 ? QBrush(kFailColour)
                                            : QBrush(Qt::black));
    }
}

void CallListDialog::RestorePort() {
    // Settings that are unchanged avoid a close and reopen of the port.
    if (links_.InstComm.Properties() == saved_)
        return;
    links_.InstComm.Close();
    links_.InstComm.SetProperties(saved_);
    links_.InstComm.Open();
}

void CallListDialog::RunCalls() {
    // A dialog runs its calls at most once: a call made during the run or after it returns at
    // once.
    if (running_ || finished_)
        return;
    running_ = true;
    // The calls go out on the instrument port; a port that cannot be opened
    // fails every station, and says why.
    if (!links_.InstComm.IsOpen() && !links_.InstComm.Open()) {
        // The run still goes ahead after this; the error is shown, logged and, for runs someone is
        // watching, raised as an error box.
        const std::string error =
            "Could not open the instrument port " + links_.InstComm.PortName();
        ShowStatus(error);
        links_.S.Log().Line(error);
        // Someone waits for an immediate or interactive run; a timed one may run unattended.
        if (plan_.Kind == RunKind::Immediate || plan_.Kind == RunKind::Interactive)
            links_.S.Ui().Error(error);
    }
    {
        // The readouts of the run, and the removal of a failed one's files,
        // for as long as the run lasts; a file that could not be saved is told.
        StationReadout readout{links_.S, links_.Dialogue, links_.InstComm, links_.Wait};
        // The readout exists only until this block ends, and the download hook set below refers to
        // it by reference.
        readout.Iridium = modem_.Type() == ModemType::Iridium;
        readout.IridiumHandshake = IridiumHandshake;
        readout.Redial = [this] { return run_->Redial(); };
        // Each download the dialogue starts goes through the readout; a save error is reported,
        // but the download result is still returned.
        links_.Dialogue.Hooks.RunDownload = [this, &readout](const std::string& file) {
            const DownloadResult result = readout.Run(file);
            if (!readout.LastOutcome().SaveError.empty())
                links_.S.Ui().Error(readout.LastOutcome().SaveError);
            return result;
        };
        run_->Run();
    }
    // finished_ makes later RunCalls calls return at once and makes Cancel close with Accepted.
    running_ = false;
    finished_ = true;
    RefreshList();
    btnCancel_->setText(QStringLiteral("Close"));
}

int CallListDialog::exec() {
    show();
    RunCalls();
    // Cancelled, interactive and daily runs close without a modal loop and return Rejected only
    // when cancelled; immediate and timed runs wait for the user to press Close.
    if (run_->Cancelled() || plan_.Kind == RunKind::Interactive || plan_.Kind == RunKind::Daily) {
        RestorePort();
        hide();
        return run_->Cancelled() ? QDialog::Rejected : QDialog::Accepted;
    }
    return QDialog::exec();
}

void CallListDialog::CancelClick() {
    // During a run, Cancel asks the run to stop and aborts the dialogue; the dialog stays open
    // until RunCalls returns.
    if (running_) {
        run_->Cancel();
        links_.Dialogue.Abort();
        ShowStatus("Cancelling");
        return;
    }
    RestorePort();
    // The dialog is accepted only when the run finished; closing before it ran rejects.
    done(finished_ ? QDialog::Accepted : QDialog::Rejected);
}

// Escape and the window's close button take the same path as Cancel, so they cannot close the
// dialog in the middle of a run.
void CallListDialog::reject() {
    CancelClick();
}

}  // namespace vx
