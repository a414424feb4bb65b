#include "app/instrument/InstrumentDownloadDialog.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/instrument/DateLineEntryDialog.h"
#include "app/instrument/EndPositionPage.h"
#include "app/instrument/ErrorListDialog.h"
#include "app/instrument/LiveEntryPage.h"
#include "app/instrument/ReferenceLineDialog.h"
#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"

namespace vx {

namespace {

QString Q(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The live log starts with the two lines of the entry page; anything more
// is what the instrument sent.
bool HasMeasurementLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const auto lines =
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
    return lines > 2;
}

// A dump's text holds more than the date and header lines of a series.
bool HasDataLines(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n') > 2;
}

}  // namespace

QString PortText(InstrumentPort& comm) {
    if (comm.UseIP())
        return QStringLiteral("Port: %1:%2")
            .arg(QString::fromStdString(comm.IPaddress()))
            .arg(comm.TCPPort());
    return QStringLiteral("Port: Com%1").arg(comm.Port());
}

InstrumentDownloadDialog::InstrumentDownloadDialog(const InstrumentLinks& links, QWidget* parent)
    : QDialog(parent),
      links_(links),
      engine_(links.S, links.Dialogue, links.InstComm, links.Wait, *this) {
    setWindowTitle(QStringLiteral("Download"));
    setModal(true);

    progressPage_ = new QWidget(this);
    lblStatus_ = new QLabel(progressPage_);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblWaiting_ = new QLabel(progressPage_);
    lblWaiting_->setObjectName(QStringLiteral("lblWaiting"));
    lblProgress_ = new QLabel(progressPage_);
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    QFont big = lblProgress_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    lblProgress_->setFont(big);
    btnStop_ = new QPushButton(QStringLiteral("&Stop"), progressPage_);
    btnStop_->setObjectName(QStringLiteral("btnStop"));
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), progressPage_);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    // While a live log records, its curves can be followed in the multigraph
    // window, which the dialog would otherwise keep from being opened.
    btnMultigraph_ = new QPushButton(QStringLiteral("&Multigraph"), progressPage_);
    btnMultigraph_->setObjectName(QStringLiteral("btnMultigraph"));
    btnMultigraph_->setAutoDefault(false);
    btnMultigraph_->hide();
    connect(btnStop_, &QPushButton::clicked, this, &InstrumentDownloadDialog::StopClick);
    connect(btnCancel_, &QPushButton::clicked, this, &InstrumentDownloadDialog::CancelClick);
    connect(btnMultigraph_, &QPushButton::clicked, this,
            &InstrumentDownloadDialog::multigraphRequested);
    auto* progressButtons = new QHBoxLayout;
    progressButtons->addWidget(btnMultigraph_);
    progressButtons->addStretch();
    progressButtons->addWidget(btnStop_);
    progressButtons->addWidget(btnCancel_);
    auto* progressLayout = new QVBoxLayout(progressPage_);
    progressLayout->addWidget(lblStatus_);
    progressLayout->addWidget(lblWaiting_);
    progressLayout->addWidget(lblProgress_);
    progressLayout->addStretch();
    progressLayout->addLayout(progressButtons);

    entryPage_ = new LiveEntryPage(this);
    connect(entryPage_, &LiveEntryPage::startClicked, this,
            &InstrumentDownloadDialog::LiveStartClick);
    connect(entryPage_, &LiveEntryPage::okClicked, this, &InstrumentDownloadDialog::LiveOkClick);
    connect(entryPage_, &LiveEntryPage::cancelClicked, this,
            &InstrumentDownloadDialog::CancelClick);
    endPage_ = new EndPositionPage(this);
    connect(endPage_, &EndPositionPage::okClicked, this, &InstrumentDownloadDialog::EndOkClick);
    connect(endPage_, &EndPositionPage::cancelClicked, this,
            &InstrumentDownloadDialog::EndCancelClick);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(progressPage_);
    pages_->addWidget(entryPage_);
    pages_->addWidget(endPage_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    resize(380, 300);

    dateDlg_ = new DateLineEntryDialog(this);
    refDlg_ = new ReferenceLineDialog(this);
    errDlg_ = new ErrorListDialog(this);
}

InstrumentDownloadDialog::~InstrumentDownloadDialog() {
    if (ticker_)
        links_.Wait.RemoveTicker(ticker_);
    if (running_) {
        engine_.Cancel();
        engine_.Close();
    }
}

