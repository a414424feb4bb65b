/*
 * Builds the GPS group box: six line edits in a grid (degrees, minutes and hemisphere letter;
 * latitude in row 0, longitude in row 1) and a save check box whose toggles are passed on as
 * saveToggled. SetFix writes a received fix into the fields. Position parses the fields back
 * through Coordinate and gives a position only when both coordinates are valid.
 */
#include "app/instrument/GpsPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "text/FixedText.h"

namespace vx {

namespace {

// Object names in field order; field i sits in grid row i / 3, column 1 + i % 3.
constexpr const char* kNames[6] = {"edLatDeg", "edLatMin", "edLatNS",
                                   "edLonDeg", "edLonMin", "edLonEW"};

// Degrees and minutes as typed or received, and the hemisphere letter; -999
// when they do not make a coordinate within `limit`.
double Coordinate(const QString& deg, const QString& min, const QString& letter, double limit,
                  const char* negative, const char* positive) {
    bool okD = false, okM = false;
    const int d = deg.trimmed().toInt(&okD);
    // A comma is taken as the decimal point, so "12,5" reads as 12.5 minutes.
    const double m = QString(min.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okM);
    const QString l = letter.trimmed().toUpper();
    if (!okD || !okM || d < 0 || m < 0 || m >= 60 ||
        (l != QLatin1String(negative) && l != QLatin1String(positive)))
        return -999;
    // Example: 52 degrees, 30.0 minutes and "S" give 52.5, returned as -52.5; 90 degrees and 1
    // minute give 90.0167, over the latitude limit of 90, so -999.
    const double v = d + m / 60.0;
    if (v > limit)
        return -999;
    return l == QLatin1String(negative) ? -v : v;
}

}  // namespace

GpsPanel::GpsPanel(QWidget* parent) : QGroupBox(tr("GPS"), parent) {
    setObjectName(QStringLiteral("pnlGPS"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Latitude"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Longitude"), this), 1, 0);
    for (int i = 0; i < 6; ++i) {
        fields_[i] = new QLineEdit(this);
        fields_[i]->setObjectName(QString::fromLatin1(kNames[i]));
        // The minutes fields are widest (80), the degrees fields 45 and the letter fields 25.
        fields_[i]->setMaximumWidth(i % 3 == 1 ? 80 : i % 3 == 0 ? 45 : 25);
        grid->addWidget(fields_[i], i / 3, 1 + i % 3);
    }
    save_ = new QCheckBox(tr("Save with downloaded data"), this);
    save_->setObjectName(QStringLiteral("cbSaveGPS"));
    grid->addWidget(save_, 2, 0, 1, 4);
    connect(save_, &QCheckBox::toggled, this, &GpsPanel::saveToggled);
}

void GpsPanel::SetFix(const GpsFix& fix) {
    const QString values[6] = {
        QString::number(fix.LatDeg), QString::fromStdString(FixedText(fix.LatMin, 4)),
        QString(QLatin1Char(fix.NS)), QString::number(fix.LonDeg),
        QString::fromStdString(FixedText(fix.LonMin, 4)), QString(QLatin1Char(fix.EW))};
    for (int i = 0; i < 6; ++i)
        if (fields_[i]->text() != values[i])
            fields_[i]->setText(values[i]);
}

std::optional<LatLon> GpsPanel::Position() const {
    const double lat =
        Coordinate(fields_[0]->text(), fields_[1]->text(), fields_[2]->text(), 90, "S", "N");
    const double lon =
        Coordinate(fields_[3]->text(), fields_[4]->text(), fields_[5]->text(), 180, "W", "E");
    // The -999 from Coordinate lies below -900, while a valid value stays within ±180, so this
    // test separates the two.
    if (lat < -900 || lon < -900)
        return std::nullopt;
    return LatLon{lat, lon};
}

}  // namespace vx
