// The raw-data calibration dialog itself: its four pages built and wired,
// the diagnostic fields, and what showing and closing it do.
#include "app/instrument/RawCalibrationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/instrument/CalWidgets.h"
#include "app/instrument/CalibrationComparePage.h"
#include "app/instrument/CalibrationDriftPage.h"
#include "app/instrument/CalibrationGraphDialog.h"
#include "app/instrument/RawCalibrationParts.h"
#include "calibration/CalFiles.h"
#include "calibration/LevelExtraction.h"

namespace vx {

namespace {

// Every field gets the object name it is looked up by; result fields are made read-only so only
// the calculations fill them.
QLineEdit* Edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Each table starts with three rows of two columns, raw reading then reference value; the
// reference column takes the spare width.
QTableWidget* PointsGrid(QWidget* parent, const char* name, const QString& raw,
                         const QString& ref) {
    auto* g = new QTableWidget(3, 2, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels({raw, ref});
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The spin box resizes its grid through a direct connection made here, before the page connects
// the same signal to its recalculation. Qt calls slots in connection order, so the grid already
// has the new row count when the fit runs. The range starts at 1, so a table can never be set to
// zero rows from the spin.
QSpinBox* RowsSpin(QWidget* parent, const char* name, QTableWidget* grid) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1, cal::kMaxTableRows);
    s->setValue(grid->rowCount());
    QObject::connect(s, &QSpinBox::valueChanged, grid, &QTableWidget::setRowCount);
    return s;
}

// How near the right edge a double click turns the diagnostic fields on.
constexpr int kDiagnosticEdge = 20;

}  // namespace

// menu_ is built from the link's dialogue, communication and wait objects, and its Status hook is
// replaced below once the status label exists.
RawCalibrationDialog::RawCalibrationDialog(InstrumentLinks links, QWidget* parent)
    : QDialog(parent), links_(links), menu_(links.Dialogue, links.InstComm, links.Wait) {
    setWindowTitle(QStringLiteral("Calibrate from raw data"));
    edtInst_ = Edit(this, "edtInst");
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->addTab(TemperaturePage(), QStringLiteral("Temperature"));
    pages_->addTab(ConductivityPage(), QStringLiteral("Conductivity"));
    pages_->addTab(ComparePage(), QStringLiteral("Compare"));
    pages_->addTab(DriftPage(), QStringLiteral("Drift"));
    graph_ = new CalibrationGraphDialog(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    // The string_view is copied into a std::string before conversion, because rawcal::Q takes a
    // string.
    menu_.Status = [this](std::string_view text) {
        status_->setText(rawcal::Q(std::string(text)));
    };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    btnGraph_ = buttons->addButton(QStringLiteral("Graph"), QDialogButtonBox::ActionRole);
    btnGraph_->setObjectName(QStringLiteral("btnGraph"));
    // With auto-default off, the Graph button never becomes the default button that Enter presses
    // while an edit has focus.
    btnGraph_->setAutoDefault(false);
    connect(btnGraph_, &QPushButton::clicked, this, [this] { Graph(); });
    // The Compare page has no fit, and the Drift page graphs its fits with
    // its own buttons.
    connect(pages_, &QTabWidget::currentChanged, this,
            [this](int page) { btnGraph_->setEnabled(page == 0 || page == 1); });
    // The instrument number sits above the tabs, so every page, including the Drift page through
    // its hooks, reads the same field.
    auto* inst = new QFormLayout;
    inst->addRow(QStringLiteral("Instrument number"), edtInst_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inst);
    layout->addWidget(pages_);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    // This must come after ConductivityPage, because SetDiagnostic uses dbCond2_, which that page
    // creates; it starts with diagnostics hidden.
    SetDiagnostic(false);
    // Runs both fits once on the starting tables, so temp_, cond_ and the coefficient fields are
    // set before any edit signal arrives.
    CalcTemperature();
    CalcConductivity();
}

QWidget* RawCalibrationDialog::TemperaturePage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsTemp"));
    sgTemp_ = PointsGrid(page, "sgTemp4", QStringLiteral("Resistance (R)"),
                         QStringLiteral("Measured (T)"));
    rowsTemp_ = RowsSpin(page, "UpDown2", sgTemp_);
    cb4coeff_ = new QCheckBox(QStringLiteral("4 coefficients"), page);
    cb4coeff_->setObjectName(QStringLiteral("cb4coeff"));
    cbKelvin_ = new QCheckBox(QStringLiteral("Old Kelvin constant"), page);
    cbKelvin_->setObjectName(QStringLiteral("cbKelvinCelsius"));
    cbLsqfit_ = new QCheckBox(QStringLiteral("LSQFIT"), page);
    cbLsqfit_->setObjectName(QStringLiteral("cbLSQFIT"));
    // LSQFIT only applies with four coefficients; it stays disabled until cb4coeff_ is checked, as
    // enforced by the toggle handler below.
    cbLsqfit_->setEnabled(false);
    edtA_ = Edit(page, "edtA", true);
    edtB_ = Edit(page, "edtB", true);
    edtC_ = Edit(page, "edtC", true);
    edtD_ = Edit(page, "edtD", true);
    edtTestR_ = Edit(page, "edtTestR");
    edtTestT_ = Edit(page, "edtTestT", true);
    btnCalcT_ = CalButton(page, "CalcBtn3", QStringLiteral("Calc"));
    btnTestT_ = CalButton(page, "CalcBtn4", QStringLiteral("Calc"));
    btnWriteT_ = CalButton(page, "btnWriteT", QStringLiteral("Write"));
    btnDayT_ = CalButton(page, "btnDayT", QStringLiteral("Day file"));
    // The ampersand makes Alt+P the mnemonic for Calc+Print.
    btnPrintT_ = CalButton(page, "btnPrintT", QStringLiteral("Calc+&Print"));
    connect(btnPrintT_, &QPushButton::clicked, this, [this] { PrintTemperature(); });
    auto* saveT = CalButton(page, "btnSaveT", QStringLiteral("Inst file"));
    saveT->setToolTip(QStringLiteral("Save an instrument calibration file"));
    auto* openT = CalButton(page, "btnOpenT", QStringLiteral("Inst file"));
    openT->setToolTip(QStringLiteral("Open an instrument calibration file"));
    // The save and open buttons share the label "Inst file"; only their tooltips and handlers tell
    // them apart.
    connect(saveT, &QPushButton::clicked, this,
            [this] { SaveInstFile(cal::CalKind::Temperature); });
    connect(openT, &QPushButton::clicked, this,
            [this] { OpenInstFile(cal::CalKind::Temperature); });

    // Every cell edit refits. Code that fills many cells at once blocks this signal and refits
    // once at the end.
    connect(sgTemp_, &QTableWidget::itemChanged, this, [this] { CalcTemperature(); });
    connect(rowsTemp_, &QSpinBox::valueChanged, this, [this] { CalcTemperature(); });
    // Unchecking also clears LSQFIT. If LSQFIT was checked, its own toggled handler refits first,
    // so the fit can run twice for one click.
    connect(cb4coeff_, &QCheckBox::toggled, this, [this](bool on) {
        cbLsqfit_->setEnabled(on);
        if (!on)
            cbLsqfit_->setChecked(false);
        CalcTemperature();
    });
    connect(cbKelvin_, &QCheckBox::toggled, this, [this] { CalcTemperature(); });
    connect(cbLsqfit_, &QCheckBox::toggled, this, [this] { CalcTemperature(); });
    connect(btnCalcT_, &QPushButton::clicked, this, [this] { CalcTemperature(); });
    connect(btnTestT_, &QPushButton::clicked, this, [this] { TestTemperature(); });
    connect(btnWriteT_, &QPushButton::clicked, this, [this] { WriteTemperature(); });
    connect(btnDayT_, &QPushButton::clicked, this, [this] { DayFile(cal::CalKind::Temperature); });

    auto* options = new QVBoxLayout;
    options->addWidget(cb4coeff_);
    options->addWidget(cbKelvin_);
    options->addWidget(cbLsqfit_);
    auto* coefficients = tempForm_ = new QFormLayout;
    coefficients->addRow(QStringLiteral("A"), edtA_);
    coefficients->addRow(QStringLiteral("B"), edtB_);
    coefficients->addRow(QStringLiteral("C"), edtC_);
    coefficients->addRow(QStringLiteral("D"), edtD_);
    coefficients->addRow(btnCalcT_);
    auto* stdBox = new QGroupBox(QStringLiteral("Resistor value from STD"), page);
    auto* stdGrid = new QGridLayout(stdBox);
    // Builds rows R1/T1 to R3/T3 with edits named edtR1 to edtT3. Each ("edtR" + k).c_str()
    // temporary lives until the end of the full expression, which outlasts the Edit call that
    // copies it.
    for (int i = 0; i < 3; ++i) {
        const std::string k = std::to_string(i + 1);
        edtReportR_[static_cast<std::size_t>(i)] = Edit(stdBox, ("edtR" + k).c_str());
        edtReportT_[static_cast<std::size_t>(i)] = Edit(stdBox, ("edtT" + k).c_str());
        stdGrid->addWidget(new QLabel(rawcal::Q("R" + k), stdBox), i, 0);
        stdGrid->addWidget(edtReportR_[static_cast<std::size_t>(i)], i, 1);
        stdGrid->addWidget(new QLabel(rawcal::Q("T" + k), stdBox), i, 2);
        stdGrid->addWidget(edtReportT_[static_cast<std::size_t>(i)], i, 3);
    }
    auto* test = new QHBoxLayout;
    test->addWidget(new QLabel(QStringLiteral("R"), page));
    test->addWidget(edtTestR_);
    test->addWidget(btnTestT_);
    test->addWidget(new QLabel(QStringLiteral("T"), page));
    test->addWidget(edtTestT_);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnPrintT_);
    actions->addWidget(btnWriteT_);
    actions->addWidget(btnDayT_);
    actions->addWidget(saveT);
    actions->addWidget(openT);
    auto* rows = new QHBoxLayout;
    rows->addWidget(new QLabel(QStringLiteral("Points"), page));
    rows->addWidget(rowsTemp_);
    auto* right = new QVBoxLayout;
    right->addLayout(options);
    right->addLayout(coefficients);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(sgTemp_);
    left->addLayout(rows);
    top->addLayout(left);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(stdBox);
    layout->addLayout(test);
    layout->addLayout(actions);
    return page;
}

