/*
 * Builds the instrument page: a button bar over a terminal view with a side column, and a port
 * label and lamp at the end of the bar. Download, F3 and Log all go through StartDownload. For a
 * memory download it first tries an LX560 station download; otherwise it runs the single shared
 * download dialog. Text capture and burst capture are toggled from their buttons. A running burst
 * capture is set as the dialogue's download sink, and StartDownload refuses while it runs. The
 * modem panel learns whether a dump is under way through a callback that reads the dialog and that
 * sink.
 */
#include "app/instrument/InstrumentPage.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/instrument/BurstDialog.h"
#include "app/instrument/LampWidget.h"
#include "app/instrument/ModemPanel.h"
#include "app/instrument/TerminalView.h"
#include "app/instrument/TextCapture.h"
#include "data/FileNames.h"
#include "modem/BurstCapture.h"
#include "modem/Lx560Download.h"

namespace vx {

namespace {

constexpr const char* kSaveTextTitle = "Save text";
constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt";
constexpr int kLabelRefreshMs = 500;
constexpr const char* kSaveBurstTitle = "Save burst data";
// The unit has sent nothing for this long: its download has stopped.
constexpr Millis kLx560IdleLimit = 40000;

}  // namespace

InstrumentPage::InstrumentPage(const InstrumentLinks& links, bool fastPC, QWidget* parent,
                               MailClient* mail)
    : QWidget(parent),
      links_(links),
      capture_(std::make_unique<TextCapture>(links.Dialogue)),
      burst_(std::make_unique<BurstCapture>()),
      modem_(std::make_unique<ModemPanel>(links, mail, this)) {
    terminal_ = new TerminalView(links.Dialogue, fastPC, this);
    // One download dialog serves the whole life of the page. Its saved signal is passed on as the
    // page's own saved.
    downloadDlg_ = new InstrumentDownloadDialog(links, this);
    connect(downloadDlg_, &InstrumentDownloadDialog::saved, this, &InstrumentPage::saved);
    // The download dialog, and the silent downloads of the call list: their
    // lines count towards the satellite link's acknowledgements. A burst
    // capture is no dump.
    modem_->DownloadRunning = [this] {
        const CharacterSink* sink = links_.Dialogue.Download();
        return downloadDlg_->Running() || (sink && sink != burst_.get());
    };
    // The download dialog calls this at each Begin, so every download takes the modem panel's
    // current handshake setting.
    downloadDlg_->IridiumHandshake = [this] { return modem_->Iridium().HandshakeOverIridium(); };

    btnSetup_ = new QPushButton(QStringLiteral("&Setup"), this);
    btnSetup_->setObjectName(QStringLiteral("btnSetup"));
    btnDownload_ = new QPushButton(QStringLiteral("&Download"), this);
    btnDownload_->setObjectName(QStringLiteral("btnDownload"));
    btnLogReadout_ = new QPushButton(QStringLiteral("&Log"), this);
    btnLogReadout_->setObjectName(QStringLiteral("btnLogReadout"));
    btnLogReadout_->setProperty("tag", static_cast<int>(DownloadKind::Live));
    btnSaveText_ = new QPushButton(QStringLiteral("Save &text"), this);
    btnSaveText_->setObjectName(QStringLiteral("btnSaveText"));
    // Save text, Print and Burst are checkable so that they show whether their mode is on. The
    // handlers set the checked state from the real state afterwards.
    btnSaveText_->setCheckable(true);
    btnPrint_ = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnPrint_->setCheckable(true);
    btnBurst_ = new QPushButton(QStringLiteral("&Burst"), this);
    btnBurst_->setObjectName(QStringLiteral("btnBurst"));
    btnBurst_->setCheckable(true);
    // Buttons would take the keys meant for the instrument.
    for (QPushButton* b : {btnSetup_, btnDownload_, btnLogReadout_, btnPrint_, btnSaveText_,
                           btnBurst_, modem_->CallButton(), modem_->ReceiveButton()})
        b->setFocusPolicy(Qt::NoFocus);
    connect(btnPrint_, &QPushButton::clicked, this, &InstrumentPage::printEchoToggled);
    connect(btnSetup_, &QPushButton::clicked, this, &InstrumentPage::setupRequested);
    connect(btnDownload_, &QPushButton::clicked, this,
            [this] { StartDownload(DownloadKind::Memory); });
    connect(btnLogReadout_, &QPushButton::clicked, this,
            [this] { StartDownload(DownloadKind::Live); });
    connect(btnSaveText_, &QPushButton::clicked, this, &InstrumentPage::ToggleTextCapture);
    connect(btnBurst_, &QPushButton::clicked, this, &InstrumentPage::ToggleBurstCapture);
    // "Check all connections and press F3 to start new readout."
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setObjectName(QStringLiteral("scDownload"));
    // With WidgetWithChildrenShortcut, F3 fires only while focus is inside this page, for example
    // in the terminal.
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, [this] { StartDownload(DownloadKind::Memory); });

