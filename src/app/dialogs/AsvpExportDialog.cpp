/*
 * Builds the ASVP header form from an AsvpForm, hands the typed text back through Form(), and
 * checks it on OK before closing. Dates move between the form's TDateTime values and Qt's date and
 * time editors through QtTime and Stamp. The four validity editors are enabled only while the
 * checkbox is checked. accept() first checks for a missing position and then runs CheckAsvpForm.
 * Only when that yields a header is the header kept in header_ and the dialog closed.
 */
#include "app/dialogs/AsvpExportDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

#include "data/Interfaces.h"
#include "text/FixedText.h"

namespace vx {

namespace {

// Splits a TDateTime into its civil fields. Only year to second are carried into the QDateTime.
QDateTime QtTime(TDateTime t) {
    const CivilDateTime c = DecodeDateTime(t);
    return QDateTime(QDate(c.Year, c.Month, c.Day), QTime(c.Hour, c.Minute, c.Second));
}

// The inverse for the editors, to whole seconds with the last field 0. A date and time that
// EncodeDateTime rejects becomes 0.0 silently.
TDateTime Stamp(const QDate& d, const QTime& t) {
    return EncodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), 0})
        .value_or(0.0);
}

// A line edit owned by `owner`, preset to `text` and capped at `width` pixels. Its object name is
// how the field is known by name.
QLineEdit* Edit(QWidget* owner, const char* name, const std::string& text, int width) {
    auto* e = new QLineEdit(QString::fromStdString(text), owner);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(width);
    return e;
}

}  // namespace

AsvpExportDialog::AsvpExportDialog(const AsvpForm& form, Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("TdlgASVP"));
    setWindowTitle(QString::fromLatin1(kAsvpCaption));
    lat_ = Edit(this, "edLat", form.Lat, 120);
    latNS_ = Edit(this, "edLatNS", form.LatLetter, 30);
    lon_ = Edit(this, "edLon", form.Lon, 120);
    lonEW_ = Edit(this, "edLonEW", form.LonLetter, 30);
    radius_ = Edit(this, "edRadius", form.Radius, 120);
    valid_ = new QCheckBox(tr("Enable valid from/to"), this);
    valid_->setObjectName(QStringLiteral("cbValid"));
    valid_->setChecked(form.ValidEnabled);
    // Both pairs of editors are preset from the form even while validity is off, so checking the
    // box later shows the stored times.
    const QDateTime from = QtTime(form.ValidFrom), to = QtTime(form.ValidTo);
    fromDate_ = new QDateEdit(from.date(), this);
    fromDate_->setObjectName(QStringLiteral("dtpFromDate"));
    fromTime_ = new QTimeEdit(from.time(), this);
    fromTime_->setObjectName(QStringLiteral("dtpFromTime"));
    toDate_ = new QDateEdit(to.date(), this);
    toDate_->setObjectName(QStringLiteral("dtpToDate"));
    toTime_ = new QTimeEdit(to.time(), this);
    toTime_->setObjectName(QStringLiteral("dtpToTime"));
    for (QDateEdit* d : {fromDate_, toDate_}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {fromTime_, toTime_})
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Latitude"), this), 0, 0);
    grid->addWidget(lat_, 0, 1);
    grid->addWidget(latNS_, 0, 2);
    grid->addWidget(new QLabel(tr("Longitude"), this), 1, 0);
    grid->addWidget(lon_, 1, 1);
    grid->addWidget(lonEW_, 1, 2);
    grid->addWidget(new QLabel(tr("Radius (m)"), this), 2, 0);
    grid->addWidget(radius_, 2, 1);
    grid->addWidget(valid_, 3, 0, 1, 3);
    grid->addWidget(new QLabel(tr("Valid from"), this), 4, 0);
    grid->addWidget(fromDate_, 4, 1);
    grid->addWidget(fromTime_, 4, 2);
    grid->addWidget(new QLabel(tr("Valid to"), this), 5, 0);
    grid->addWidget(toDate_, 5, 1);
    grid->addWidget(toTime_, 5, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Follow also runs once here, so the enabling matches the initial check state before any
    // toggle happens.
    connect(valid_, &QCheckBox::toggled, this, [this] { Follow(); });
    Follow();
}

void AsvpExportDialog::Follow() {
    for (QWidget* w : std::initializer_list<QWidget*>{fromDate_, fromTime_, toDate_, toTime_})
        w->setEnabled(valid_->isChecked());
}

// Reads every widget anew on each call. The validity times are encoded even when the box is
// unchecked.
AsvpForm AsvpExportDialog::Form() const {
    AsvpForm f;
    f.Lat = lat_->text().toStdString();
    f.LatLetter = latNS_->text().toStdString();
    f.Lon = lon_->text().toStdString();
    f.LonLetter = lonEW_->text().toStdString();
    f.Radius = radius_->text().toStdString();
    f.ValidEnabled = valid_->isChecked();
    f.ValidFrom = Stamp(fromDate_->date(), fromTime_->time());
    f.ValidTo = Stamp(toDate_->date(), toTime_->time());
    return f;
}

void AsvpExportDialog::accept() {
    // Both fields empty would write 0 and 0 without anyone saying so.
    if (AsvpFormLacksPosition(Form())) {
        prompter_.Error(kAsvpNoPosition);
        lat_->setFocus();
        return;
    }
    // The form is read again here. CheckAsvpForm reports a failure as an empty header, along with
    // a message and the field it blames.
    const AsvpCheck c = CheckAsvpForm(Form());
    if (!c.Header) {
        prompter_.Error(c.Message);
        switch (c.Field) {
            case AsvpField::Lat:
                lat_->setFocus();
                break;
            case AsvpField::Lon:
                lon_->setFocus();
                break;
            case AsvpField::Radius:
                radius_->setFocus();
                break;
            // Any other field puts the focus on the Valid to date.
            default:
                toDate_->setFocus();
        }
        return;
    }
    // Stored before the fields are rewritten, so Header() holds exactly what passed the check.
    header_ = c.Header;
    // The fields as the header takes them.
    lat_->setText(QString::fromStdString(FixedText(std::fabs(c.Header->Lat), 6)));
    radius_->setText(QString::number(c.Header->Radius));
    QDialog::accept();
}

}  // namespace vx
