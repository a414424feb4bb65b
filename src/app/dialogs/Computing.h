// "Wait": the window shown while a whole-file loop runs. It is the desktop
// program's Progress: Start shows it with the running operation, Step keeps
// the window alive and reports a Cancel, Finish hides it.
#pragma once

#include <QDialog>

#include "data/Interfaces.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vx {

class ProgressDialog : public QDialog, public Progress {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Wait";
    static constexpr const char* kDefaultLabel = "Computing sound velocity";

    explicit ProgressDialog(QWidget* parent = nullptr);
    ~ProgressDialog() override;

    void Start(std::string_view caption, long long total) override;
    bool Step(long long done) override;
    void Finish() override;

    bool Cancelled() const { return cancelled_; }
    // Shows the Cancel button, for loops that stop when asked.
    void SetCancellable(bool on);
    QLabel* Label() const { return label_; }

  protected:
    // Closing the window asks to cancel, as the button does.
    void reject() override;

  private:
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool running_ = false;
    bool cancelled_ = false;
};

}  // namespace vx
