/*
 * Builds the six-page communication settings dialog and moves values between its widgets and a
 * CommParamForm through SetForm and Form. Which serial-page controls are enabled depends on the
 * selected ports, the radio, the UDP boxes, the output format and the scope radios. UpdateEnabling
 * recomputes all of it on each relevant change. Host addresses are edited in HostInfoDialog and
 * written straight into form_. Port bindings and detected ports instead round-trip: Form() is
 * read, the copy is changed, and SetForm shows it again. The Detect button exists from the start
 * but stays hidden until SetProbeRunner installs a runner.
 */
#include "app/dialogs/CommSettingsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/dialogs/HostInfoDialog.h"
#include "app/dialogs/PortBindingsDialog.h"
#include "link/InstrumentPort.h"

namespace vx {

namespace {

// Sets a Latin-1 object name and returns the widget as its own type, so creating and naming fit in
// one expression.
template <typename W>
W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Each entry shows one speed of kCommSpeeds and carries it as integer data.
QComboBox* SpeedList(QWidget* parent, const char* name) {
    auto* box = Named(new QComboBox(parent), name);
    for (const int s : kCommSpeeds)
        box->addItem(QString::number(s), s);
    return box;
}

// A width of 0 or less leaves the edit's maximum width untouched.
QLineEdit* Edit(QWidget* parent, const char* name, int width = 0) {
    auto* e = Named(new QLineEdit(parent), name);
    if (width > 0)
        e->setMaximumWidth(width);
    return e;
}

}  // namespace

CommSettingsDialog::CommSettingsDialog(const CommParamForm& form, const FastPcChoice& fastPc,
                                       const PortMap& ports, const PortBindings& storedBindings,
                                       QWidget* parent)
    : QDialog(parent), fastPc_(fastPc), ports_(ports), storedBindings_(storedBindings) {
    setObjectName(QStringLiteral("CommParamDlg"));
    setWindowTitle(QString::fromLatin1(kCommParamCaption.data(),
                                       static_cast<qsizetype>(kCommParamCaption.size())));
    pages_ = Named(new QTabWidget(this), "PageControl1");
    pages_->addTab(SerialPage(), QStringLiteral("Serial port"));
    pages_->addTab(Lx560Page(), QStringLiteral("LX560 files"));
    pages_->addTab(ModemPage(), QStringLiteral("Modem"));
    pages_->addTab(MailPage(), QStringLiteral("e-mail"));
    pages_->addTab(OptionsPage(), QStringLiteral("Options"));
    pages_->addTab(CalcPage(), QStringLiteral("Calc values"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    detect_ = Named(buttons->addButton(QStringLiteral("&Detect"), QDialogButtonBox::ActionRole),
                    "btnDetect");
    // Hidden until SetProbeRunner installs a runner; Detect itself also returns at once without
    // one.
    detect_->hide();
    connect(detect_, &QPushButton::clicked, this, &CommSettingsDialog::Detect);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addWidget(pages_);
    all->addWidget(buttons);

    // Called once every page is built, so every widget it might fill already exists.
    SetForm(form);
}

QWidget* CommSettingsDialog::SerialPage() {
    auto* page = new QWidget(this);

    auto* inst = new QGroupBox(QStringLiteral("Instrument"), page);
    instPort_ = Named(new QComboBox(inst), "cbInstPort");
    instPort_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    instBaud_ = SpeedList(inst, "cbInstBaud");
    parity_ = Named(new QCheckBox(QStringLiteral("&Parity (even, 7 data bits)"), inst), "cbParity");
    xonXoff_ = Named(new QCheckBox(QStringLiteral("DC1/DC3"), inst), "cbXonXoff");
    instIp_ = Named(new QPushButton(QStringLiteral("IP-parameters"), inst), "btnInstIP");
    radio_ = Named(new QCheckBox(QStringLiteral("Radio"), inst), "cbRadio");
    radioAddr_ = Edit(inst, "edRadioAddr", 80);
    auto* instForm = new QGridLayout(inst);
    instForm->addWidget(new QLabel(QStringLiteral("Port"), inst), 0, 0);
    instForm->addWidget(instPort_, 0, 1, 1, 3);
    instForm->addWidget(new QLabel(QStringLiteral("Speed"), inst), 1, 0);
    instForm->addWidget(instBaud_, 1, 1);
    instForm->addWidget(parity_, 1, 2);
    instForm->addWidget(xonXoff_, 1, 3);
    instForm->addWidget(instIp_, 2, 1);
    instForm->addWidget(radio_, 2, 2);
    instForm->addWidget(radioAddr_, 2, 3);

    auto* aux = new QGroupBox(QStringLiteral("Aux (sonar output, GPS input)"), page);
    auxPort_ = Named(new QComboBox(aux), "cbAuxPort");
    auxPort_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auxBaud_ = SpeedList(aux, "cbAuxBaud");
    auxParity_ = Named(new QComboBox(aux), "cbAuxParity");
    for (const std::string_view p : kAuxParityNames)
        auxParity_->addItem(QString::fromLatin1(p.data(), static_cast<qsizetype>(p.size())));
    auxWordLen_ = Named(new QComboBox(aux), "cbAuxWordLen");
    // Each word length carries its number as data, from kMinAuxWordLen to kMaxAuxWordLen
    // inclusive.
    for (int n = kMinAuxWordLen; n <= kMaxAuxWordLen; ++n)
        auxWordLen_->addItem(QString::number(n), n);
    sendUdp_ = Named(new QCheckBox(QStringLiteral("UDP output"), aux), "cbSendUDP");
    auxIp_ = Named(new QPushButton(QStringLiteral("IP-parameters"), aux), "btnAuxIP");
    sonarFormat_ = Named(new QComboBox(aux), "cbSonarFormat");
    for (const std::string_view f : kSonarLineFormats)
        sonarFormat_->addItem(QString::fromLatin1(f.data(), static_cast<qsizetype>(f.size())));
    sourceId_ = Edit(aux, "edSourceID", 40);
    destId_ = Edit(aux, "edDestID", 40);
    auto* auxForm = new QGridLayout(aux);
    auxForm->addWidget(new QLabel(QStringLiteral("Port"), aux), 0, 0);
    auxForm->addWidget(auxPort_, 0, 1, 1, 5);
    auxForm->addWidget(new QLabel(QStringLiteral("Speed"), aux), 1, 0);
    auxForm->addWidget(auxBaud_, 1, 1);
    auxForm->addWidget(new QLabel(QStringLiteral("Parity"), aux), 1, 2);
    auxForm->addWidget(auxParity_, 1, 3);
    auxForm->addWidget(new QLabel(QStringLiteral("Data bits"), aux), 1, 4);
    auxForm->addWidget(auxWordLen_, 1, 5);
    auxForm->addWidget(sendUdp_, 2, 1);
    auxForm->addWidget(auxIp_, 2, 2, 1, 2);
    auxForm->addWidget(new QLabel(QStringLiteral("Output format"), aux), 3, 0);
    auxForm->addWidget(sonarFormat_, 3, 1, 1, 2);
    auxForm->addWidget(new QLabel(QStringLiteral("Source id"), aux), 4, 0);
    auxForm->addWidget(sourceId_, 4, 1);
    auxForm->addWidget(new QLabel(QStringLiteral("Destination id"), aux), 4, 2);
    auxForm->addWidget(destId_, 4, 3);

    auto* gps = new QGroupBox(QStringLiteral("GPS input"), page);
    gpsSentence_ = Named(new QComboBox(gps), "cbGPSstringHeader");
    for (const std::string_view h : kGpsSentenceHeaders)
        gpsSentence_->addItem(QString::fromLatin1(h.data(), static_cast<qsizetype>(h.size())));
    gpsUdp_ = Named(new QCheckBox(QStringLiteral("GPS on UDP, port"), gps), "cbGpsUdp");
    gpsUdpPort_ = Edit(gps, "edGpsUdpPort", 70);
    auto* gpsRow = new QHBoxLayout(gps);
    gpsRow->addWidget(new QLabel(QStringLiteral("Sentence"), gps));
    gpsRow->addWidget(gpsSentence_);
    gpsRow->addSpacing(20);
    gpsRow->addWidget(gpsUdp_);
    gpsRow->addWidget(gpsUdpPort_);
    gpsRow->addStretch();

    auto* ref = new QGroupBox(QStringLiteral("Reference instrument"), page);
    refPort_ = Named(new QComboBox(ref), "cbRefPort");
    refPort_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* refRow = new QHBoxLayout(ref);
    refRow->addWidget(new QLabel(QStringLiteral("Port"), ref));
    refRow->addWidget(refPort_);
    refRow->addStretch();

    bindings_ = Named(new QPushButton(QStringLiteral("Port &bindings..."), page), "btnBindings");
    connect(bindings_, &QPushButton::clicked, this, &CommSettingsDialog::EditBindings);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(inst);
    layout->addWidget(aux);
    layout->addWidget(gps);
    layout->addWidget(ref);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(bindings_);
    layout->addLayout(bottom);
    layout->addStretch();

    // One lambda serves every control whose change alters whether another control is enabled.
    const auto enabling = [this] { UpdateEnabling(); };
    connect(instPort_, &QComboBox::currentIndexChanged, this, enabling);
    connect(auxPort_, &QComboBox::currentIndexChanged, this, enabling);
    connect(sonarFormat_, &QComboBox::currentIndexChanged, this, enabling);
    connect(radio_, &QCheckBox::toggled, this, enabling);
    connect(gpsUdp_, &QCheckBox::toggled, this, enabling);
    // The UDP output box goes through UdpToggled instead, because switching it on may also ask for
    // the destination.
    connect(sendUdp_, &QCheckBox::toggled, this, &CommSettingsDialog::UdpToggled);
    connect(instIp_, &QPushButton::clicked, this, [this] { EditHost(false); });
    connect(auxIp_, &QPushButton::clicked, this, [this] { EditHost(true); });
    return page;
}

QWidget* CommSettingsDialog::Lx560Page() {
    auto* page = new QWidget(this);
    auto* names = new QGroupBox(QStringLiteral("File names made of"), page);
    fileNameStationNo_ = Named(new QCheckBox(QStringLiteral("Station number"), names), "cbFnStnNo");
    fileNameStationName_ =
        Named(new QCheckBox(QStringLiteral("Station name"), names), "cbFnStnName");
    fnChannelNo_ = Named(new QCheckBox(QStringLiteral("Channel number"), names), "cbFnChannelNo");
    fnInstType_ = Named(new QCheckBox(QStringLiteral("Instrument type"), names), "cbFnInstType");
    fnInstNo_ = Named(new QCheckBox(QStringLiteral("Instrument number"), names), "cbFnInstNo");
    fnDateTime_ = Named(new QCheckBox(QStringLiteral("Date and time"), names), "cbFnDateTime");
    auto* col = new QVBoxLayout(names);
    for (QCheckBox* b : {fileNameStationNo_, fileNameStationName_, fnChannelNo_, fnInstType_,
                         fnInstNo_, fnDateTime_})
        col->addWidget(b);
    lx560Path_ = Edit(page, "edLx560Path");
    auto* browse = Named(new QPushButton(QStringLiteral("&Browse..."), page), "btnLx560Path");
    connect(browse, &QPushButton::clicked, this, [this] {
        // An empty result means the folder dialog was cancelled, so the typed path is kept.
        const QString dir = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Folder of LX560 files"), lx560Path_->text());
        if (!dir.isEmpty())
            lx560Path_->setText(dir);
    });
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Folder"), page));
    pathRow->addWidget(lx560Path_, 1);
    pathRow->addWidget(browse);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(names);
    layout->addLayout(pathRow);
    layout->addStretch();
    return page;
}

QWidget* CommSettingsDialog::ModemPage() {
    auto* page = new QWidget(this);
    auto* type = new QGroupBox(QStringLiteral("Modem type"), page);
    standardModem_ = Named(new QRadioButton(QStringLiteral("Standard modem"), type), "rbStandard");
    iridiumModem_ = Named(new QRadioButton(QStringLiteral("Iridium modem"), type), "rbIridium");
    auto* typeRow = new QHBoxLayout(type);
    typeRow->addWidget(standardModem_);
    typeRow->addWidget(iridiumModem_);
    typeRow->addStretch();
    initString_ = Named(new QPlainTextEdit(page), "memoInitString");
    // Tab moves the focus on instead of being typed into the init commands.
    initString_->setTabChangesFocus(true);
    fixBaud_ =
        Named(new QCheckBox(QStringLiteral("Switch the line to 9600 baud, no parity while calling"),
                            page),
              "cbFixBaud");
    auto* flow = new QGroupBox(QStringLiteral("DC1/DC3 flow control"), page);
    hsBufMax_ = Edit(flow, "edIriHsBufMax", 80);
    hsDelay_ = Edit(flow, "edIriHsDelay", 80);
    auto* flowForm = new QFormLayout(flow);
    flowForm->addRow(QStringLiteral("Bytes before XOFF"), hsBufMax_);
    flowForm->addRow(QStringLiteral("Pause before XON (ms)"), hsDelay_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(type);
    layout->addWidget(new QLabel(QStringLiteral("Init commands, one per line"), page));
    layout->addWidget(initString_, 1);
    layout->addWidget(fixBaud_);
    layout->addWidget(flow);
    // Only the standard button's toggle is connected. The two radios share a parent, so they are
    // exclusive and this signal fires on a switch in either direction.
    connect(standardModem_, &QRadioButton::toggled, this, &CommSettingsDialog::ModemTypeChanged);
    return page;
}

QWidget* CommSettingsDialog::MailPage() {
    auto* page = new QWidget(this);
    smtp_ = Edit(page, "edSMTP");
    sender_ = Edit(page, "edSender");
    recipients_ = Edit(page, "edRecipients");
    subject_ = Edit(page, "edSubject");
    auto* form = new QFormLayout(page);
    form->addRow(new QLabel(QStringLiteral("Mail of LX560 telegrams (no server: no mail)"), page));
    form->addRow(QStringLiteral("Mail server"), smtp_);
    form->addRow(QStringLiteral("Sender"), sender_);
    form->addRow(QStringLiteral("Recipients"), recipients_);
    form->addRow(QStringLiteral("Subject"), subject_);
    return page;
}

QWidget* CommSettingsDialog::OptionsPage() {
    auto* page = new QWidget(this);
    auto* slow = new QGroupBox(QStringLiteral("Adapt instrument window to slow computer"), page);
    adapt_ = Named(new QCheckBox(QStringLiteral("Yes"), slow), "cbAdapt");
    forUser_ =
        Named(new QRadioButton(QStringLiteral("For current user only"), slow), "rbCurrentUser");
    forMachine_ =
        Named(new QRadioButton(QStringLiteral("Default for this computer"), slow), "rbMachine");
    lock_ = Named(new QCheckBox(QStringLiteral("Lock to computer default"), slow), "cbLock");
    auto* group = new QButtonGroup(slow);
    group->addButton(forUser_);
    group->addButton(forMachine_);
    auto* col = new QVBoxLayout(slow);
    col->addWidget(adapt_);
    col->addWidget(forUser_);
    col->addWidget(forMachine_);
    col->addWidget(lock_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(slow);
    layout->addStretch();

    adapt_->setChecked(fastPc_.Adapt);
    // Machine scope can be chosen only when writable. The next line preselects it only when it was
    // stored and is writable; otherwise the per-user radio is checked.
    forMachine_->setEnabled(fastPc_.MachineWritable);
    (fastPc_.ForMachine && fastPc_.MachineWritable ? forMachine_ : forUser_)->setChecked(true);
    lock_->setChecked(fastPc_.Locked);
    // Switching scope re-runs UpdateEnabling, which offers Lock only for the per-user choice.
    connect(forMachine_, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
    return page;
}

QWidget* CommSettingsDialog::CalcPage() {
    auto* page = new QWidget(this);
    displayCalc_ =
        Named(new QCheckBox(QStringLiteral("Display calculated values"), page), "cbDisplayCalc");
    apFromInst_ =
        Named(new QCheckBox(QStringLiteral("Air pressure from instrument"), page), "cbAPfromInst");
    airPressure_ = Edit(page, "edAirPressure", 100);
    airPressureUnit_ = Named(new QComboBox(page), "cbAirPressureUnit");
    // Index 0 is mm Hg and index 1 is mbar; AirPressureUnitChanged receives each switch.
    airPressureUnit_->addItems({QStringLiteral("mm Hg"), QStringLiteral("mbar")});
    connect(airPressureUnit_, &QComboBox::currentIndexChanged, this,
            &CommSettingsDialog::AirPressureUnitChanged);
    calcSal_ = Edit(page, "edCalcSal", 100);
    chartDatum_ = Edit(page, "edChartDatum", 100);
    auto* pressureRow = new QHBoxLayout;
    pressureRow->addWidget(airPressure_);
    pressureRow->addWidget(airPressureUnit_);
    pressureRow->addStretch();
    auto* form = new QFormLayout(page);
    form->addRow(displayCalc_);
    form->addRow(apFromInst_);
    form->addRow(QStringLiteral("Air pressure"), pressureRow);
    form->addRow(QStringLiteral("Salinity (ppt)"), calcSal_);
    form->addRow(QStringLiteral("Chart datum (dbar)"), chartDatum_);
    return page;
}

void CommSettingsDialog::UpdateEnabling() {
    // The port combo's item data decides, not its text. An entry whose data is "TCP/IP" is a
    // network instrument, which gets the IP button instead of speed, parity and flow control.
    const bool network = instPort_->currentData().toString() == QLatin1String("TCP/IP");
    instBaud_->setEnabled(!network);
    parity_->setEnabled(!network);
    xonXoff_->setEnabled(!network);
    instIp_->setEnabled(network);
    radioAddr_->setEnabled(radio_->isChecked());
    // Likewise, an aux port whose data is "Disabled" turns off its line settings. The aux IP
    // button follows the UDP box, not the port.
    const bool auxOn = auxPort_->currentData().toString() != QLatin1String("Disabled");
    auxBaud_->setEnabled(auxOn);
    auxParity_->setEnabled(auxOn);
    auxWordLen_->setEnabled(auxOn);
    auxIp_->setEnabled(sendUdp_->isChecked());
    // Source and destination ids apply only to the output format at index kDigiquartzFormat.
    const bool ids = sonarFormat_->currentIndex() == kDigiquartzFormat;
    sourceId_->setEnabled(ids);
    destId_->setEnabled(ids);
    gpsUdpPort_->setEnabled(gpsUdp_->isChecked());
    lock_->setEnabled(!forMachine_->isChecked());
}

void CommSettingsDialog::UdpToggled(bool on) {
    // Switching the output on asks for its destination at once.
    const bool ask = on && !auxIp_->isEnabled();
    // UpdateEnabling enables the IP button once the box is checked, so ask must be read before
    // this call. On a fresh switch-on the button is still disabled, ask is true and the host
    // dialog opens. Unchecking the box gives false.
    UpdateEnabling();
    if (ask)
        EditHost(true);
}

void CommSettingsDialog::EditHost(bool aux) {
    HostInfoDialog dlg(this);
    // The aux host gets the UDP default, and false for both the HTTP and password options. The
    // instrument host also carries its stored HTTP and password choices.
    if (aux)
        dlg.Load({form_.AuxHost, form_.AuxUdpPort}, kAuxDefaultUdpPort, form_.AuxHistory, false,
                 false);
    else
        dlg.Load({form_.InstHost, form_.InstTcpPort}, kInstDefaultTcpPort, form_.InstHistory,
                 form_.UseHttp, form_.SavePassword);
    // Cancel leaves form_ unchanged.
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (aux) {
        form_.AuxHost = dlg.Entry().Host;
        form_.AuxUdpPort = dlg.Entry().Port;
        form_.AuxHistory = dlg.History();
    } else {
        form_.InstHost = dlg.Entry().Host;
        form_.InstTcpPort = dlg.Entry().Port;
        form_.InstHistory = dlg.History();
        form_.UseHttp = dlg.UseHttp();
        form_.SavePassword = dlg.SavePassword();
    }
}

void CommSettingsDialog::EditBindings() {
    // Works on a copy, so ports_ and storedBindings_ stay as given. ReplaceBindings receives the
    // stored bindings and an empty set.
    PortMap machine = ports_;
    ReplaceBindings(machine, storedBindings_, {});
    // The current widget values are taken first, so that unsaved edits on the other pages survive
    // the SetForm below.
    CommParamForm now = Form();
    PortBindingsDialog dlg(machine, now.Bindings, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    now.Bindings = dlg.Bindings();
    SetForm(now);
}

void CommSettingsDialog::SetProbeRunner(ProbeRunner run) {
    // An empty runner hides the button again.
    probe_ = std::move(run);
    detect_->setVisible(static_cast<bool>(probe_));
}

void CommSettingsDialog::Detect() {
    if (!probe_)
        return;
    CommParamForm now = Form();
    std::vector<PortEntry> ports;
    // The probe receives the number and device of each choice Ports() lists.
    for (const PortChoice& c : Ports())
        ports.push_back({c.Number, c.Device});
    // The probe starts from the instrument's current port. When the instrument is on the network
    // (kNetworkPortName), it starts from 0 instead.
    const int first = now.InstPort == kNetworkPortName ? 0 : PortNumberOfName(now.InstPort);
    const auto rows = probe_(ports, first);
    // An empty result leaves every field as it was.
    if (!rows)
        return;
    // The detected ports go into the fresh Form() copy, so other unsaved edits are kept when
    // SetForm redisplays it.
    ApplyDetectedPorts(now, *rows);
    SetForm(now);
}

}  // namespace vx
