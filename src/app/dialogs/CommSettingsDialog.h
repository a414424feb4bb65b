// "Communication parameters": the instrument port (serial, radio dongle or
// network converter), the auxiliary port for the sonar output and GPS
// input, the reference instrument's port, the LX560 file names, the modem,
// the mail of LX560 telegrams, the values calculated from live lines and
// the slow-computer switch. "&Detect" finds the ports and speeds.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "app/dialogs/PortProbeRoles.h"
#include "data/FastPcChoice.h"
#include "link/CommParams.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vx {

class CommSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    // Runs the port-and-speed probe over the ports (the instrument's first):
    // the rows on OK, nothing on Cancel.
    using ProbeRunner = std::function<std::optional<std::vector<ProbeAssignment>>(
        const std::vector<PortEntry>& ports, int firstPort)>;

    // `ports` numbers the machine's devices; the form's bindings come on top.
    // `storedBindings` are the bindings of the settings already in `ports`.
    CommSettingsDialog(const CommParamForm& form, const FastPcChoice& fastPc, const PortMap& ports,
                       const PortBindings& storedBindings, QWidget* parent = nullptr);

    // The widgets show the form (the port lists are listed again).
    void SetForm(const CommParamForm& form);
    // The form as the widgets hold it.
    CommParamForm Form() const;
    FastPcChoice FastPc() const;

    // "&Detect". Without a runner the button is hidden.
    void SetProbeRunner(ProbeRunner run);
    void Detect();
    // "IP-parameters" of the instrument (aux false) or the auxiliary port.
    void EditHost(bool aux);
    // "Port &bindings...".
    void EditBindings();

    // The ports the lists offer now (with the form's bindings).
    std::vector<PortChoice> Ports() const;

  private:
    QWidget* SerialPage();
    QWidget* Lx560Page();
    QWidget* ModemPage();
    QWidget* MailPage();
    QWidget* OptionsPage();
    QWidget* CalcPage();
    void FillPortLists(const CommParamForm& form);
    // The air pressure shown again in the unit chosen.
    void AirPressureUnitChanged();
    void UpdateEnabling();
    void ModemTypeChanged();
    void UdpToggled(bool on);

    CommParamForm form_;  // the parts without widgets of their own
    FastPcChoice fastPc_;
    PortMap ports_;
    PortBindings storedBindings_;
    ProbeRunner probe_;
    // The memo shows the init commands of one modem type at a time.
    int memoType_ = 0;
    bool pressureInMbar_ = false;  // the unit the air pressure field shows
    QString memo_[2];              // the text of each type
    QString shownInit_[2];         // ... as SetForm showed it
    bool fixBaudOf_[2] = {false, true};

    QTabWidget* pages_ = nullptr;
    QPushButton* detect_ = nullptr;
    // Serial port
    QComboBox* instPort_ = nullptr;
    QComboBox* instBaud_ = nullptr;
    QCheckBox* parity_ = nullptr;
    QCheckBox* xonXoff_ = nullptr;
    QPushButton* instIp_ = nullptr;
    QCheckBox* radio_ = nullptr;
    QLineEdit* radioAddr_ = nullptr;
    QComboBox* refPort_ = nullptr;
    QComboBox* auxPort_ = nullptr;
    QComboBox* auxBaud_ = nullptr;
    QComboBox* auxParity_ = nullptr;
    QComboBox* auxWordLen_ = nullptr;
    QCheckBox* sendUdp_ = nullptr;
    QPushButton* auxIp_ = nullptr;
    QComboBox* sonarFormat_ = nullptr;
    QLineEdit* sourceId_ = nullptr;
    QLineEdit* destId_ = nullptr;
    QComboBox* gpsSentence_ = nullptr;
    QCheckBox* gpsUdp_ = nullptr;
    QLineEdit* gpsUdpPort_ = nullptr;
    QPushButton* bindings_ = nullptr;
    // LX560 files
    QCheckBox* fileNameStationNo_ = nullptr;
    QCheckBox* fileNameStationName_ = nullptr;
    QCheckBox* fnChannelNo_ = nullptr;
    QCheckBox* fnInstType_ = nullptr;
    QCheckBox* fnInstNo_ = nullptr;
    QCheckBox* fnDateTime_ = nullptr;
    QLineEdit* lx560Path_ = nullptr;
    // Modem
    QRadioButton* standardModem_ = nullptr;
    QRadioButton* iridiumModem_ = nullptr;
    QPlainTextEdit* initString_ = nullptr;
    QCheckBox* fixBaud_ = nullptr;
    QLineEdit* hsBufMax_ = nullptr;
    QLineEdit* hsDelay_ = nullptr;
    // e-mail
    QLineEdit* smtp_ = nullptr;
    QLineEdit* sender_ = nullptr;
    QLineEdit* recipients_ = nullptr;
    QLineEdit* subject_ = nullptr;
    // Options
    QCheckBox* adapt_ = nullptr;
    QRadioButton* forUser_ = nullptr;
    QRadioButton* forMachine_ = nullptr;
    QCheckBox* lock_ = nullptr;
    // Calc values
    QCheckBox* displayCalc_ = nullptr;
    QCheckBox* apFromInst_ = nullptr;
    QLineEdit* airPressure_ = nullptr;
    QComboBox* airPressureUnit_ = nullptr;  // "mm Hg", "mbar"
    QLineEdit* calcSal_ = nullptr;
    QLineEdit* chartDatum_ = nullptr;
};

// The rows of the probe that have a role, taken into the form: "Instr"
// gives the instrument port, its speed and the parity box; "Aux" the
// auxiliary port, its speed and its parity and word length. A row where
// nothing answered (speed 0) changes only the port.
void ApplyDetectedPorts(CommParamForm& form, const std::vector<ProbeAssignment>& rows);

}  // namespace vx
