/*
 * Asks for the position and density written in a tide file's header, and checks them before the
 * dialog may close. The seven line edits start from a preset header, and Header() reads them back
 * into a new one. accept() runs CheckTideHeader on that header; a failure names the problem,
 * focuses the field at fault and keeps the dialog open. RunTideExport hands ExportTideCommand a
 * callback that shows the dialog over the header it is given and overwrites that header on OK.
 */
#include "app/dialogs/TideExportDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx {

namespace {

// Each edit gets an object name, so code holding only the dialog can find a field by that name.
QLineEdit* Edit(const char* name, const std::string& text, QWidget* parent) {
    auto* e = new QLineEdit(QString::fromStdString(text), parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

}  // namespace

TideExportDialog::TideExportDialog(const TideHeader& h, Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setObjectName(QStringLiteral("TTideExportDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    lat_ = Edit("EditLat", h.LatDeg, this);
    latMin_ = Edit("EditLatMin", h.LatMin, this);
    latSek_ = Edit("EditLatSek", h.LatSec, this);
    lon_ = Edit("EditLong", h.LonDeg, this);
    lonMin_ = Edit("EditLongMin", h.LonMin, this);
    lonSek_ = Edit("EditLongSek", h.LonSec, this);
    dens_ = Edit("EditDens", h.Density, this);

    // Row 0 holds the Degrees, Minutes and Seconds headings over columns 1 to 3, and column 0
    // holds the row labels.
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Degrees"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Minutes"), this), 0, 2);
    grid->addWidget(new QLabel(tr("Seconds"), this), 0, 3);
    grid->addWidget(new QLabel(tr("Latitude:"), this), 1, 0);
    grid->addWidget(lat_, 1, 1);
    grid->addWidget(latMin_, 1, 2);
    grid->addWidget(latSek_, 1, 3);
    grid->addWidget(new QLabel(tr("Longitude:"), this), 2, 0);
    grid->addWidget(lon_, 2, 1);
    grid->addWidget(lonMin_, 2, 2);
    grid->addWidget(lonSek_, 2, 3);
    grid->addWidget(new QLabel(tr("Density:"), this), 3, 0);
    // Density has a single value, so its edit spans the three value columns.
    grid->addWidget(dens_, 3, 1, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addWidget(new QLabel(tr("South and west: a \"-\" before the degrees."), this));
    all->addLayout(grid);
    all->addWidget(buttons);
    // The density edit takes the first focus.
    dens_->setFocus();
}

TideHeader TideExportDialog::Header() const {
    TideHeader h;
    h.LatDeg = lat_->text().toStdString();
    h.LatMin = latMin_->text().toStdString();
    h.LatSec = latSek_->text().toStdString();
    h.LonDeg = lon_->text().toStdString();
    h.LonMin = lonMin_->text().toStdString();
    h.LonSec = lonSek_->text().toStdString();
    h.Density = dens_->text().toStdString();
    return h;
}

// TideField::None, and any value not listed in the switch, falls through to the density edit, so a
// check that flags no position field focuses density.
QLineEdit* TideExportDialog::Field(TideField f) const {
    switch (f) {
        case TideField::LatDeg:
            return lat_;
        case TideField::LatMin:
            return latMin_;
        case TideField::LatSec:
            return latSek_;
        case TideField::LonDeg:
            return lon_;
        case TideField::LonMin:
            return lonMin_;
        case TideField::LonSec:
            return lonSek_;
        case TideField::None:
            break;
    }
    return dens_;
}

void TideExportDialog::accept() {
    TideHeader h = Header();
    // The header is checked as the fields hold it now; CheckTideHeader receives `h` itself, not a
    // copy.
    const TideCheck c = CheckTideHeader(h);
    if (c.Field != TideField::None) {
        prompter_.Error(c.Message);
        // The field at fault takes the focus, and the dialog stays open because QDialog::accept is
        // not reached.
        Field(c.Field)->setFocus();
        return;
    }
    // The seconds are written back from `h` after the check, so the fields, and Header() read
    // after OK, show the seconds as CheckTideHeader left them.
    latSek_->setText(QString::fromStdString(h.LatSec));
    lonSek_->setText(QString::fromStdString(h.LonSec));
    QDialog::accept();
}

CommandResult RunTideExport(QWidget* parent, Session& s) {
    // The callback returns false on Cancel and leaves `h` as it was; on OK it replaces `h` with
    // the dialog's fields and returns true.
    return ExportTideCommand(s, [&](TideHeader& h) {
        TideExportDialog dlg(h, s.Ui(), parent);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        h = dlg.Header();
        return true;
    });
}

}  // namespace vx
