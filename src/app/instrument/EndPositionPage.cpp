/*
 * Builds the end-position page: a latitude row and a longitude row of PositionFields above OK and
 * Cancel buttons, whose clicks are passed on as the page's own okClicked and cancelClicked
 * signals. Load fills both fields with a proposed position, and Read takes the entered values back
 * as a LatLon.
 */
#include "app/instrument/EndPositionPage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/instrument/PositionFields.h"

namespace vx {

EndPositionPage::EndPositionPage(QWidget* parent) : QWidget(parent) {
    lat_ = new PositionFields(true, QStringLiteral("edtEndLat"), this);
    lon_ = new PositionFields(false, QStringLiteral("edtEndLon"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Latitude:"), lat_);
    form->addRow(QStringLiteral("Longitude:"), lon_);
    btnOk_ = new QPushButton(QStringLiteral("OK"), this);
    btnOk_->setObjectName(QStringLiteral("btnEndOk"));
    btnOk_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnEndCancel"));
    connect(btnOk_, &QPushButton::clicked, this, &EndPositionPage::okClicked);
    connect(btnCancel_, &QPushButton::clicked, this, &EndPositionPage::cancelClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("End position"), this));
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
}

void EndPositionPage::Load(LatLon proposed) {
    lat_->SetValue(proposed.Lat);
    lon_->SetValue(proposed.Lon);
}

std::optional<LatLon> EndPositionPage::Read(Prompter& prompter) const {
    const double lat = lat_->Value();
    // A Value of -999 marks a field that does not read. Latitude is checked first, so when both
    // fields are wrong only the latitude message shows and the longitude is never read.
    if (lat == -999.0) {
        prompter.Warning(kLatitudeError);
        return std::nullopt;
    }
    const double lon = lon_->Value();
    if (lon == -999.0) {
        prompter.Warning(kLongitudeError);
        return std::nullopt;
    }
    return LatLon{lat, lon};
}

}  // namespace vx
