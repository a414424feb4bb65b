#include "app/instrument/InstrumentPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/instrument/LampWidget.h"
#include "app/instrument/TerminalView.h"
#include "app/instrument/TextCapture.h"

namespace vx {

namespace {

constexpr const char* kSaveTextTitle = "Save text";
constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt";
constexpr int kLabelRefreshMs = 500;

}  // namespace

InstrumentPage::InstrumentPage(const InstrumentLinks& links, bool fastPC, QWidget* parent)
    : QWidget(parent), links_(links), capture_(std::make_unique<TextCapture>(links.Dialogue)) {
    terminal_ = new TerminalView(links.Dialogue, fastPC, this);
    downloadDlg_ = new TDownloadDlg(links, this);
    connect(downloadDlg_, &TDownloadDlg::saved, this, &InstrumentPage::saved);

    btnSetup_ = new QPushButton(QStringLiteral("&Setup"), this);
    btnSetup_->setObjectName(QStringLiteral("btnSetup"));
    btnDownload_ = new QPushButton(QStringLiteral("&Download"), this);
    btnDownload_->setObjectName(QStringLiteral("btnDownload"));
    btnLogReadout_ = new QPushButton(QStringLiteral("&Log"), this);
    btnLogReadout_->setObjectName(QStringLiteral("btnLogReadout"));
    btnLogReadout_->setProperty("tag", static_cast<int>(DownloadKind::Live));
    btnSaveText_ = new QPushButton(QStringLiteral("Save &text"), this);
    btnSaveText_->setObjectName(QStringLiteral("btnSaveText"));
    btnSaveText_->setCheckable(true);
    btnPrint_ = new QPushButton(QStringLiteral("&Print"), this);
    btnPrint_->setObjectName(QStringLiteral("btnPrint"));
    btnPrint_->setCheckable(true);
    btnCall_ = new QPushButton(QStringLiteral("&Call"), this);
    btnCall_->setObjectName(QStringLiteral("btnCall"));
    btnReceive_ = new QPushButton(QStringLiteral("&Receive"), this);
    btnReceive_->setObjectName(QStringLiteral("btnReceive"));
    // Enabled by whoever answers them.
    btnCall_->setEnabled(false);
    btnReceive_->setEnabled(false);
    // Buttons would take the keys meant for the instrument.
    for (QPushButton* b :
         {btnSetup_, btnDownload_, btnLogReadout_, btnPrint_, btnSaveText_, btnCall_, btnReceive_})
        b->setFocusPolicy(Qt::NoFocus);
    connect(btnPrint_, &QPushButton::clicked, this, &InstrumentPage::printEchoToggled);
    connect(btnCall_, &QPushButton::clicked, this, &InstrumentPage::callRequested);
    connect(btnReceive_, &QPushButton::clicked, this, &InstrumentPage::receiveRequested);
    connect(btnSetup_, &QPushButton::clicked, this, &InstrumentPage::setupRequested);
    connect(btnDownload_, &QPushButton::clicked, this,
            [this] { StartDownload(DownloadKind::Memory); });
    connect(btnLogReadout_, &QPushButton::clicked, this,
            [this] { StartDownload(DownloadKind::Live); });
    connect(btnSaveText_, &QPushButton::clicked, this, &InstrumentPage::ToggleTextCapture);
    // "Check all connections and press F3 to start new readout."
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    f3->setObjectName(QStringLiteral("scDownload"));
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, [this] { StartDownload(DownloadKind::Memory); });

    lblInstComm_ = new QLabel(this);
    lblInstComm_->setObjectName(QStringLiteral("lblInstComm"));
    // By pointer: a lambda that captured the local reference would keep the
    // reference variable, which is gone when the constructor returns.
    InstrumentDialogue* dialogue = &links.Dialogue;
    lamp_ = new LampWidget([dialogue] { return dialogue->InstLamp(); }, this);

    auto* bar = bar_ = new QHBoxLayout;
    bar->addWidget(btnSetup_);
    bar->addWidget(btnDownload_);
    bar->addWidget(btnLogReadout_);
    bar->addWidget(btnPrint_);
    bar->addWidget(btnSaveText_);
    bar->addWidget(btnCall_);
    bar->addWidget(btnReceive_);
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
    setFocusProxy(terminal_);

    RefreshPortLabel();
    labelTimer_.setInterval(kLabelRefreshMs);
    connect(&labelTimer_, &QTimer::timeout, this, &InstrumentPage::RefreshPortLabel);
    labelTimer_.start();
}

InstrumentPage::~InstrumentPage() = default;

int InstrumentPage::StartDownload(DownloadKind kind) {
    if (downloadDlg_->Running())
        return QDialog::Rejected;
    const int result = downloadDlg_->Run(kind);
    terminal_->setFocus();
    return result;
}

bool InstrumentPage::Capturing() const {
    return capture_->On();
}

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

void InstrumentPage::SetPrintEchoShown(bool on) {
    btnPrint_->setChecked(on);
}

void InstrumentPage::RefreshPortLabel() {
    const QString text = InstCommLabel(links_.InstComm, demo_);
    if (lblInstComm_->text() != text)
        lblInstComm_->setText(text);
}

void InstrumentPage::AddButton(QPushButton* button) {
    button->setParent(this);
    button->setFocusPolicy(Qt::NoFocus);
    bar_->insertWidget(bar_->indexOf(btnSaveText_) + 1, button);
}

void InstrumentPage::AddSidePanel(QWidget* panel) {
    panel->setParent(this);
    side_->addWidget(panel);
    side_->addStretch();
}

void InstrumentPage::SetDemoPort(const DemoPort& demo) {
    demo_ = demo;
    RefreshPortLabel();
}

}  // namespace vx
