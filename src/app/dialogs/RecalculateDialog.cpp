/*
 * Builds a two-tab calculator for calibration coefficients: a temperature tab from A, B and C, and
 * a conductivity tab from G, H and I. Each tab has a raw-value calculation and a new-constant
 * calculation, and each writes its result into a read-only field. CalcButton links each Calc
 * button to its input fields and records every pair in inputs_, which both eventFilter and
 * UpdateButtons walk. A Calc button is enabled only while all three coefficients of its own tab
 * parse as numbers. The calculations fill result fields and store nothing.
 */
#include "app/dialogs/RecalculateDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "calibration/CoefficientCalculator.h"
#include "calibration/NumberText.h"

namespace vx {

namespace {

// Passed to both temperature calculations; the conductivity calculations take no such offset.
constexpr double kKelvin = 273.15;

// Empty when cal::ParseNumber rejects the text. Every calculation and UpdateButtons reads fields
// through this, so one parse rule governs all of them.
std::optional<double> Number(const QLineEdit* e) {
    return cal::ParseNumber(e->text().toStdString());
}

// The calculations pass an empty string to clear a result when an input is not a number.
void Show(QLineEdit* e, const std::string& text) {
    e->setText(QString::fromStdString(text));
}

}  // namespace

// Both tabs are built before the connects below, because those connects need the instrument fields
// to exist. UpdateButtons runs last, after every CalcButton call has filled inputs_.
RecalculateDialog::RecalculateDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Recalculate calibration coefficients"));
    tabs_ = new QTabWidget(this);
    tabs_->addTab(TemperatureTab(), QStringLiteral("&Temperature"));
    tabs_->addTab(ConductivityTab(), QStringLiteral("&Conductivity"));
    // The two tabs show one instrument.
    connect(edtInstT_, &QLineEdit::textEdited, edtInstC_, &QLineEdit::setText);
    // textEdited fires only on user typing, not on setText, so this two-way mirror cannot loop
    // between the two fields.
    connect(edtInstC_, &QLineEdit::textEdited, edtInstT_, &QLineEdit::setText);
    // There is only a Close button and no accept path, because the dialog only shows results.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    UpdateButtons();
}

// Gives each field the dialog as parent and an object name; Result and Coefficient are built on
// top of it.
QLineEdit* RecalculateDialog::Field(const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QLineEdit* RecalculateDialog::Result(const char* name) {
    QLineEdit* e = Field(name);
    e->setReadOnly(true);
    return e;
}

// Leaving a coefficient field re-shows a number in ExponentText form with the argument 12. Text
// that is not a number is left as typed.
QLineEdit* RecalculateDialog::Coefficient(const char* name) {
    QLineEdit* e = Field(name);
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
        if (const std::optional<double> v = Number(e))
            Show(e, cal::ExponentText(*v, 12));
        UpdateButtons();
    });
    // textChanged also fires for the reformat above and for programmatic text, so the button
    // states follow every change.
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    return e;
}

// The run callback is copied into the click connection, into each input's editingFinished handler
// and into inputs_. With auto-default off, a button becomes the default only through eventFilter.
QPushButton* RecalculateDialog::CalcButton(const char* name, std::initializer_list<QLineEdit*> inputs,
                                    std::function<void()> run) {
    auto* b = new QPushButton(QStringLiteral("Calc"), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, run);
    // Leaving the field runs its calculation; entering it makes its Calc
    // the default button.
    for (QLineEdit* input : inputs) {
        // Leaving an input runs the calculation only while its button is enabled. For example,
        // leaving edtR_ or edtTref_ runs newA, but only if A, B and C parse.
        connect(input, &QLineEdit::editingFinished, this, [b, run] {
            if (b->isEnabled())
                run();
        });
        input->installEventFilter(this);
        // There is one entry per input, so a button with two inputs, such as btnNewA_, appears
        // twice.
        inputs_.push_back({input, Calc{b, run}});
    }
    return b;
}

bool RecalculateDialog::eventFilter(QObject* watched, QEvent* event) {
    // Focusing an input makes its Calc the default button, so Enter in that field presses it. The
    // base filter's result is returned, so the event is not consumed.
    if (event->type() == QEvent::FocusIn)
        for (auto& [input, calc] : inputs_)
            if (input == watched)
                calc.Button->setDefault(true);
    return QDialog::eventFilter(watched, event);
}

