/*
 * Shows a ScaleDialog model as a window: one row of label, minimum and maximum per scaled
 * quantity, with texts and enabled states copied from the model's rows by ShowRows. Choosing Auto
 * or Manual goes to the model, and the rows are shown again. OK in manual mode hands every row's
 * texts to the model before running its Ok; Cancel runs the model's Cancel. The model is shown,
 * and a radio button checked, before the toggled connection exists, so opening the window does not
 * count as a choice.
 */
#include "app/dialogs/ScaleDialogWindow.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vx {

namespace {

// Object-name stems of the rows, in the order of kScaleFieldOrder.
constexpr std::array<const char*, kScaledQuantityCount> kRowNames = {
    "Depth", "Sal",      "Cond", "Temp",     "OxSat",   "OxConc",
    "Opt1",  "Opt1Conc", "Opt2", "Opt2Conc", "Density", "Svel",
};

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

ScaleDialogWindow::ScaleDialogWindow(Session& s, const ChannelCatalogue& cat, Scaling& scaling,
                                     QWidget* parent)
    : QDialog(parent), model_(s, cat, scaling) {
    setObjectName(QStringLiteral("ScaleDialogWindow"));
    setWindowTitle(QString::fromLatin1(kScaleDialogCaption));

    auto_ = new QRadioButton(tr("Auto"), this);
    auto_->setObjectName(QStringLiteral("rbAuto"));
    manual_ = new QRadioButton(tr("Manual"), this);
    manual_->setObjectName(QStringLiteral("rbManual"));
    auto* choice = new QHBoxLayout;
    choice->addWidget(auto_);
    choice->addWidget(manual_);
    choice->addStretch();

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Minimum"), this), 0, 1);
    grid->addWidget(new QLabel(tr("Maximum"), this), 0, 2);
    // Grid row 0 holds the headings, so quantity k sits on row k+1. For example, k = 0 gives
    // lblDepth, edMinDepth and edMaxDepth on row 1.
    for (std::size_t k = 0; k < kScaledQuantityCount; ++k) {
        const QString stem = QString::fromLatin1(kRowNames[k]);
        RowWidgets& r = rows_[k];
        r.Label = new QLabel(this);
        r.Label->setObjectName(QStringLiteral("lbl") + stem);
        r.Min = new QLineEdit(this);
        r.Min->setObjectName(QStringLiteral("edMin") + stem);
        r.Max = new QLineEdit(this);
        r.Max->setObjectName(QStringLiteral("edMax") + stem);
        // The label's shortcut moves the focus to the minimum field. The label text itself comes
        // from the model in ShowRows.
        r.Label->setBuddy(r.Min);
        const int line = static_cast<int>(k) + 1;
        grid->addWidget(r.Label, line, 0);
        grid->addWidget(r.Min, line, 1);
        grid->addWidget(r.Max, line, 2);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(choice);
    all->addLayout(grid);
    all->addWidget(buttons);

    // The model's rows are filled before ManualChosen and ShowRows read them.
    model_.Show();
    (model_.ManualChosen() ? manual_ : auto_)->setChecked(true);
    ShowRows();
    // The two buttons are exclusive: one signal follows every choice.
    connect(manual_, &QRadioButton::toggled, this, [this](bool on) { Choose(on); });
}

void ScaleDialogWindow::Choose(bool manual) {
    if (manual)
        model_.ChooseManual();
    else
        model_.ChooseAuto();
    ShowRows();
}

// The label and the two fields are enabled separately, as the model decides for each row.
void ScaleDialogWindow::ShowRows() {
    for (std::size_t k = 0; k < kScaledQuantityCount; ++k) {
        const ScaleRow& shown = model_.Rows()[k];
        RowWidgets& r = rows_[k];
        r.Label->setText(Text(shown.Label));
        r.Label->setEnabled(shown.LabelEnabled);
        r.Min->setText(Text(shown.MinText));
        r.Max->setText(Text(shown.MaxText));
        r.Min->setEnabled(shown.Enabled);
        r.Max->setEnabled(shown.Enabled);
    }
}

// In Auto mode nothing typed is passed on; the model already holds the scaling chosen through
// Choose.
void ScaleDialogWindow::accept() {
    if (model_.ManualChosen()) {
        // Row k belongs to kScaleFieldOrder[k], the same order kRowNames follows.
        for (std::size_t k = 0; k < kScaledQuantityCount; ++k)
            model_.SetTexts(kScaleFieldOrder[k], rows_[k].Min->text().toStdString(),
                            rows_[k].Max->text().toStdString());
        // A warning does not hold the dialog open: the typed values stand.
        model_.Ok();
    }
    QDialog::accept();
}

// Escape and the window's close button also end here, so every way out except OK runs the model's
// Cancel.
void ScaleDialogWindow::reject() {
    model_.Cancel();
    QDialog::reject();
}

bool RunScaleDialog(QWidget* parent, Session& s, const ChannelCatalogue& cat, Scaling& scaling) {
    ScaleDialogWindow dlg(s, cat, scaling, parent);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace vx
