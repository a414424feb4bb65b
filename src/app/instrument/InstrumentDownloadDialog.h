// "Download": the dialog around a download of an instrument's memory or a
// live log. It shows the download's pages (progress, live entry, end
// position) and its correction dialogs, and ends with OK when data were
// taken (and saved) or Cancel otherwise; after a Cancel the instrument gets
// an ESC so that it stops whatever it was sending.
//
// The dialog lives as long as the main window; each Run (or Begin) is one
// download. A 100 ms ticker on the waiter notices the end, so the dialog
// works the same under the Qt event loop and in virtual time.
#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/instrument/InstrumentLinks.h"
#include "link/Download.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QEventLoop;

namespace vx {

class EndPositionPage;
class LiveEntryPage;
class DateLineEntryDialog;
class ErrorListDialog;
class ReferenceLineDialog;

// "Port: Com3", "Port: 192.168.0.100:10000".
QString PortText(InstrumentPort& comm);

// What a button starts; the value is the button's tag (Log has 1).
enum class DownloadKind : int { Memory = 0, Live = 1 };

class InstrumentDownloadDialog : public QDialog, public DownloadUi {
    Q_OBJECT
  public:
    static constexpr Millis kPollMs = 100;
    static constexpr char kEsc = 0x1B;

    explicit InstrumentDownloadDialog(const InstrumentLinks& links, QWidget* parent = nullptr);
    ~InstrumentDownloadDialog() override;

    // Starts a download and returns at once (the dialog is not shown).
    void Begin(DownloadKind kind);
    // Begin, then modal until the download ends: Accepted for OK.
    int Run(DownloadKind kind);
    bool Running() const { return running_; }
    // How the last download ended.
    const DownloadOutcome& Outcome() const { return outcome_; }
    Download& Engine() { return engine_; }

    // Over a satellite link in handshake mode (measurement numbers may run
    // backwards when the link resends lines); unset: never.
    std::function<bool()> IridiumHandshake;
    // The GPS panel's position when it is valid; unset: no GPS panel.
    std::function<std::optional<LatLon>()> GpsSource;

    // The pages and the correction dialogs, for the main window and tests.
    QStackedWidget* Pages() const { return pages_; }
    QWidget* ProgressPage() const { return progressPage_; }
    LiveEntryPage* EntryPage() const { return entryPage_; }
    EndPositionPage* EndPage() const { return endPage_; }
    DateLineEntryDialog* DateDialog() const { return dateDlg_; }
    ReferenceLineDialog* RefDialog() const { return refDlg_; }
    ErrorListDialog* ErrListDialog() const { return errDlg_; }
    QString StatusText() const;
    QString ProgressText() const;
    // While waiting for the instrument: the port and the wake attempts.
    QString WaitingText() const;

    // --- DownloadUi ------------------------------------------------------------
    void Status(std::string_view text) override;
    void ProgressLabel(std::string_view text) override;
    void ShowProgressPage() override;
    void DateLineDialog(DateLineForm& form) override;
    void RefLineDialog(RefLineForm& form) override;
    void ShowErrorList(const std::vector<std::string>& lines) override;
    void LiveHeader(const LiveHeaderView& header) override;
    void LiveAnalysed(int32_t flags, std::string_view interval) override;
    void LiveRecord(int index) override;
    std::optional<LatLon> AskEndPosition(LatLon proposed) override;
    std::optional<LatLon> GpsPosition() override;
    void Saved(const std::string& base) override;
    void OptionalChannelParameters() override;

  public slots:
    // Escape and the window's close button: Cancel (on the end-position
    // page: Cancel of that page, which still saves).
    void reject() override;

  signals:
    // A file set was written; the main window opens it (base name, no extension).
    void saved(const QString& base);
    // Live mode: record `index` of the store was completed (multigraph, sonar output).
    void liveRecord(int index);
    // After a save with optional channels: their parameters dialog.
    void optionalChannelParameters();
    // Live mode: the user wants to follow the recording in the multigraph.
    void multigraphRequested();

  private:
    void StopClick();
    void CancelClick();
    void LiveStartClick();
    void LiveOkClick();
    void EndOkClick();
    void EndCancelClick();
    void Poll();
    void ShowWaiting();
    void Finish();
    void KeepUnsavedLines();
    std::filesystem::path KeptDumpPath() const;

    InstrumentLinks links_;
    Download engine_;
    DownloadOutcome outcome_;
    bool running_ = false;
    bool live_ = false;
    bool liveWaking_ = false;
    Waiter::TickerId ticker_ = 0;
    std::string liveLog_;

    QStackedWidget* pages_;
    QWidget* progressPage_;
    QLabel* lblStatus_;
    QLabel* lblWaiting_;
    QLabel* lblProgress_;
    QPushButton* btnStop_;
    QPushButton* btnCancel_;
    QPushButton* btnMultigraph_;
    LiveEntryPage* entryPage_;
    EndPositionPage* endPage_;
    QEventLoop* endLoop_ = nullptr;
    std::optional<LatLon> endAnswer_;

    DateLineEntryDialog* dateDlg_;
    ReferenceLineDialog* refDlg_;
    ErrorListDialog* errDlg_;
};

}  // namespace vx