void InstrumentDownloadDialog::Begin(DownloadKind kind) {
    if (running_)
        return;
    const AppSettings& v = links_.Values;
    InstrumentPort& comm = links_.InstComm;
    // Nothing would ever come through a serial port that cannot be opened:
    // the user hears at once which port it is and why, and nothing starts.
    if (!comm.UseIP() && !comm.IsOpen() && !comm.Open()) {
        outcome_ = DownloadOutcome{};
        outcome_.Result = ModalResult::Cancel;
        setResult(QDialog::Rejected);
        links_.S.Ui().Error(comm.OpenError().empty() ? comm.PortName() + " cannot be opened."
                                                     : comm.OpenError());
        return;
    }
    DownloadRequest r;
    r.Live = kind == DownloadKind::Live;
    r.Http = comm.UseIP() && comm.UseTCP() && comm.UseHTTP();
    r.Folder = v.Vx800Directory;
    // Display > GPS position as it is now (the menu may have changed it).
    const bool gps = links_.S.Settings.GpsDisplay;
    r.GpsPositions = gps;
    r.GpsSaveWithData = v.SaveGps;
    r.IridiumHandshake = IridiumHandshake && IridiumHandshake();

    outcome_ = DownloadOutcome{};
    live_ = r.Live;
    btnMultigraph_->setVisible(live_);
    liveLog_.clear();
    lblStatus_->clear();
    lblWaiting_->clear();
    lblProgress_->clear();
    if (live_) {
        entryPage_->Reset(links_.S.Time().Now(), gps, GpsPosition());
        pages_->setCurrentWidget(entryPage_);
    } else {
        pages_->setCurrentWidget(progressPage_);
    }
    links_.S.Log().Line(live_ ? "Live log: the entry page is open"
                              : "Download: asking the instrument for its memory");
    running_ = true;
    ticker_ = links_.Wait.AddTicker(kPollMs, [this] { Poll(); });
    engine_.Start(r);
    ShowWaiting();
}

int InstrumentDownloadDialog::Run(DownloadKind kind) {
    Begin(kind);
    if (!running_)
        return result();
    exec();
    // The program is closing: its quit ended the dialog's loop before the
    // end of the download was seen.
    if (running_) {
        if (!engine_.Ended())
            engine_.Cancel();
        Finish();
    }
    return result();
}

void InstrumentDownloadDialog::Poll() {
    if (!running_)
        return;
    // The application is closing: nothing will end the download otherwise.
    if (!engine_.Ended() && links_.Wait.QuitRequested())
        engine_.Cancel();
    if (engine_.Ended()) {
        Finish();
        return;
    }
    ShowWaiting();
}

// While the instrument does not answer, the port it is asked on and the
// wake attempts, so that a wrong port or a sleeping instrument shows.
void InstrumentDownloadDialog::ShowWaiting() {
    QString text;
    if (!live_ && engine_.Phase() == DownloadPhase::Waiting) {
        text = PortText(links_.InstComm);
        const InstrumentDialogue& d = links_.Dialogue;
        if (d.InstLamp() == Lamp::Red)
            text += QStringLiteral(" (not open)");
        else if (d.InstLamp() == Lamp::Yellow)
            text += QStringLiteral(" (connecting)");
        if (d.Waking())
            text += QStringLiteral(", wake attempt %1 of %2")
                        .arg(d.WakeAttempts())
                        .arg(d.WakeMaxAttempts() + 1);
    }
    if (lblWaiting_->text() != text)
        lblWaiting_->setText(text);
}

void InstrumentDownloadDialog::Finish() {
    running_ = false;
    links_.Wait.RemoveTicker(ticker_);
    ticker_ = 0;
    outcome_ = engine_.Outcome();
    const bool ok = outcome_.Result == ModalResult::Ok;
    if (!ok) {
        const char esc[] = {kEsc};
        links_.InstComm.Write(std::string_view(esc, 1));
    }
    KeepUnsavedLines();
    engine_.Close();
    done(ok ? QDialog::Accepted : QDialog::Rejected);
    if (outcome_.Saved)
        emit saved(QString::fromStdString(outcome_.SavedBase));
}

// Closing the download deletes its live log. When a recording was not
// saved (cancelled, discarded, or the save failed) the lines received would
// be lost with it, and an instrument cannot send them again: they are kept
// under a name of their own. So are the lines of a memory dump that the
// program's closing kept from being saved (the instrument may be gone by the
// next start). While the program closes, the message goes to the log.
void InstrumentDownloadDialog::KeepUnsavedLines() {
    if (outcome_.Saved)
        return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path kept;
    if (live_) {
        const std::string& log = engine_.LiveLogFile();
        if (log.empty() || !HasMeasurementLines(log))
            return;
        const fs::path from(log);
        std::string name = from.filename().string();
        const std::string temp = "vx800logtemp";
        if (name.compare(0, temp.size(), temp) == 0)
            name = "vx800log" + name.substr(temp.size());
        kept = from.parent_path() / name;
        if (fs::exists(kept, ec) || !fs::copy_file(from, kept, ec))
            return;
    } else {
        const std::string& text = engine_.ReceivedText();
        if (!links_.Wait.QuitRequested() || !HasDataLines(text))
            return;
        kept = KeptDumpPath();
        std::ofstream out(kept, std::ios::binary);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())).flush()) {
            links_.S.Log().Line("The lines received could not be kept in " + kept.string());
            return;
        }
    }
    links_.S.Ui().Information("The lines received are kept in " + kept.string());
}