QWidget* RecalculateDialog::TemperatureTab() {
    auto* page = new QWidget(this);
    edtA_ = Coefficient("edtA");
    edtB_ = Coefficient("edtB");
    edtC_ = Coefficient("edtC");
    edtInstT_ = Field("edtInstT");
    edtMeasT_ = Field("edtMeasT");
    edtRawR_ = Result("edtRawR");
    edtR_ = Field("edtR");
    edtTref_ = Field("edtTref");
    edtNewA_ = Result("edtNewA");
    // The result is cleared unless A, B, C and the measured temperature all parse.
    const auto rawR = [this] {
        const auto a = Number(edtA_), b = Number(edtB_), c = Number(edtC_), t = Number(edtMeasT_);
        Show(edtRawR_, a && b && c && t ? cal::RawRFromTemperature(*a, *b, *c, *t, kKelvin) : "");
    };
    const auto newA = [this] {
        const auto b = Number(edtB_), c = Number(edtC_), r = Number(edtR_), t = Number(edtTref_);
        Show(edtNewA_, b && c && r && t ? cal::NewA(*b, *c, *r, *t, kKelvin) : "");
    };
    // The raw value needs only the measured temperature beyond the coefficients. The new A reads R
    // and the reference temperature.
    btnRawR_ = CalcButton("btnRawR", {edtMeasT_}, rawR);
    btnNewA_ = CalcButton("btnNewA", {edtR_, edtTref_}, newA);

    // This layout has no parent until it is added to the page layout below, which then owns it.
    auto* coefficients = new QFormLayout;
    coefficients->addRow(QStringLiteral("Instrument number"), edtInstT_);
    coefficients->addRow(QStringLiteral("A"), edtA_);
    coefficients->addRow(QStringLiteral("B"), edtB_);
    coefficients->addRow(QStringLiteral("C"), edtC_);
    auto* raw = new QGroupBox(QStringLiteral("Raw value from measured temperature"), page);
    auto* rawForm = new QFormLayout(raw);
    rawForm->addRow(QStringLiteral("Measured temperature"), edtMeasT_);
    rawForm->addRow(QStringLiteral("R"), edtRawR_);
    rawForm->addRow(btnRawR_);
    auto* ref = new QGroupBox(QStringLiteral("New A from a reference"), page);
    auto* refForm = new QFormLayout(ref);
    refForm->addRow(QStringLiteral("R"), edtR_);
    refForm->addRow(QStringLiteral("Reference temperature"), edtTref_);
    refForm->addRow(QStringLiteral("New A"), edtNewA_);
    refForm->addRow(btnNewA_);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(coefficients);
    layout->addWidget(raw);
    layout->addWidget(ref);
    return page;
}

// Mirrors TemperatureTab with G, H and I. Here the raw value gives N, and the reference gives a
// new G.
QWidget* RecalculateDialog::ConductivityTab() {
    auto* page = new QWidget(this);
    edtG_ = Coefficient("edtG");
    edtH_ = Coefficient("edtH");
    edtI_ = Coefficient("edtI");
    edtInstC_ = Field("edtInstC");
    edtMeasC_ = Field("edtMeasC");
    edtRawN_ = Result("edtRawN");
    edtN_ = Field("edtN");
    edtCref_ = Field("edtCref");
    edtNewG_ = Result("edtNewG");
    const auto rawN = [this] {
        const auto g = Number(edtG_), h = Number(edtH_), i = Number(edtI_), c = Number(edtMeasC_);
        Show(edtRawN_, g && h && i && c ? cal::RawNFromConductivity(*g, *h, *i, *c) : "");
    };
    const auto newG = [this] {
        const auto h = Number(edtH_), i = Number(edtI_), n = Number(edtN_), c = Number(edtCref_);
        Show(edtNewG_, h && i && n && c ? cal::NewG(*h, *i, *n, *c) : "");
    };
    btnRawN_ = CalcButton("btnRawN", {edtMeasC_}, rawN);
    btnNewG_ = CalcButton("btnNewG", {edtN_, edtCref_}, newG);

    auto* coefficients = new QFormLayout;
    coefficients->addRow(QStringLiteral("Instrument number"), edtInstC_);
    coefficients->addRow(QStringLiteral("G"), edtG_);
    coefficients->addRow(QStringLiteral("H"), edtH_);
    coefficients->addRow(QStringLiteral("I"), edtI_);
    auto* raw = new QGroupBox(QStringLiteral("Raw value from measured conductivity"), page);
    auto* rawForm = new QFormLayout(raw);
    rawForm->addRow(QStringLiteral("Measured conductivity"), edtMeasC_);
    rawForm->addRow(QStringLiteral("N"), edtRawN_);
    rawForm->addRow(btnRawN_);
    auto* ref = new QGroupBox(QStringLiteral("New G from a reference"), page);
    auto* refForm = new QFormLayout(ref);
    refForm->addRow(QStringLiteral("N"), edtN_);
    refForm->addRow(QStringLiteral("Reference conductivity"), edtCref_);
    refForm->addRow(QStringLiteral("New G"), edtNewG_);
    refForm->addRow(btnNewG_);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(coefficients);
    layout->addWidget(raw);
    layout->addWidget(ref);
    return page;
}

// Each button is classed by its input: only the three temperature inputs count as temperature, and
// every other input counts as conductivity. For example, if A, B and C parse but G is empty,
// btnRawR_ and btnNewA_ are enabled while btnRawN_ and btnNewG_ are disabled.
void RecalculateDialog::UpdateButtons() {
    const bool t = Number(edtA_) && Number(edtB_) && Number(edtC_);
    const bool c = Number(edtG_) && Number(edtH_) && Number(edtI_);
    for (auto& [input, calc] : inputs_) {
        const bool temperature = input == edtMeasT_ || input == edtR_ || input == edtTref_;
        calc.Button->setEnabled(temperature ? t : c);
    }
}

}  // namespace vx
