/*
 * Builds the About dialog: a product label in a bold font half again as large, the version line, a
 * comment label and OK. RunAboutBox shows it modally.
 */
#include "app/dialogs/AboutBoxNav.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#ifndef VX800_VERSION
#error "VX800_VERSION is set by the build"
#endif

namespace vx {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutBoxNav"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* product = new QLabel(QStringLiteral("Pelagon 800"), this);
    product->setObjectName(QStringLiteral("ProductName"));
    QFont big = product->font();
    // The base font's point size times 1.5, e.g. 10 pt becomes 15 pt.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(VersionText(), this);
    version->setObjectName(QStringLiteral("Version"));
    auto* comments =
        new QLabel(tr("For the VX800 series of oceanographic profiling instruments.\n"
                      "Free software: see the file COPYING for the terms of use and distribution."),
                   this);
    comments->setObjectName(QStringLiteral("Comments"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* all = new QVBoxLayout(this);
    all->addWidget(product);
    all->addWidget(version);
    all->addWidget(comments);
    all->addWidget(buttons);
}

QString AboutDialog::VersionText() {
    // VX800_VERSION must come from the build, and __DATE__ is the date this file was compiled, so
    // the shown date changes only when this file is rebuilt.
    return QStringLiteral("Version: ") + QStringLiteral(VX800_VERSION) +
           QStringLiteral(". Build date: ") + QStringLiteral(__DATE__);
}

void RunAboutBox(QWidget* parent) {
    AboutDialog dlg(parent);
    dlg.exec();
}

}  // namespace vx