QWidget* RawCalibrationDialog::ConductivityPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsCond4"));
    sgCond_ =
        PointsGrid(page, "sgCond4", QStringLiteral("Factor (N)"), QStringLiteral("Measured (C)"));
    rowsCond_ = RowsSpin(page, "UpDownCond", sgCond_);
    cbFormula_ = new QComboBox(page);
    cbFormula_->setObjectName(QStringLiteral("cbFormula"));
    // Combo index i holds the text of formula index i. That makes the int casts of a CondFormula
    // here and in OpenInstFile land on the matching entry.
    for (int i = 0; i < 4; ++i)
        cbFormula_->addItem(QString::fromLatin1(cal::InfoOf(*cal::FormulaFromIndex(i)).Text));
    // Linear is the formula selected when the dialog is built.
    cbFormula_->setCurrentIndex(static_cast<int>(cal::CondFormula::Linear));
    edtG_ = Edit(page, "EditG4", true);
    edtH_ = Edit(page, "EditH4", true);
    edtI_ = Edit(page, "EditI4", true);
    edtJ_ = Edit(page, "EditJ4", true);
    edtTestN_ = Edit(page, "edtTestN");
    edtTestC_ = Edit(page, "edtTestC", true);
    btnCalcC_ = CalButton(page, "CalcBtn5", QStringLiteral("Calc"));
    btnTestC_ = CalButton(page, "CalcBtn6", QStringLiteral("Calc"));
    btnWriteC_ = CalButton(page, "btnWriteC", QStringLiteral("Write"));
    btnDayC_ = CalButton(page, "btnDayC", QStringLiteral("Day file"));
    btnPrintC_ = CalButton(page, "btnPrintC", QStringLiteral("Calc+&Print"));
    connect(btnPrintC_, &QPushButton::clicked, this, [this] { PrintConductivity(); });
    btnReadRef_ = CalButton(page, "btnReadRef", QStringLiteral("Read ref inst C"));
    btnReadInst_ = CalButton(page, "btnReadInst", QStringLiteral("Read cal inst N"));
    btnStop1_ = CalButton(page, "btnStop1", QStringLiteral("Stop"));
    // Stop starts disabled; only a running readout has anything to stop.
    btnStop1_->setEnabled(false);
    sbShowRef_ = CalButton(page, "sbShowRef", QStringLiteral("Show"));
    sbShowRef_->setToolTip(QStringLiteral("Open the reference readout"));
    sbShowInst_ = CalButton(page, "sbShowInst", QStringLiteral("Show"));
    sbShowInst_->setToolTip(QStringLiteral("Open the instrument readout"));
    lblRefInst_ = new QLabel(page);
    lblRefInst_->setObjectName(QStringLiteral("lblRefInst"));
    connect(btnReadRef_, &QPushButton::clicked, this, [this] { ReadIntoConductivity(true); });
    connect(btnReadInst_, &QPushButton::clicked, this, [this] { ReadIntoConductivity(false); });
    connect(btnStop1_, &QPushButton::clicked, this, [this] { StopReadout(); });
    // Each Show button does nothing unless the owner set ShowFile. The path is the instrument
    // directory joined with the fixed readout file name.
    connect(sbShowRef_, &QPushButton::clicked, this, [this] {
        if (ShowFile)
            ShowFile(links_.Values.Vx800Directory + "/" + rawcal::kRefReadoutFile);
    });
    connect(sbShowInst_, &QPushButton::clicked, this, [this] {
        if (ShowFile)
            ShowFile(links_.Values.Vx800Directory + "/" + rawcal::kInstReadoutFile);
    });
    auto* saveC = CalButton(page, "btnSaveC", QStringLiteral("Inst file"));
    saveC->setToolTip(QStringLiteral("Save an instrument calibration file"));
    auto* openC = CalButton(page, "btnOpenC", QStringLiteral("Inst file"));
    openC->setToolTip(QStringLiteral("Open an instrument calibration file"));
    connect(saveC, &QPushButton::clicked, this,
            [this] { SaveInstFile(cal::CalKind::Conductivity); });
    connect(openC, &QPushButton::clicked, this,
            [this] { OpenInstFile(cal::CalKind::Conductivity); });

    // On a formula change, the field layout is updated first and the fit runs after.
    connect(cbFormula_, &QComboBox::currentIndexChanged, this, [this] {
        ShowConductivityFields();
        CalcConductivity();
    });
    connect(sgCond_, &QTableWidget::itemChanged, this, [this] { CalcConductivity(); });
    connect(btnCalcC_, &QPushButton::clicked, this, [this] { CalcConductivity(); });
    connect(btnTestC_, &QPushButton::clicked, this, [this] { TestConductivity(); });
    connect(btnWriteC_, &QPushButton::clicked, this, [this] { WriteConductivity(); });
    connect(btnDayC_, &QPushButton::clicked, this, [this] { DayFile(cal::CalKind::Conductivity); });

    auto* coefficients = condForm_ = new QFormLayout;
    coefficients->addRow(QStringLiteral("Formula"), cbFormula_);
    coefficients->addRow(QStringLiteral("A3"), edtG_);
    coefficients->addRow(QStringLiteral("B3"), edtH_);
    coefficients->addRow(QStringLiteral("C3"), edtI_);
    coefficients->addRow(QStringLiteral("D3"), edtJ_);
    edt1r2_ = Edit(page, "edt1r2", true);
    edtP_ = Edit(page, "edtP", true);
    edtIfn_ = Edit(page, "edtIfn", true);
    edtIexit_ = Edit(page, "edtIexit", true);
    coefficients->addRow(QStringLiteral("1-r2:"), edt1r2_);
    coefficients->addRow(QStringLiteral("P:"), edtP_);
    coefficients->addRow(QStringLiteral("Ifn:"), edtIfn_);
    coefficients->addRow(QStringLiteral("Iexit:"), edtIexit_);
    coefficients->addRow(btnCalcC_);
    // The sample-data button exists in every build but is visible only while diagnostic_ is on
    // (see SetDiagnostic).
    dbCond2_ = CalButton(page, "dbCond2", QStringLiteral("Sample data"));
    dbCond2_->setToolTip(QStringLiteral("Fill example points into both tables"));
    connect(dbCond2_, &QPushButton::clicked, this, [this] { FillSampleData(); });
    coefficients->addRow(dbCond2_);
    auto* test = new QHBoxLayout;
    test->addWidget(new QLabel(QStringLiteral("N"), page));
    test->addWidget(edtTestN_);
    test->addWidget(btnTestC_);
    test->addWidget(new QLabel(QStringLiteral("C"), page));
    test->addWidget(edtTestC_);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnPrintC_);
    actions->addWidget(btnWriteC_);
    actions->addWidget(btnDayC_);
    actions->addWidget(saveC);
    actions->addWidget(openC);
    auto* rows = new QHBoxLayout;
    rows->addWidget(new QLabel(QStringLiteral("Points"), page));
    rows->addWidget(rowsCond_);
    auto* reads = new QHBoxLayout;
    reads->addWidget(btnReadRef_);
    reads->addWidget(sbShowRef_);
    reads->addWidget(btnReadInst_);
    reads->addWidget(sbShowInst_);
    reads->addWidget(btnStop1_);
    auto* left = new QVBoxLayout;
    left->addWidget(sgCond_);
    left->addLayout(rows);
    left->addLayout(reads);
    left->addWidget(lblRefInst_);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(coefficients);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(test);
    layout->addLayout(actions);
    // Run once at build time so the visible rows match Linear and the Show buttons match the
    // readout files; showEvent repeats UpdateShowButtons on each opening.
    ShowConductivityFields();
    UpdateShowButtons();
    return page;
}

