/*
 * A dialog that runs two operations of a RinkoSession on optional channel 1 or 2: recalibration
 * from a free-air reading with an outdoor or indoor choice, and a factory reset. Both go through
 * Run, which lets only one run at a time, disables both buttons while it runs and clears the
 * dialogue's abort flag afterwards. The session reports through the status bar and calls
 * ShowInstrument, when set, before using the port, and closing while busy aborts the dialogue so
 * the running operation can return.
 */
#include "app/instrument/RinkoCalibrationDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vx {

RinkoCalibrationDialog::RinkoCalibrationDialog(InstrumentLinks links, QWidget* parent)
    : QDialog(parent), links_(links), session_(links.Dialogue, links.InstComm, links.Wait) {
    setWindowTitle(QStringLiteral("Rinko oxygen sensor calibration"));

    auto* channel = new QGroupBox(QStringLiteral("Rinko sensor on channel"), this);
    channel->setObjectName(QStringLiteral("rgChannel"));
    rbOpt1_ = new QRadioButton(QStringLiteral("Opt1"), channel);
    rbOpt1_->setObjectName(QStringLiteral("rbOpt1"));
    rbOpt2_ = new QRadioButton(QStringLiteral("Opt2"), channel);
    rbOpt2_->setObjectName(QStringLiteral("rbOpt2"));
    // Channel 1 and outdoors are checked at start, so Channel and the place choice always have a
    // value.
    rbOpt1_->setChecked(true);
    auto* channelRow = new QHBoxLayout(channel);
    channelRow->addWidget(rbOpt1_);
    channelRow->addWidget(rbOpt2_);

    edtRinkoOx_ = new QLineEdit(this);
    edtRinkoOx_->setObjectName(QStringLiteral("edtRinkoOx"));
    auto* place = new QGroupBox(this);
    rbOut_ = new QRadioButton(QStringLiteral("Outdoors"), place);
    rbOut_->setObjectName(QStringLiteral("rbOut"));
    rbIn_ = new QRadioButton(QStringLiteral("Indoor"), place);
    rbIn_->setObjectName(QStringLiteral("rbIn"));
    rbOut_->setChecked(true);
    auto* placeRow = new QHBoxLayout(place);
    placeRow->addWidget(rbOut_);
    placeRow->addWidget(rbIn_);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Measured value in free air (%)"), edtRinkoOx_);
    form->addRow(place);

    btnRecalibrate_ = new QPushButton(QStringLiteral("Recalibrate"), this);
    btnRecalibrate_->setObjectName(QStringLiteral("WriteBtn4"));
    btnFactory_ = new QPushButton(QStringLiteral("Factory reset"), this);
    btnFactory_->setObjectName(QStringLiteral("btnFactoryReset"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(btnRecalibrate_, QDialogButtonBox::ActionRole);
    buttons->addButton(btnFactory_, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnRecalibrate_, &QPushButton::clicked, this, [this] { Recalibrate(); });
    connect(btnFactory_, &QPushButton::clicked, this, [this] { FactoryReset(); });

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    status_->setSizeGripEnabled(false);
    session_.Status = [this](const std::string& text) {
        status_->showMessage(QString::fromStdString(text));
    };
    session_.ShowInstrument = [this] {
        if (ShowInstrument)
            ShowInstrument();
    };

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(channel);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->addWidget(status_);
}

int RinkoCalibrationDialog::Channel() const {
    return rbOpt2_->isChecked() ? 2 : 1;
}

// Clears an abort left by the previous close, so the first operation after opening is not cut
// short.
void RinkoCalibrationDialog::showEvent(QShowEvent* e) {
    links_.Dialogue.ClearAbort();
    QDialog::showEvent(e);
}

void RinkoCalibrationDialog::done(int result) {
    // Ends a read or write in progress; it comes back through Run.
    if (busy_)
        links_.Dialogue.Abort();
    QDialog::done(result);
}

// The operation runs to its end before Run returns; a request made while one runs is ignored.
void RinkoCalibrationDialog::Run(const std::function<void()>& operation) {
    if (busy_)
        return;
    busy_ = true;
    btnRecalibrate_->setEnabled(false);
    btnFactory_->setEnabled(false);
    operation();
    links_.Dialogue.ClearAbort();  // the instrument page's next command is not aborted
    btnRecalibrate_->setEnabled(true);
    btnFactory_->setEnabled(true);
    busy_ = false;
}

void RinkoCalibrationDialog::Recalibrate() {
    Run([this] {
        // The typed percentage goes to the session as text; checking Indoor sets the last
        // argument.
        session_.Recalibrate(Channel(), edtRinkoOx_->text().toStdString(), rbIn_->isChecked());
    });
}

void RinkoCalibrationDialog::FactoryReset() {
    Run([this] { session_.FactoryReset(Channel()); });
}

}  // namespace vx