// Beside the measurement files, named as a kept live log is:
// vx800log<number><type><yyyymmddhhnnss>.txt.
std::filesystem::path InstrumentDownloadDialog::KeptDumpPath() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder(links_.Values.Vx800Directory);
    if (folder.empty() || !fs::is_directory(folder, ec))
        folder = fs::temp_directory_path(ec);
    const std::string stem = "vx800log" + std::to_string(engine_.InstrumentNo()) +
                             ConfigText(engine_.TypeFlags(), 0, false) +
                             FormatDateTime(links_.S.Time().Now(), "yyyymmddhhnnss");
    fs::path path = folder / (stem + ".txt");
    for (int n = 1; fs::exists(path, ec) && n < 1000; ++n)
        path = folder / (stem + "-" + std::to_string(n) + ".txt");
    return path;
}

void InstrumentDownloadDialog::StopClick() {
    engine_.Stop();
    Poll();
}

void InstrumentDownloadDialog::CancelClick() {
    if (liveWaking_)
        links_.Dialogue.Abort();  // ends the wake of "Start"
    engine_.Cancel();
    Poll();
}

void InstrumentDownloadDialog::reject() {
    if (endLoop_) {
        EndCancelClick();
        return;
    }
    if (running_) {
        CancelClick();
        return;
    }
    QDialog::reject();
}

void InstrumentDownloadDialog::LiveStartClick() {
    if (liveWaking_)
        return;
    liveWaking_ = true;
    entryPage_->SetBusy(true);
    engine_.StartLive();
    liveWaking_ = false;
    entryPage_->SetBusy(false);
}

void InstrumentDownloadDialog::LiveOkClick() {
    if (!running_ || liveWaking_)
        return;
    if (engine_.AcceptLiveEntry(entryPage_->Entry(), links_.Values.Vx800Directory))
        liveLog_ = engine_.LiveLogFile();
}

void InstrumentDownloadDialog::EndOkClick() {
    if (!endLoop_)
        return;
    endAnswer_ = endPage_->Read(links_.S.Ui());
    if (endAnswer_)
        endLoop_->quit();
}

void InstrumentDownloadDialog::EndCancelClick() {
    if (!endLoop_)
        return;
    endAnswer_.reset();
    endLoop_->quit();
}

QString InstrumentDownloadDialog::StatusText() const {
    return lblStatus_->text();
}

QString InstrumentDownloadDialog::ProgressText() const {
    return lblProgress_->text();
}

QString InstrumentDownloadDialog::WaitingText() const {
    return lblWaiting_->text();
}

// --- DownloadUi ------------------------------------------------------------------

void InstrumentDownloadDialog::Status(std::string_view text) {
    lblStatus_->setText(Q(text));
}

void InstrumentDownloadDialog::ProgressLabel(std::string_view text) {
    lblProgress_->setText(Q(text));
}

void InstrumentDownloadDialog::ShowProgressPage() {
    pages_->setCurrentWidget(progressPage_);
}

void InstrumentDownloadDialog::DateLineDialog(DateLineForm& form) {
    dateDlg_->Edit(form);
}

void InstrumentDownloadDialog::RefLineDialog(RefLineForm& form) {
    refDlg_->Edit(form);
}

void InstrumentDownloadDialog::ShowErrorList(const std::vector<std::string>& lines) {
    errDlg_->ShowList(lines);
}

void InstrumentDownloadDialog::LiveHeader(const LiveHeaderView& header) {
    entryPage_->ShowHeader(header);
}

void InstrumentDownloadDialog::LiveAnalysed(int32_t flags, std::string_view interval) {
    entryPage_->ShowAnalysed(flags, interval);
}

void InstrumentDownloadDialog::LiveRecord(int index) {
    emit liveRecord(index);
}

std::optional<LatLon> InstrumentDownloadDialog::AskEndPosition(LatLon proposed) {
    endPage_->Load(proposed);
    QWidget* before = pages_->currentWidget();
    pages_->setCurrentWidget(endPage_);
    QEventLoop loop;
    endLoop_ = &loop;
    endAnswer_.reset();
    // The application closing ends the page as Cancel would.
    QTimer quitWatch;
    connect(&quitWatch, &QTimer::timeout, &loop, [this, &loop] {
        if (links_.Wait.QuitRequested()) {
            endAnswer_.reset();
            loop.quit();
        }
    });
    quitWatch.start(static_cast<int>(kPollMs));
    loop.exec();
    endLoop_ = nullptr;
    pages_->setCurrentWidget(before);
    return endAnswer_;
}

std::optional<LatLon> InstrumentDownloadDialog::GpsPosition() {
    if (GpsSource)
        return GpsSource();
    return std::nullopt;
}

void InstrumentDownloadDialog::Saved(const std::string&) {
    // The outcome carries the base name; the signal goes out once the
    // dialog has closed, so the main window opens a finished file set.
}

void InstrumentDownloadDialog::OptionalChannelParameters() {
    emit optionalChannelParameters();
}

}  // namespace vx
