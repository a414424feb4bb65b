/*
 * Edits the four margins in centimetres and the two graph options, starting from a copy of the
 * given values kept in start_. Each side gets a row with a label, a text field, a "cm" unit and up
 * and down buttons that call Step. A framed preview shows the orientation by its shape. Prepare
 * reads the orientation through the landscape callback, prepares the shared printer for it, and
 * refreshes the labels, the preview and the printer strips of each side. It runs at construction
 * and again after the printer's own setup. Values reads the fields back over start_.
 */
#include "app/dialogs/MarginDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "print/PrinterPage.h"

namespace vx {

MarginDialog::MarginDialog(const PageSetupValues& values, QPrinter& printer,
                       std::function<bool()> landscape, QWidget* parent)
    : QDialog(parent), start_(values), printer_(printer), landscape_(std::move(landscape)) {
    setObjectName(QStringLiteral("TMarginDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* grid = new QGridLayout;
    // The names follow the side order used throughout: 0 left, 1 right, 2 top, 3 bottom, the same
    // order as Margins and strips_.
    static constexpr const char* kNames[] = {"edLeft", "edRight", "edTop", "edBottom"};
    for (int k = 0; k < 4; ++k) {
        const auto side = static_cast<std::size_t>(k);
        labels_[side] = new QLabel(this);
        fields_[side] =
            new QLineEdit(QString::fromStdString(MarginText(values.Margins[side])), this);
        fields_[side]->setObjectName(QString::fromLatin1(kNames[k]));
        labels_[side]->setBuddy(fields_[side]);
        auto* up = new QToolButton(this);
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton(this);
        down->setArrowType(Qt::DownArrow);
        // k is captured by value, so each pair of buttons steps its own side.
        connect(up, &QToolButton::clicked, this, [this, k] { Step(k, 1); });
        connect(down, &QToolButton::clicked, this, [this, k] { Step(k, -1); });
        grid->addWidget(labels_[side], k, 0);
        grid->addWidget(fields_[side], k, 1);
        grid->addWidget(new QLabel(QStringLiteral("cm"), this), k, 2);
        grid->addWidget(up, k, 3);
        grid->addWidget(down, k, 4);
    }
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("pnlPreview"));
    preview_->setFrameShape(QFrame::Box);
    grid->addWidget(preview_, 0, 5, 4, 1, Qt::AlignCenter);

    portrait_ = new QCheckBox(QStringLiteral("Print graphs in portrait format"), this);
    portrait_->setObjectName(QStringLiteral("cbGraphPortrait"));
    portrait_->setChecked(values.GraphPortrait);
    single_ = new QCheckBox(QStringLiteral("Print graphs on two pages"), this);
    single_->setObjectName(QStringLiteral("cbGraphSingle"));
    single_->setChecked(values.GraphSingle);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* setup =
        buttons->addButton(QStringLiteral("&Printer"), QDialogButtonBox::ActionRole);
    setup->setObjectName(QStringLiteral("btnPrinter"));
    connect(setup, &QPushButton::clicked, this, [this] {
        // The exec result is ignored: Prepare runs after both OK and Cancel, because the printer's
        // orientation or paper may have changed.
        QPageSetupDialog dlg(&printer_, this);
        dlg.exec();
        Prepare();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(portrait_);
    all->addWidget(single_);
    all->addWidget(buttons);
    // Prepare needs labels_ and preview_ to exist, so it comes last.
    Prepare();
}

void MarginDialog::Prepare() {
    const bool landscape = landscape_();
    PreparePage(printer_, landscape);
    const PrinterMeasures m = MeasuresOf(printer_);
    // The strips of the oriented page back on the portrait sheet's sides.
    if (landscape)
        strips_ = {m.StripBottom / 10, m.StripTop / 10, m.StripLeft / 10, m.StripRight / 10};
    else
        strips_ = {m.StripLeft / 10, m.StripRight / 10, m.StripTop / 10, m.StripBottom / 10};
    const std::array<const char*, 4> labels = MarginLabels(landscape);
    for (std::size_t k = 0; k < 4; ++k)
        labels_[k]->setText(QString::fromLatin1(labels[k]));
    // The preview is 60 by 42 in landscape and 42 by 60 in portrait.
    preview_->setFixedSize(landscape ? QSize(60, 42) : QSize(42, 60));
    preview_->setToolTip(landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
}

void MarginDialog::Step(int side, int direction) {
    const auto k = static_cast<std::size_t>(side);
    // All four fields are read through the same call as Values, with start_ as the second
    // argument. Only side k is written back.
    const std::array<double, 4> now =
        MarginsFromFields({fields_[0]->text().toStdString(), fields_[1]->text().toStdString(),
                           fields_[2]->text().toStdString(), fields_[3]->text().toStdString()},
                          start_.Margins);
    // The step is bounded by this side's printer strip, in centimetres.
    fields_[k]->setText(
        QString::fromStdString(MarginText(StepMargin(now[k], direction, strips_[k]))));
}

PageSetupValues MarginDialog::Values() const {
    // Copying start_ keeps any part of the values the dialog does not show.
    PageSetupValues v = start_;
    v.Margins =
        MarginsFromFields({fields_[0]->text().toStdString(), fields_[1]->text().toStdString(),
                           fields_[2]->text().toStdString(), fields_[3]->text().toStdString()},
                          start_.Margins);
    v.GraphPortrait = portrait_->isChecked();
    v.GraphSingle = single_->isChecked();
    return v;
}

}  // namespace vx
