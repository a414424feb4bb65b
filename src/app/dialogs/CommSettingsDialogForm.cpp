// The form in and out of the widgets of "Communication parameters".
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <optional>

#include "app/dialogs/CommSettingsDialog.h"
#include "app/dialogs/NumberText.h"
#include "link/InstrumentPort.h"

namespace vx {

namespace {

// Turns the form's std::string fields into widget text; S below turns widget text back into form
// strings.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string S(const QString& s) {
    return s.toStdString();
}

// Port lists: the label shows the device, the item data is the port name
// the settings know ("Com33", "Disabled", "TCP/IP"). A port the settings
// name but the machine does not have (an adapter not plugged in) stays in
// the list, so that OK does not change it behind the user's back.
void FillPortList(QComboBox* box, const std::vector<PortChoice>& ports, bool disabledFirst,
                  bool network, const std::string& current) {
    // The box's signals are blocked while it is cleared and refilled, so listeners see no passing
    // selections and no empty box.
    const QSignalBlocker quiet(box);
    box->clear();
    if (disabledFirst)
        box->addItem(QStringLiteral("Disabled"), QStringLiteral("Disabled"));
    // When the current name yields no positive number (as with the fixed entries), no "(not
    // found)" row is added, and findData below must match one of the fixed items or fall back to
    // index 0.
    const int wanted = PortNumberOfName(current);
    bool seen = false;
    for (const PortChoice& c : ports) {
        // A missing port is placed before the first listed port with a higher number. For example,
        // with ports 1, 3 and 5 and current "Com4", the row "Com4 (not found)" goes between Com3
        // and Com5.
        if (wanted > 0 && !seen && c.Number > wanted) {
            box->addItem(Q(current + " (not found)"), Q(current));
            seen = true;
        }
        seen |= c.Number == wanted;
        box->addItem(Q(c.Label), Q(ComPortName(c.Number)));
    }
    // If every listed port has a lower number, the missing port is appended after them, still
    // before the TCP/IP entry.
    if (wanted > 0 && !seen)
        box->addItem(Q(current + " (not found)"), Q(current));
    if (network)
        box->addItem(QStringLiteral("TCP/IP"), QStringLiteral("TCP/IP"));
    // Selection is by item data, so the stored name matches even when the label shows a device
    // description. Index 0 is the first device in the instrument list and "Disabled" in the
    // auxiliary and reference lists.
    const int at = box->findData(Q(current));
    box->setCurrentIndex(at >= 0 ? at : 0);
}

// A speed that the list does not offer selects the last item, so a combo box is never left with no
// selection.
void SelectSpeed(QComboBox* box, int speed) {
    const int at = box->findData(speed);
    box->setCurrentIndex(at >= 0 ? at : box->count() - 1);
}

// The stored init commands are separated by CR LF; the memo has lines.
QString MemoText(const std::string& stored) {
    // CR LF is replaced first, so "a\r\nb" becomes one line break rather than two. Lone CRs left
    // over after that are then made line breaks too.
    QString t = Q(stored);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// Every line break becomes CR LF. Form calls this only for memo text that differs from what
// SetForm showed.
std::string StoredText(const QString& memo) {
    QString t = memo;
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return S(t);
}

}  // namespace

// Works on a copy: the stored bindings are swapped for the form's current ones, so edited bindings
// show in the lists while ports_ stays unchanged.
std::vector<PortChoice> CommSettingsDialog::Ports() const {
    PortMap shown = ports_;
    ReplaceBindings(shown, storedBindings_, form_.Bindings);
    return PortChoices(shown);
}

// Only the instrument list offers TCP/IP and has no "Disabled" entry; the auxiliary and reference
// lists start with "Disabled".
void CommSettingsDialog::FillPortLists(const CommParamForm& form) {
    const std::vector<PortChoice> ports = Ports();
    FillPortList(instPort_, ports, false, true, form.InstPort);
    FillPortList(auxPort_, ports, true, false, form.AuxPort);
    FillPortList(refPort_, ports, true, false, form.RefPort);
}

void CommSettingsDialog::SetForm(const CommParamForm& form) {
    // Must be stored before FillPortLists, because Ports reads form_.Bindings.
    form_ = form;
    FillPortLists(form);
    SelectSpeed(instBaud_, form.InstBaud);
    parity_->setChecked(form.InstParity);
    xonXoff_->setChecked(form.XonXoff);
    radio_->setChecked(form.RadioOn);
    radioAddr_->setText(Q(form.RadioAddr));

    SelectSpeed(auxBaud_, form.AuxBaud);
    auxParity_->setCurrentIndex(AuxParityIndex(form.AuxParity));
    const int len = auxWordLen_->findData(form.AuxWordLen);
    auxWordLen_->setCurrentIndex(len >= 0 ? len : auxWordLen_->count() - 1);
    {
        const QSignalBlocker quiet(sendUdp_);  // no host dialog for a loaded state
        sendUdp_->setChecked(form.SendUdp);
    }
    const int format = form.SonarLineFormat;
    // A format index outside the list falls back to the first format.
    sonarFormat_->setCurrentIndex(format >= 0 && format < sonarFormat_->count() ? format : 0);
    sourceId_->setText(Q(form.SourceId));
    destId_->setText(Q(form.DestId));
    const int sentence = gpsSentence_->findText(Q(form.GpsSentence));
    gpsSentence_->setCurrentIndex(sentence >= 0 ? sentence : 0);
    gpsUdp_->setChecked(form.GpsUdpOn);
    gpsUdpPort_->setText(Q(form.GpsUdpPort));

    fileNameStationNo_->setChecked(form.FileNameStationNo);
    fileNameStationName_->setChecked(form.FileNameStationName);
    fnChannelNo_->setChecked(form.FnChannelNo);
    fnInstType_->setChecked(form.FnInstType);
    fnInstNo_->setChecked(form.FnInstNo);
    fnDateTime_->setChecked(form.FnDateTime);
    lx560Path_->setText(Q(form.Lx560Path));

    // shownInit_ keeps the text exactly as shown, so Form can tell whether the user edited each
    // type's commands.
    shownInit_[0] = memo_[0] = MemoText(form.InitString1);
    shownInit_[1] = memo_[1] = MemoText(form.InitString2);
    fixBaudOf_[0] = form.FixBaud1;
    fixBaudOf_[1] = form.FixBaud2;
    // Any modem type other than 1 counts as standard. memoType_ is set before the radio button
    // changes, so a ModemTypeChanged call that follows finds the same type and returns without
    // saving the memo over the stored text.
    memoType_ = form.ModemType == 1 ? 1 : 0;
    {
        const QSignalBlocker quiet(standardModem_);
        (memoType_ == 1 ? iridiumModem_ : standardModem_)->setChecked(true);
    }
    initString_->setPlainText(memo_[memoType_]);
    fixBaud_->setChecked(fixBaudOf_[memoType_]);
    hsBufMax_->setText(Q(form.IriHsBufMax));
    hsDelay_->setText(Q(form.IriHsDelay));

    smtp_->setText(Q(form.Smtp));
    sender_->setText(Q(form.Sender));
    recipients_->setText(Q(form.Recipients));
    subject_->setText(Q(form.Subject));

    displayCalc_->setChecked(form.DisplayCalc);
    apFromInst_->setChecked(form.APfromInst);
    {
        // Blocked so that AirPressureUnitChanged does not convert the old field text;
        // pressureInMbar_ and the text are set right after.
        const QSignalBlocker quiet(airPressureUnit_);
        airPressureUnit_->setCurrentIndex(form.PressureInMbar ? 1 : 0);
    }
    pressureInMbar_ = form.PressureInMbar;
    airPressure_->setText(Q(form.AirPressure));
    calcSal_->setText(Q(form.CalcSal));
    chartDatum_->setText(Q(form.ChartDatum));
    // Runs last, once every box the enabling depends on holds its loaded state.
    UpdateEnabling();
}

void CommSettingsDialog::AirPressureUnitChanged() {
    const bool mbar = airPressureUnit_->currentIndex() == 1;
    if (mbar == pressureInMbar_)
        return;
    // The stored value as it was shown is shown exactly in the other unit;
    // a typed one is converted.
    const std::string text = S(airPressure_->text());
    std::optional<double> mmHg;
    // Matching the stored value's own text avoids rounding drift when the unit is switched back
    // and forth.
    if (text == AirPressureFieldText(form_.AirPressureMmHg, pressureInMbar_))
        mmHg = form_.AirPressureMmHg;
    else if (const std::optional<double> typed = NumberOfText(airPressure_->text()))
        mmHg = pressureInMbar_ ? *typed * kMmHgPerMbar : *typed;
    // The unit is updated even when the text is no number; that text is then left as it is.
    pressureInMbar_ = mbar;
    if (mmHg)
        airPressure_->setText(Q(AirPressureFieldText(*mmHg, mbar)));
}

void CommSettingsDialog::ModemTypeChanged() {
    const int type = iridiumModem_->isChecked() ? 1 : 0;
    if (type == memoType_)
        return;
    // The outgoing type's memo and fix-baud box are saved before the other type's are loaded, so
    // switching back and forth loses no edits.
    memo_[memoType_] = initString_->toPlainText();
    fixBaudOf_[memoType_] = fixBaud_->isChecked();
    memoType_ = type;
    initString_->setPlainText(memo_[type]);
    fixBaud_->setChecked(fixBaudOf_[type]);
}

CommParamForm CommSettingsDialog::Form() const {
    // Starting from form_ carries over the fields that have no widget of their own, such as the
    // bindings and the stored air pressure in mm Hg.
    CommParamForm f = form_;
    f.InstPort = S(instPort_->currentData().toString());
    f.InstBaud = instBaud_->currentData().toInt();
    f.InstParity = parity_->isChecked();
    f.XonXoff = xonXoff_->isChecked();
    f.RadioOn = radio_->isChecked();
    f.RadioAddr = S(radioAddr_->text());
    f.RefPort = S(refPort_->currentData().toString());

    f.AuxPort = S(auxPort_->currentData().toString());
    f.AuxBaud = auxBaud_->currentData().toInt();
    // The parity box's index selects the letter; SetForm maps the letter back to an index with
    // AuxParityIndex.
    f.AuxParity = kAuxParityLetters[static_cast<std::size_t>(auxParity_->currentIndex())];
    f.AuxWordLen = auxWordLen_->currentData().toInt();
    f.SendUdp = sendUdp_->isChecked();
    f.SonarLineFormat = sonarFormat_->currentIndex();
    f.SourceId = S(sourceId_->text());
    f.DestId = S(destId_->text());
    f.GpsSentence = S(gpsSentence_->currentText());
    f.GpsUdpOn = gpsUdp_->isChecked();
    f.GpsUdpPort = S(gpsUdpPort_->text());

    f.FileNameStationNo = fileNameStationNo_->isChecked();
    f.FileNameStationName = fileNameStationName_->isChecked();
    f.FnChannelNo = fnChannelNo_->isChecked();
    f.FnInstType = fnInstType_->isChecked();
    f.FnInstNo = fnInstNo_->isChecked();
    f.FnDateTime = fnDateTime_->isChecked();
    f.Lx560Path = S(lx560Path_->text());

    // Local copies keep the method const. The live widgets override only the slot of the type
    // shown now.
    QString memo[2] = {memo_[0], memo_[1]};
    bool fixBaud[2] = {fixBaudOf_[0], fixBaudOf_[1]};
    memo[memoType_] = initString_->toPlainText();
    fixBaud[memoType_] = fixBaud_->isChecked();
    f.ModemType = memoType_;
    // Unchanged text keeps the stored line ends as they were.
    if (memo[0] != shownInit_[0])
        f.InitString1 = StoredText(memo[0]);
    if (memo[1] != shownInit_[1])
        f.InitString2 = StoredText(memo[1]);
    f.FixBaud1 = fixBaud[0];
    f.FixBaud2 = fixBaud[1];
    f.IriHsBufMax = S(hsBufMax_->text());
    f.IriHsDelay = S(hsDelay_->text());

    f.Smtp = S(smtp_->text());
    f.Sender = S(sender_->text());
    f.Recipients = S(recipients_->text());
    f.Subject = S(subject_->text());

    f.DisplayCalc = displayCalc_->isChecked();
    f.APfromInst = apFromInst_->isChecked();
    f.AirPressure = S(airPressure_->text());
    f.PressureInMbar = airPressureUnit_->currentIndex() == 1;
    f.CalcSal = S(calcSal_->text());
    f.ChartDatum = S(chartDatum_->text());
    return f;
}

// Fields other than the three options come unchanged from the choice given to the constructor.
FastPcChoice CommSettingsDialog::FastPc() const {
    FastPcChoice c = fastPc_;
    c.Adapt = adapt_->isChecked();
    c.ForMachine = forMachine_->isChecked();
    c.Locked = lock_->isChecked();
    return c;
}

void ApplyDetectedPorts(CommParamForm& form, const std::vector<ProbeAssignment>& rows) {
    // Only the first usable row of each role is applied; later rows with the same role are
    // skipped.
    bool instDone = false, auxDone = false;
    for (const ProbeAssignment& r : rows) {
        if (r.Port <= 0 || r.Role == ProbeRole::None)
            continue;
        // A speed counts only together with parity 'e' or 'n'. Any other letter moves just the
        // port.
        const bool answered = r.Speed > 0 && (r.Parity == 'e' || r.Parity == 'n');
        if (r.Role == ProbeRole::Instr && !instDone) {
            instDone = true;
            form.InstPort = ComPortName(r.Port);
            if (answered) {
                form.InstBaud = r.Speed;
                form.InstParity = r.Parity == 'e';
            }
        } else if (r.Role == ProbeRole::Aux && !auxDone) {
            auxDone = true;
            form.AuxPort = ComPortName(r.Port);
            if (answered) {
                form.AuxBaud = r.Speed;
                form.AuxParity = r.Parity;
                // For example, an Aux row for port 3 at 9600 with parity 'e' gives ComPortName(3),
                // speed 9600, parity 'e' and word length 7. Parity 'n' would give word length 8.
                form.AuxWordLen = r.Parity == 'n' ? 8 : 7;
            }
        }
    }
}

}  // namespace vx
