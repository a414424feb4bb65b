// The entry page of a live log: instrument type and number, interval, start
// date and time (prefilled with now) and, with GPS enabled, the position.
// "Start" wakes the instrument to measure; "OK" hands the fields to the
// download, which checks them.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string_view>

#include "link/Download.h"

class QLineEdit;
class QPushButton;
class QGroupBox;

namespace vx {

class PositionFields;

class LiveEntryPage : public QWidget {
    Q_OBJECT
  public:
    // Beside the buttons: nothing is recorded before OK.
    static constexpr const char* kRecordingNote =
        "Start wakes the instrument and sets it measuring; recording starts at OK.";

    explicit LiveEntryPage(QWidget* parent = nullptr);

    // A fresh page: the type, number and interval empty, date and time of
    // `now`, the position fields shown only with `gps` (filled from `position`).
    // Unless the user types a date or time, the series is stamped with the
    // time of its first measurement.
    void Reset(TDateTime now, bool gps, std::optional<LatLon> position);
    Download::LiveEntry Entry() const;

    // The dump's own date and header lines, as the download read them.
    void ShowHeader(const LiveHeaderView& header);
    // Channels found in the measurement lines are added to the type; an
    // interval fills an empty interval field.
    void ShowAnalysed(int32_t flags, std::string_view interval);
    // While the instrument is being woken the buttons wait.
    void SetBusy(bool busy);

    QPushButton* StartButton() const { return btnStart_; }
    QPushButton* OkButton() const { return btnOk_; }
    QPushButton* CancelButton() const { return btnCancel_; }

  signals:
    void startClicked();
    void okClicked();
    void cancelClicked();

  private:
    QLineEdit *edtType_, *edtInstNo_, *edtInterval_, *edtDate_, *edtTime_;
    QGroupBox* gbPosition_;
    PositionFields *lat_, *lon_;
    QPushButton *btnStart_, *btnOk_, *btnCancel_;
    QPointer<QWidget> focusBefore_;  // where the focus was when Start was pressed
};

}  // namespace vx
