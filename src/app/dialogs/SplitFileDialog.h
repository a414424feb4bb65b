// "Split measurement file": the file to split, the series it is split at and
// the names of the two parts; OK splits.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "data/FileSplit.h"

class QLineEdit;
class QPushButton;

namespace vx {

class SplitFileDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Split measurement file";
    static constexpr const char* kSplitSelectCaption = "Split at series number";

    // `openInput` opens a file set as the main window's open file (true when
    // it was opened); the dialog's state starts empty.
    SplitFileDialog(Session& s, std::function<bool(const std::string&)> openInput,
                  QWidget* parent = nullptr);

    // The buttons, also for tests.
    void LoadInput();
    void ChooseSeries(bool withCancel);
    void ChooseOutput(int part);  // 1 first part, 2 last part
    // Splits, whatever the outcome, and closes.
    void accept() override;

    const SplitRequest& Request() const { return request_; }
    const SplitResult& Result() const { return result_; }

  private:
    void ForgetOutputsNamingTheInput();
    void ShowNames();

    Session& s_;
    std::function<bool(const std::string&)> openInput_;
    SplitRequest request_;
    SplitResult result_;
    QLineEdit* inFile_;
    QLineEdit* file1_;
    QLineEdit* file2_;
    QLineEdit* ser_;
    QPushButton* selBtn_;
};

// The series selection in split mode: only the series list can be used.
// True when a series was chosen (OK).
bool RunSplitSeriesSelection(QWidget* parent, Session& s, bool withCancel);

}  // namespace vx