// The Compare page has no access to the dialog. It reads through Readout, with no file name and
// the reference level threshold, and stops through StopReadout.
QWidget* RawCalibrationDialog::ComparePage() {
    compare_ = new CalibrationComparePage(
        [this](bool reference) {
            return Readout(reference, std::string(), cal::kReferenceLevelThreshold);
        },
        [this] { StopReadout(); }, this);
    return compare_;
}

// The Drift page reaches the instrument field, the files, the coefficient write, the graph window
// and error reporting only through these hooks, which are moved into it.
QWidget* RawCalibrationDialog::DriftPage() {
    CalibrationDriftPage::Hooks h;
    h.Instrument = [this] { return Instrument(); };
    h.SetInstrument = [this](const std::string& n) { edtInst_->setText(rawcal::Q(n)); };
    h.SaveFile = [this](const char* prefix, const std::string& text) { SaveText(prefix, text); };
    h.OpenFile = [this](const char* prefix) { return OpenText(prefix); };
    h.Write = [this](const CalibrationDriftPage::CodeValues& values) { WriteDrift(values); };
    // The fit's curve and point labels come from cal::DriftGraphOf and go into the dialog's single
    // graph window, which is then shown.
    h.ShowGraph = [this](const QString& title, const cal::QuadraticFit& fit) {
        const cal::DriftGraph g = cal::DriftGraphOf(fit);
        graph_->Show(title, fit.Points, g.Curve, g.PointLabels);
        graph_->show();
    };
    // A refusal is reported twice: in the status label and as an error message box.
    h.Refuse = [this](const QString& message) {
        status_->setText(message);
        links_.S.Ui().Error(message.toStdString());
    };
    drift_ = new CalibrationDriftPage(std::move(h), this);
    return drift_;
}

