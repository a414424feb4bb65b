// "Host info": the address and port of a network peer, typed or taken
// from the remembered ones. OK moves the entry to the top of the list.
#pragma once

#include <QDialog>

#include "link/HostAddress.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace vx {

class HostInfoDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Host info";
    // The label; "%port%" stands for the default port.
    static constexpr const char* kPrompt = "Enter IP address and port (192.168.0.100:%port%)";

    explicit HostInfoDialog(QWidget* parent = nullptr);

    // Shows `host`:`port` and the history. `useHttp` and `savePassword`
    // are the states of the hidden boxes: they stay as they are.
    void Load(const HostPort& current, int defaultPort, const HostHistory& history, bool useHttp,
              bool savePassword);
    // After OK: the host and port taken, and the history with them on top.
    const HostPort& Entry() const { return entry_; }
    const HostHistory& History() const { return history_; }
    bool UseHttp() const;
    bool SavePassword() const;

    void accept() override;

  private:
    void TextChanged();

    QLabel* prompt_;
    QComboBox* address_;
    QCheckBox* useHttp_;
    QLineEdit* user_;
    QLineEdit* password_;
    QCheckBox* savePassword_;
    QDialogButtonBox* buttons_;
    int defaultPort_ = 0;
    HostPort entry_;
    HostHistory history_;
};

}  // namespace vx
