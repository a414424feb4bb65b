// "Quality control": what the quality tests found in the open set. A
// table of how many samples each test gave each flag per channel (from
// the last run of this session), the flags per channel as they stand
// (with those set by hand), the thresholds in use, and buttons to run the
// tests again and to close.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "processing/SetQc.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vx {

class QcSummaryDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Quality control";

    // `run` runs the tests again (false with the reason); the dialog then
    // shows the new counts. The flags belong to the caller.
    QcSummaryDialog(const SetQc& qc, std::function<bool(std::string&)> run,
                    QWidget* parent = nullptr);

    // The rows as shown, after Refresh().
    QTableWidget* Counts() const { return table_; }
    QString Thresholds() const;
    QPushButton* RunButton() const { return run_; }
    void Refresh();

  private:
    void Run();

    const SetQc& qc_;
    std::function<bool(std::string&)> runTests_;
    QTableWidget* table_;
    QPlainTextEdit* thresholds_;
    QLabel* status_;
    QPushButton* run_;
};

}  // namespace vx
