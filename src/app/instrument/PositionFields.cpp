/*
 * A compound widget edits one latitude or longitude as three text fields: whole degrees, decimal
 * minutes and a hemisphere letter. SetValue splits a signed decimal-degree value into those
 * fields. Value passes the trimmed texts to dump::PositionValue, with a limit of 90 or 180 chosen
 * by the latitude flag set at construction.
 */
#include "app/instrument/PositionFields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>

#include "link/DumpGrammar.h"

namespace vx {

namespace {

// Gives the trimmed text as Latin-1 bytes, which is the form the dump parser receives.
std::string Text(const QLineEdit* e) {
    return e->text().trimmed().toLatin1().toStdString();
}

}  // namespace

PositionFields::PositionFields(bool latitude, const QString& name, QWidget* parent)
    : QWidget(parent), latitude_(latitude) {
    deg_ = new QLineEdit(this);
    deg_->setObjectName(name + QStringLiteral("Deg"));
    deg_->setMaxLength(4);
    min_ = new QLineEdit(this);
    min_->setObjectName(name + QStringLiteral("Min"));
    min_->setMaxLength(8);
    hem_ = new QLineEdit(this);
    hem_->setObjectName(name + QStringLiteral("Hem"));
    hem_->setMaxLength(1);
    hem_->setPlaceholderText(latitude ? QStringLiteral("N/S") : QStringLiteral("E/W"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(deg_, 2);
    row->addWidget(new QLabel(QStringLiteral("deg"), this));
    row->addWidget(min_, 3);
    row->addWidget(new QLabel(QStringLiteral("min"), this));
    row->addWidget(hem_, 1);
}

void PositionFields::SetValue(double value) {
    const double limit = latitude_ ? 90.0 : 180.0;
    // The test is negated so that a NaN, which fails both comparisons, also empties the fields.
    if (!(value >= -limit && value <= limit)) {
        Clear();
        return;
    }
    const double a = std::fabs(value);
    int degrees = static_cast<int>(a);
    // Minutes are rounded to three decimals. For 12.5, degrees is 12 and minutes is 30.000. For
    // 12.999995, 0.999995*60*1000 = 59999.7 rounds to 60000, which gives 60.0 and takes the branch
    // below.
    double minutes = std::round((a - degrees) * 60.0 * 1000.0) / 1000.0;
    if (minutes >= 60.0) {  // 59.9996' rounds up to the next degree
        ++degrees;
        minutes = 0.0;
    }
    deg_->setText(QString::number(degrees));
    min_->setText(QString::number(minutes, 'f', 3));
    // The sign comes from the original value, because the digits were built from its absolute
    // value; -0.0 is not below zero and shows N or E.
    const bool negative = value < 0;
    hem_->setText(latitude_ ? (negative ? QStringLiteral("S") : QStringLiteral("N"))
                            : (negative ? QStringLiteral("W") : QStringLiteral("E")));
}

void PositionFields::Clear() {
    deg_->clear();
    min_->clear();
    hem_->clear();
}

std::string PositionFields::Degrees() const {
    return Text(deg_);
}
std::string PositionFields::Minutes() const {
    return Text(min_);
}
std::string PositionFields::Hemisphere() const {
    return Text(hem_);
}

double PositionFields::Value() const {
    return dump::PositionValue(Degrees(), Minutes(), Hemisphere(), latitude_ ? 90.0 : 180.0);
}

}  // namespace vx
