/*
 * Before an open-data export, collects the UTC offset, a fallback latitude and longitude, and the
 * QC-flag choice. The fields are prefilled from an OpenDataForm and explained with counts from
 * SeriesFacts. Form reads the widgets back as text. accept runs CheckOpenDataForm on that text. On
 * a refusal it shows the message through the Prompter and focuses the named field; otherwise it
 * stores the resulting choices and closes.
 */
#include "app/dialogs/OpenDataExportDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "data/Interfaces.h"

namespace vx {

namespace {

// Creates a line edit owned by owner, with the given starting text and object name. The hint shows
// only while the edit is empty, and the width is capped at 160 pixels.
QLineEdit* Edit(QWidget* owner, const char* name, const std::string& text, const QString& hint) {
    auto* e = new QLineEdit(QString::fromStdString(text), owner);
    e->setObjectName(QString::fromLatin1(name));
    e->setPlaceholderText(hint);
    e->setMaximumWidth(160);
    return e;
}

// Count phrase for the explanations, e.g. Of(3, 10) gives "3 of 10".
QString Of(int n, int all) {
    return QStringLiteral("%1 of %2").arg(n).arg(all);
}

}  // namespace

OpenDataExportDialog::OpenDataExportDialog(const OpenDataForm& form, const SeriesFacts& facts,
                                           Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("OpenDataExportDialog"));
    setWindowTitle(QString::fromLatin1(kOpenDataCaption));
    offset_ = Edit(this, "edUtcOffset", form.UtcOffset, tr("not known"));
    lat_ = Edit(this, "edLat", form.Lat, tr("none"));
    lon_ = Edit(this, "edLon", form.Lon, tr("none"));

    auto* clock = new QLabel(
        tr("Series whose instrument clock kept local time: %1. Their times are written as "
           "UTC when the clock's offset from UTC is given, else as the clock read them "
           "(the file says so).")
            .arg(Of(facts.LocalClock, facts.Series)),
        this);
    clock->setWordWrap(true);
    auto* place =
        new QLabel(tr("Series without a position: %1. A position given here is written for each of "
                      "them (the file says so); without one, the file names them.")
                       .arg(Of(facts.NoPosition, facts.Series)),
                   this);
    place->setWordWrap(true);

    auto* grid = new QGridLayout;
    // The explanatory labels span both columns, and each is followed by the edit it explains.
    grid->addWidget(clock, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Offset from UTC (hours, e.g. +2 or -03:30)"), this), 1, 0);
    grid->addWidget(offset_, 1, 1);
    grid->addWidget(place, 2, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Latitude (degrees, south negative)"), this), 3, 0);
    grid->addWidget(lat_, 3, 1);
    grid->addWidget(new QLabel(tr("Longitude (degrees, west negative)"), this), 4, 0);
    grid->addWidget(lon_, 4, 1);
    qcFlags_ = new QCheckBox(tr("&Quality flags beside every value"), this);
    qcFlags_->setObjectName(QStringLiteral("cbQcFlags"));
    qcFlags_->setChecked(form.QcFlags);
    grid->addWidget(qcFlags_, 5, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

// The texts are passed on as typed, without parsing; reading them is left to CheckOpenDataForm.
// Form can be called at any time, not only after OK.
OpenDataForm OpenDataExportDialog::Form() const {
    OpenDataForm f;
    f.UtcOffset = offset_->text().toStdString();
    f.Lat = lat_->text().toStdString();
    f.Lon = lon_->text().toStdString();
    f.QcFlags = qcFlags_->isChecked();
    return f;
}

void OpenDataExportDialog::accept() {
    // An empty Choices marks a refused form; Message and Field then say why and where.
    const OpenDataCheck c = CheckOpenDataForm(Form());
    if (!c.Choices) {
        prompter_.Error(c.Message);
        // Any field other than UtcOffset and Lat, including Lon itself, sends the focus to the
        // longitude edit.
        switch (c.Field) {
            case OpenDataField::UtcOffset:
                offset_->setFocus();
                break;
            case OpenDataField::Lat:
                lat_->setFocus();
                break;
            default:
                lon_->setFocus();
        }
        return;
    }
    // choices_ stays empty unless an OK passed the check, so Choices() tells whether the dialog
    // was accepted.
    choices_ = c.Choices;
    QDialog::accept();
}

}  // namespace vx
