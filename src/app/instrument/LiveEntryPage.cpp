/*
 * Builds the live-log entry form and moves text between its fields and the download's LiveEntry
 * and header views. Reset prepares a fresh page, ShowHeader and ShowAnalysed overwrite fields with
 * what the download read, and Entry collects the fields back. SetBusy disables Start and OK while
 * the instrument is woken, then restores the focus and the default button.
 */
#include "app/instrument/LiveEntryPage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/instrument/PositionFields.h"
#include "data/ChannelCatalogue.h"
#include "data/DateTime.h"

namespace vx {

namespace {

// The object names let the fields be found by name with findChild.
QLineEdit* Edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Converted to Latin-1, so characters outside it do not survive into the entry.
std::string Text(const QLineEdit* e) {
    return e->text().toLatin1().toStdString();
}

// Built from pointer and size, so the view needs no terminating null.
QString Q(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

LiveEntryPage::LiveEntryPage(QWidget* parent) : QWidget(parent) {
    edtType_ = Edit("edtType", this);
    edtType_->setPlaceholderText(QStringLiteral("e.g. STD, SCTD"));
    edtInstNo_ = Edit("edtInstNo", this);
    edtInterval_ = Edit("edtInterval", this);
    edtInterval_->setPlaceholderText(QStringLiteral("### min/sec"));
    edtDate_ = Edit("edtDate", this);
    edtDate_->setPlaceholderText(QStringLiteral("yy-mm-dd"));
    edtTime_ = Edit("edtTime", this);
    edtTime_->setPlaceholderText(QStringLiteral("hh-nn-ss"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Instrument type:"), edtType_);
    form->addRow(QStringLiteral("Instrument number:"), edtInstNo_);
    form->addRow(QStringLiteral("Interval:"), edtInterval_);
    form->addRow(QStringLiteral("Start date:"), edtDate_);
    form->addRow(QStringLiteral("Start time:"), edtTime_);

    gbPosition_ = new QGroupBox(QStringLiteral("Position"), this);
    lat_ = new PositionFields(true, QStringLiteral("edtLat"), gbPosition_);
    lon_ = new PositionFields(false, QStringLiteral("edtLon"), gbPosition_);
    auto* pos = new QFormLayout(gbPosition_);
    pos->addRow(QStringLiteral("Latitude:"), lat_);
    pos->addRow(QStringLiteral("Longitude:"), lon_);

    btnStart_ = new QPushButton(QStringLiteral("&Start"), this);
    btnStart_->setObjectName(QStringLiteral("btnStart"));
    btnOk_ = new QPushButton(QStringLiteral("OK"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    // OK is the default button, so Return in a field means OK.
    btnOk_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnEntryCancel"));
    connect(btnStart_, &QPushButton::clicked, this, &LiveEntryPage::startClicked);
    connect(btnCancel_, &QPushButton::clicked, this, &LiveEntryPage::cancelClicked);
    connect(btnOk_, &QPushButton::clicked, this, &LiveEntryPage::okClicked);
    auto* note = new QLabel(QString::fromLatin1(kRecordingNote), this);
    note->setObjectName(QStringLiteral("lblRecordingNote"));
    note->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnStart_);
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(gbPosition_);
    layout->addStretch();
    layout->addWidget(note);
    layout->addLayout(buttons);
}

void LiveEntryPage::Reset(TDateTime now, bool gps, std::optional<LatLon> position) {
    edtType_->clear();
    edtInstNo_->clear();
    edtInterval_->clear();
    // setText clears the modified flag, so a Reset date and time count as untyped and the series
    // keeps its first-measurement stamp.
    edtDate_->setText(Q(FormatDateTime(now, "yy-mm-dd")));
    edtTime_->setText(Q(FormatDateTime(now, "hh-nn-ss")));
    gbPosition_->setVisible(gps);
    lat_->SetValue(position ? position->Lat : -999.0);
    lon_->SetValue(position ? position->Lon : -999.0);
    // Re-enables the buttons if the page was left busy, which also restores the focus.
    SetBusy(false);
}

Download::LiveEntry LiveEntryPage::Entry() const {
    Download::LiveEntry e;
    e.Type = Text(edtType_);
    e.InstrumentNo = Text(edtInstNo_);
    e.Interval = Text(edtInterval_);
    e.Date = Text(edtDate_);
    e.Time = Text(edtTime_);
    e.LatDeg = lat_->Degrees();
    e.LatMin = lat_->Minutes();
    e.LatHem = lat_->Hemisphere();
    e.LonDeg = lon_->Degrees();
    e.LonMin = lon_->Minutes();
    e.LonHem = lon_->Hemisphere();
    // Set by typing only: the proposal (now, or the instrument's own date
    // line) is replaced by the time of the first measurement.
    e.StampFirstRecord = !edtDate_->isModified() && !edtTime_->isModified();
    return e;
}

void LiveEntryPage::ShowHeader(const LiveHeaderView& header) {
    edtDate_->setText(Q(header.Date));
    edtTime_->setText(Q(header.Time));
    edtInterval_->setText(Q(header.Interval));
    // The instrument number is numeric and shown in decimal.
    edtInstNo_->setText(QString::number(header.InstrumentNo));
    // An empty type name leaves whatever is already in the type field.
    if (!header.TypeName.empty())
        edtType_->setText(Q(header.TypeName));
}

void LiveEntryPage::ShowAnalysed(int32_t flags, std::string_view interval) {
    // The channels already typed are kept: found flags are ORed onto them, and the field is
    // rewritten only when some flag was found.
    const int32_t typed = ParseChannelCode(Text(edtType_), "D");
    if (flags != 0)
        edtType_->setText(Q(ConfigText(typed | flags, 0, false)));
    // Whitespace counts as empty, so a typed interval is never overwritten.
    if (!interval.empty() && edtInterval_->text().trimmed().isEmpty())
        edtInterval_->setText(Q(interval));
}

void LiveEntryPage::SetBusy(bool busy) {
    // Busy is read back from OK's state, since Start and OK are always enabled together.
    const bool wasBusy = !btnOk_->isEnabled();
    // The focus is saved only on entering busy, so a repeated SetBusy(true) cannot overwrite it
    // with the button that took over the focus.
    if (busy && !wasBusy)
        focusBefore_ = focusWidget();
    btnStart_->setEnabled(!busy);
    btnOk_->setEnabled(!busy);
    // Nothing to restore when becoming busy or when the page was not busy.
    if (busy || !wasBusy)
        return;
    // Disabling the buttons moved the focus on to Cancel, where Return would
    // end the log: the focus goes back to the field it was in (or to OK),
    // and Return means OK again.
    btnOk_->setDefault(true);
    // Only a line edit gets the focus back; a button, or a widget deleted meanwhile (the QPointer
    // turns null), sends the focus to OK.
    QWidget* back = qobject_cast<QLineEdit*>(focusBefore_.data());
    (back ? back : btnOk_)->setFocus();
}

}  // namespace vx