    lblInstComm_ = new QLabel(this);
    lblInstComm_->setObjectName(QStringLiteral("lblInstComm"));
    // By pointer: a lambda that captured the local reference would keep the
    // reference variable, which is gone when the constructor returns.
    InstrumentDialogue* dialogue = &links.Dialogue;
    lamp_ = new LampWidget([dialogue] { return dialogue->InstLamp(); }, this);

    // bar_ and side_ are kept so that AddButton and AddSidePanel can add to them after
    // construction.
    auto* bar = bar_ = new QHBoxLayout;
    bar->addWidget(btnSetup_);
    bar->addWidget(btnDownload_);
    bar->addWidget(btnLogReadout_);
    bar->addWidget(btnPrint_);
    bar->addWidget(btnSaveText_);
    bar->addWidget(modem_->CallButton());
    bar->addWidget(modem_->ReceiveButton());
    bar->addWidget(btnBurst_);
    bar->addWidget(modem_->StatusLabel(), 1);
    bar->addStretch();
    bar->addWidget(lblInstComm_);
    bar->addWidget(lamp_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    auto* body = new QHBoxLayout;
    body->addWidget(terminal_, 1);
    side_ = new QVBoxLayout;
    body->addLayout(side_);
    layout->addLayout(body, 1);
    // Focus given to the page goes to the terminal, so typed keys reach the instrument.
    setFocusProxy(terminal_);

    // The label is shown at once, then checked every 500 ms so that port changes appear without
    // any event.
    RefreshPortLabel();
    labelTimer_.setInterval(kLabelRefreshMs);
    connect(&labelTimer_, &QTimer::timeout, this, &InstrumentPage::RefreshPortLabel);
    labelTimer_.start();
}

// A running burst capture is taken off the dialogue before it is stopped, so the dialogue is not
// left feeding burst_ as it is destroyed. A Stop error is ignored here.
InstrumentPage::~InstrumentPage() {
    if (burst_->Active()) {
        std::string error;
        if (links_.Dialogue.Download() == burst_.get())
            links_.Dialogue.SetDownload(nullptr);
        burst_->Stop(error);
    }
    modem_.reset();
}

// Returns Rejected while the download dialog runs or a burst capture holds the line. When
// StartLx560Download returns true, that path has taken the request, whether the transfer finished
// or failed, and the download dialog is not run.
int InstrumentPage::StartDownload(DownloadKind kind) {
    if (downloadDlg_->Running() || burst_->Active())
        return QDialog::Rejected;
    if (kind == DownloadKind::Memory && StartLx560Download()) {
        // Focus goes back to the terminal so that typing reaches the instrument again.
        terminal_->setFocus();
        return QDialog::Accepted;
    }
    const int result = downloadDlg_->Run(kind);
    terminal_->setFocus();
    return result;
}

bool InstrumentPage::Capturing() const {
    return capture_->On();
}

// A click while capturing stops the capture. Otherwise the user picks a file, and a cancelled
// choice leaves capture off. Clicking a checkable button has already flipped its state, so the
// state is set back from capture_ in every case.
void InstrumentPage::ToggleTextCapture() {
    if (capture_->On()) {
        capture_->Stop();
    } else if (const std::optional<std::string> name = links_.S.Ui().AskSaveFileName(
                   kSaveTextTitle, kTextFilter, links_.Values.Vx800Directory)) {
        std::string error;
        if (!capture_->Start(*name, error))
            links_.S.Ui().Error(error);
    }
    btnSaveText_->setChecked(capture_->On());
}

bool InstrumentPage::StartLx560Download() {
    // No station block in the dialogue's terminal text: false lets StartDownload run the ordinary
    // download dialog.
    const std::optional<Lx560Station> station = FindStationBlock(links_.Dialogue.Terminal());
    if (!station)
        return false;
    Prompter& ui = links_.S.Ui();
    // In silent mode nothing is asked. A No also falls back to the ordinary download.
    if (!ui.IsSilent() && !ui.AskYesNo(kLx560AskDownload))
        return false;
    const std::string stamp = FormatDateTime(links_.S.Time().Now(), "yyyymmdd_hhnnss");
    Lx560Download download(links_.Dialogue, links_.InstComm, links_.Wait);
    // Download stays disabled while Run blocks, and the waiter's ticker refreshes the line count
    // every 200 ms in the meantime.
    btnDownload_->setEnabled(false);
    // The lines taken so far show as progress.
    const auto progress = [this, &download] {
        modem_->ShowStatus(QStringLiteral("LX560 download: %1 lines")
                               .arg(download.DateLines() + download.DataLines()));
    };
    progress();
    const Waiter::TickerId ticker = links_.Wait.AddTicker(200, progress);
    std::string error;
    const bool complete = download.Run(*station, NamePartsOf(links_.Values),
                                       links_.Values.Lx560FilePath, stamp, kLx560IdleLimit, error);
    links_.Wait.RemoveTicker(ticker);
    btnDownload_->setEnabled(true);
    // Success needs both a completed Run and no write error; a run can reach its end and still
    // have failed to write.
    if (complete && download.WriteError().empty()) {
        modem_->ShowStatus(QString::fromLatin1(kLx560Complete));
        return true;
    }
    // The message comes from Run's own error first, then from the write error, and last from the
    // generic text for a unit that stopped early.
    if (error.empty())
        error = download.WriteError().empty()
                    ? std::string("LX560 download failed: the unit stopped before \"End\"")
                    : "LX560 download failed: " + download.WriteError();
    modem_->ShowStatus(QString::fromStdString(error), true);
    ui.Error(error);
    // This is true even after a failure, so StartDownload does not go on to the download dialog.
    return true;
}

bool InstrumentPage::CapturingBurst() const {
    return burst_->Active();
}

// With a capture running, a click takes it off the dialogue, stops it and reports any Stop error.
// Otherwise the user chooses the format, unit and instrument, then a file, and the capture starts.
// The button is unchecked first and checked again only once the capture runs, so every early
// return leaves it off.
void InstrumentPage::ToggleBurstCapture() {
    std::string error;
    if (burst_->Active()) {
        if (links_.Dialogue.Download() == burst_.get())
            links_.Dialogue.SetDownload(nullptr);
        if (!burst_->Stop(error)) {
            modem_->ShowStatus(QString::fromStdString(error), true);
            links_.S.Ui().Error(error);
        } else {
            modem_->ShowStatus(QString());
        }
        btnBurst_->setChecked(false);
        return;
    }
    btnBurst_->setChecked(false);
    // No burst capture starts while the download dialog runs or while any sink is set on the
    // dialogue.
    if (downloadDlg_->Running() || links_.Dialogue.Download() != nullptr)
        return;
    BurstDialog dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    Prompter& ui = links_.S.Ui();
    const std::optional<std::string> chosen =
        ui.AskSaveFileName(kSaveBurstTitle, kBurstFilter, links_.Values.Vx800Directory);
    if (!chosen || chosen->empty())
        return;
    std::string file = *chosen;
    // A name whose suffix is not "burst" in any case gets ".burst" added: "run1" becomes
    // "run1.burst", "run1.txt" becomes "run1.txt.burst", and "run1.BURST" stays as it is.
    if (QFileInfo(QString::fromStdString(file))
            .suffix()
            .compare(QStringLiteral("burst"), Qt::CaseInsensitive) != 0)
        file += ".burst";
    // The replace question is asked about the final name, after the suffix has been added.
    if (FileExists(file) &&
        !ui.AskYesNo(file + "\rThis file already exists.\rDo you want to replace it?",
                     BoxKind::Warning, true))
        return;
    if (!burst_->Start(file, dlg.Format(), dlg.Unit(), links_.S.Time().Now(), dlg.Instrument(),
                       error)) {
        modem_->ShowStatus(QString::fromStdString(error), true);
        ui.Error(error);
        return;
    }
    // The capture is set as the dialogue's sink only after Start has succeeded, so a failed start
    // leaves the dialogue without a sink.
    links_.Dialogue.SetDownload(burst_.get());
    modem_->ShowStatus(QStringLiteral("Saving burst data"));
    btnBurst_->setChecked(true);
}

QPushButton* InstrumentPage::CallButton() const {
    return modem_->CallButton();
}

QPushButton* InstrumentPage::ReceiveButton() const {
    return modem_->ReceiveButton();
}

void InstrumentPage::SetPrintEchoShown(bool on) {
    btnPrint_->setChecked(on);
}

void InstrumentPage::RefreshPortLabel() {
    // The text is compared first, so the label is set only when InstCommLabel's text has changed.
    const QString text = InstCommLabel(links_.InstComm, demo_);
    if (lblInstComm_->text() != text)
        lblInstComm_->setText(text);
}

void InstrumentPage::AddButton(QPushButton* button) {
    button->setParent(this);
    button->setFocusPolicy(Qt::NoFocus);
    // Each added button goes right after Save text, so the newest one sits before the buttons
    // added earlier.
    bar_->insertWidget(bar_->indexOf(btnSaveText_) + 1, button);
}

void InstrumentPage::AddSidePanel(QWidget* panel) {
    panel->setParent(this);
    side_->addWidget(panel);
    // A stretch follows each panel, so the panels stack at the top; each call adds one more
    // stretch.
    side_->addStretch();
}

void InstrumentPage::SetDemoPort(const DemoPort& demo) {
    // The label is refreshed at once rather than at the next 500 ms tick.
    demo_ = demo;
    RefreshPortLabel();
}

}  // namespace vx
