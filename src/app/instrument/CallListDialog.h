// "Call list": carries a run of the station register out. Each chosen
// station is called, read out by a silent download into the readout folder
// (its code and next file number name the file set) and retried in later
// passes when it failed. The list shows each station with its status word,
// the current one in bold, "OK" green and "Fail" red.
//
// Cancel stops the run; after an immediate or timed run has finished the
// button reads "Close". The instrument port's settings are put back after
// every call and when the dialog closes.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/instrument/InstrumentLinks.h"
#include "data/DateTime.h"
#include "modem/CallRun.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace vx {

// What the automatic-readout dialog hands to the call list.
struct ReadoutPlan {
    RunKind Kind = RunKind::Immediate;
    std::vector<std::string> Codes;
    // Timed and daily runs: the local time of the (first) start.
    TDateTime StartTime = 0;
    int RetryMinutes = CallRun::kDefaultRetryMinutes;
    int Retries = CallRun::kDefaultRetries;
    std::string Folder;  // where readouts are stored
};

// "Immediate readout", "Timed readout", "Daily readout" ("" for interactive).
QString RunKindCaption(RunKind kind);

class CallListDialog : public QDialog {
    Q_OBJECT
  public:
    CallListDialog(const InstrumentLinks& links, ModemControl& modem, StationRegister& reg,
                 const ReadoutPlan& plan, QWidget* parent = nullptr);
    ~CallListDialog() override;

    // Shows the dialog, runs the calls and, after an immediate or timed
    // run, waits for "Close". Interactive runs close by themselves.
    int exec() override;
    // Runs the calls and returns when the run has ended or was cancelled;
    // the widgets follow the run.
    void RunCalls();
    bool Running() const { return running_; }

    // Handshake mode over a satellite connection (the modem panel's link):
    // a readout that goes silent then has its call dialled again.
    std::function<bool()> IridiumHandshake;

    CallRun& Run() { return *run_; }
    QListWidget* List() const { return list_; }
    QLabel* KindLabel() const { return lblKind_; }
    // Timed and daily runs: the (next) start, "yyyy.mm.dd hh:nn".
    QLabel* StartLabel() const { return lblStart_; }
    QLabel* StatusLabel() const { return lblStatus_; }
    QPushButton* CancelButton() const { return btnCancel_; }
    // The status texts shown so far, oldest first (for the trace).
    const std::vector<std::string>& StatusHistory() const { return history_; }

  public slots:
    void reject() override;

  private:
    void CancelClick();
    void ShowStatus(std::string_view text);
    void RefreshList();
    void RefreshStart();
    void RestorePort();

    InstrumentLinks links_;
    ModemControl& modem_;
    StationRegister& reg_;
    ReadoutPlan plan_;
    std::unique_ptr<CallRun> run_;
    CommProperties saved_;
    std::function<void(std::string_view)> savedModemStatus_;
    bool running_ = false;
    bool finished_ = false;
    std::vector<std::string> history_;

    QLabel* lblKind_;
    QLabel* lblStart_;
    QListWidget* list_;
    QLabel* lblStatus_;
    QPushButton* btnCancel_;
};

}  // namespace vx
