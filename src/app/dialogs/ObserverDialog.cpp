/*
 * Five line edits in a grid hold the latitude text and its hemisphere letter, the longitude text
 * and its letter, and the observer. They are filled from a LybinHeader and focus starts on the
 * observer. Header builds a new LybinHeader from the current texts, taken as typed with no check.
 */
#include "app/dialogs/ObserverDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx {

namespace {

QLineEdit* Edit(QWidget* owner, const char* name, const std::string& text) {
    auto* e = new QLineEdit(QString::fromStdString(text), owner);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

ObserverDialog::ObserverDialog(const LybinHeader& h, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAskObserverDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    lat_ = Edit(this, "edLat", h.LatText);
    latNS_ = Edit(this, "edLatNS", h.LatLetter);
    lon_ = Edit(this, "edLon", h.LonText);
    lonEW_ = Edit(this, "edLonEW", h.LonLetter);
    observer_ = Edit(this, "edObserver", h.Observer);
    // The two letter fields are narrowed to 30 pixels.
    latNS_->setMaximumWidth(30);
    lonEW_->setMaximumWidth(30);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Latitude"), this), 0, 0);
    grid->addWidget(lat_, 0, 1);
    grid->addWidget(latNS_, 0, 2);
    grid->addWidget(new QLabel(tr("Longitude"), this), 1, 0);
    grid->addWidget(lon_, 1, 1);
    grid->addWidget(lonEW_, 1, 2);
    grid->addWidget(new QLabel(tr("Observer"), this), 2, 0);
    // The observer field spans the text and letter columns.
    grid->addWidget(observer_, 2, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    observer_->setFocus();
}

LybinHeader ObserverDialog::Header() const {
    // Starts from a default LybinHeader: only the five shown texts are set, and anything else
    // keeps its default, not the value given to the constructor.
    LybinHeader h;
    h.LatText = lat_->text().toStdString();
    h.LatLetter = latNS_->text().toStdString();
    h.LonText = lon_->text().toStdString();
    h.LonLetter = lonEW_->text().toStdString();
    h.Observer = observer_->text().toStdString();
    return h;
}

}  // namespace vx