// The flag toggles the sample-data button, then the conductivity rows are laid out again under the
// new flag.
void RawCalibrationDialog::SetDiagnostic(bool on) {
    diagnostic_ = on;
    dbCond2_->setVisible(on);
    ShowConductivityFields();
}

// Only switches diagnostics on. For a dialog 600 pixels wide, a double click at x >= 580 does so;
// showEvent is what switches it off again. The base handler still runs either way.
void RawCalibrationDialog::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->position().x() >= width() - kDiagnosticEdge)
        SetDiagnostic(true);
    QDialog::mouseDoubleClickEvent(e);
}

// The trimmed number as typed; whitespace around it never reaches file names or written values.
std::string RawCalibrationDialog::Instrument() const {
    return edtInst_->text().trimmed().toStdString();
}

// Every opening clears a previous abort, so an earlier close does not stop the next write. It also
// re-arms the report headings, hides diagnostics and refreshes the Show buttons.
void RawCalibrationDialog::showEvent(QShowEvent* e) {
    links_.Dialogue.ClearAbort();
    tempHeadingPrinted_ = condHeadingPrinted_ = false;
    SetDiagnostic(false);
    UpdateShowButtons();
    QDialog::showEvent(e);
}

// Any close, including the Close button through reject, aborts a running write or readout. The
// closing itself does not wait for that to end, and reading_ and writing_ are left to their owners
// to clear.
void RawCalibrationDialog::done(int result) {
    if (writing_ || reading_)
        links_.Dialogue.Abort();  // ends the write; it clears the flag when it has ended
    QDialog::done(result);
}

// Defined here, where QPrinter is a complete type, because destroying printer_ (a
// std::unique_ptr<QPrinter>) needs its full definition.
RawCalibrationDialog::~RawCalibrationDialog() = default;

}  // namespace vx
