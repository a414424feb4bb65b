/*
 * Builds the silence-rule page as one grid of tick boxes, number fields and unit labels, plus a
 * group of per-channel flat-line tolerances, and moves values between those widgets and a
 * SilenceSettings. Load writes a settings value into the fields, and Settings reads them back.
 * Settings parses each field with Number or Whole and falls back to the matching member of a
 * default-constructed SilenceSettings wherever the text does not parse or is below that field's
 * lower bound. The constructor ends by loading the defaults, so no field starts empty.
 */
#include "app/stations/SilencePage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace vx {

namespace {

// Creates a parented line edit carrying the given object name; the page's layout adds it to a grid
// cell.
QLineEdit* Edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QCheckBox* Box(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Accepts a comma as the decimal mark, so "2,5" reads as 2.5; unparseable text or a value below
// `least` returns `fallback` (least 1, text "0.5" gives the fallback).
double Number(const QLineEdit* e, double fallback, double least) {
    bool ok = false;
    const double v = e->text().trimmed().replace(QChar(','), QChar('.')).toDouble(&ok);
    return ok && v >= least ? v : fallback;
}

// Integers only, so "2.5" fails and gives the fallback; accepted values are capped at 1000, so
// "5000" reads as 1000, while "-3" with least 0 gives the fallback.
int Whole(const QLineEdit* e, int fallback, int least) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok && v >= least ? std::min(v, 1000) : fallback;
}

}  // namespace

SilencePage::SilencePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsSilence"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Puts one tick box, its field and a unit label on the current row and advances it; `row` is
    // captured by reference, so each call lands on the next row.
    const auto line = [&](QCheckBox* box, QLineEdit* edit, const QString& unit) {
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(unit, this), row, 2);
        ++row;
    };
    cbStation_ = Box("cbSilentStation", QStringLiteral("A station sends no new sample for"), this);
    edtIntervals_ = Edit(QStringLiteral("edtSilentIntervals"), this);
    line(cbStation_, edtIntervals_, QStringLiteral("read intervals"));
    edtMinMinutes_ = Edit(QStringLiteral("edtSilentMinMinutes"), this);
    // The minimum-minutes field belongs to the station rule above it, so it gets an indented text
    // label instead of its own tick box.
    grid->addWidget(new QLabel(QStringLiteral("    and at least"), this), row, 0);
    grid->addWidget(edtMinMinutes_, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("minutes"), this), row++, 2);
    cbSensor_ =
        Box("cbSilentSensor", QStringLiteral("A channel has no value while others have, in"), this);
    edtSensorSamples_ = Edit(QStringLiteral("edtSilentSensorSamples"), this);
    line(cbSensor_, edtSensorSamples_, QStringLiteral("samples in a row"));
    cbFlat_ = Box("cbFlatLine", QStringLiteral("A channel keeps one value over"), this);
    edtFlatSamples_ = Edit(QStringLiteral("edtFlatLineSamples"), this);
    line(cbFlat_, edtFlatSamples_, QStringLiteral("samples"));

    auto* tolerances = new QGroupBox(QStringLiteral("One value: within"), this);
    auto* tg = new QGridLayout(tolerances);
    // Four channels per row pair, the name above its field: k = 5 puts the label at row 2, column
    // 1 and the field at row 3, column 1.
    for (int k = 0; k < kFlatChannels; ++k) {
        const QString name = QString::fromLatin1(kFlatChannelNames[static_cast<std::size_t>(k)]);
        QLineEdit*& e = edtTolerance_[static_cast<std::size_t>(k)];
        e = Edit(QStringLiteral("edtFlatTol") + name, tolerances);
        tg->addWidget(new QLabel(name, tolerances), k / 4 * 2, k % 4);
        tg->addWidget(e, k / 4 * 2 + 1, k % 4);
    }
    // The tolerance group spans all three columns of the main grid.
    grid->addWidget(tolerances, row++, 0, 1, 3);
    cbDigest_ = Box("cbDigest", QStringLiteral("Daily digest by e-mail at"), this);
    edtDigestTime_ = Edit(QStringLiteral("edtDigestTime"), this);
    edtDigestTime_->setPlaceholderText(QStringLiteral("hh:nn"));
    line(cbDigest_, edtDigestTime_, QStringLiteral("(hh:nn)"));
    cbDigest_->setToolTip(QStringLiteral(
        "Each station's last sample, the alerts of the last 24 hours and the silent stations, "
        "to the recipients of the e-mail page"));
    // The stretch row after the last line takes spare height so the rules stay at the top;
    // stretching the empty column 3 keeps columns 0 to 2 at their natural width.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    Load(SilenceSettings{});
}

void SilencePage::Load(const SilenceSettings& s) {
    cbStation_->setChecked(s.SilentStation);
    edtIntervals_->setText(QString::number(s.SilentIntervals));
    edtMinMinutes_->setText(QString::number(s.SilentMinMinutes));
    cbSensor_->setChecked(s.SilentSensor);
    edtSensorSamples_->setText(QString::number(s.SilentSensorSamples));
    cbFlat_->setChecked(s.FlatLine);
    edtFlatSamples_->setText(QString::number(s.FlatLineSamples));
    for (std::size_t k = 0; k < edtTolerance_.size(); ++k)
        edtTolerance_[k]->setText(QString::number(s.FlatTolerance[k]));
    cbDigest_->setChecked(s.Digest);
    edtDigestTime_->setText(QString::fromStdString(DigestTimeText(s.DigestMinute)));
}

SilenceSettings SilencePage::Settings() const {
    // `d` only supplies the fallback for each field that does not read.
    const SilenceSettings d;
    SilenceSettings s;
    s.SilentStation = cbStation_->isChecked();
    s.SilentIntervals = Number(edtIntervals_, d.SilentIntervals, 1);
    // The stored minute count is cast to int because Whole works in ints.
    s.SilentMinMinutes = Whole(edtMinMinutes_, static_cast<int>(d.SilentMinMinutes), 0);
    s.SilentSensor = cbSensor_->isChecked();
    s.SilentSensorSamples = Whole(edtSensorSamples_, d.SilentSensorSamples, 1);
    s.FlatLine = cbFlat_->isChecked();
    s.FlatLineSamples = Whole(edtFlatSamples_, d.FlatLineSamples, 2);
    for (std::size_t k = 0; k < edtTolerance_.size(); ++k)
        s.FlatTolerance[k] = Number(edtTolerance_[k], d.FlatTolerance[k], 0);
    // An unreadable time keeps the default minute and also clears the digest tick, so the digest
    // is on only when the box is ticked and the time parses.
    const std::optional<int> minute = DigestMinuteOf(edtDigestTime_->text().toStdString());
    s.DigestMinute = minute.value_or(d.DigestMinute);
    s.Digest = cbDigest_->isChecked() && minute;
    return s;
}

}  // namespace vx
