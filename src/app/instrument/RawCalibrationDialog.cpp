#include "app/instrument/RawCalibrationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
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
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

#include "app/instrument/CalibrationComparePage.h"
#include "app/instrument/CalibrationDriftPage.h"
#include "app/instrument/CalibrationGraphDialog.h"
#include "app/instrument/CalReportPrint.h"
#include "app/instrument/CalWidgets.h"
#include "calibration/CalFiles.h"
#include "calibration/CalReports.h"
#include "calibration/CoefficientWrite.h"
#include "calibration/DayLog.h"
#include "calibration/LevelExtraction.h"
#include "calibration/NumberText.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "print/PrinterPage.h"

namespace vx {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// "." or "," as the decimal separator.
std::optional<double> NumberOfText(const QString& text) {
    return cal::ParseNumber(text.toStdString());
}

QLineEdit* Edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QTableWidget* PointsGrid(QWidget* parent, const char* name, const QString& raw,
                         const QString& ref) {
    auto* g = new QTableWidget(3, 2, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels({raw, ref});
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QSpinBox* RowsSpin(QWidget* parent, const char* name, QTableWidget* grid) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(1, cal::kMaxTableRows);
    s->setValue(grid->rowCount());
    QObject::connect(s, &QSpinBox::valueChanged, grid, &QTableWidget::setRowCount);
    return s;
}

// The instrument number as a part of a file name: letters, digits, "-"
// and "_" only, anything else (a "/" for one) becomes "_".
std::string SafeNamePart(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return out;
}

bool EndsWithTxt(const std::string& path) {
    return path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4))
                                       .compare(QStringLiteral(".txt"), Qt::CaseInsensitive) == 0;
}

// The example points of the sample-data button: a thermistor with
// A = 1.338e-3, B = 2.9056e-4, C = 8.31e-8, and a conductivity cell with
// a = 0.2233707, b = 5.784809375e-4, c = 1.35225e-10.
constexpr std::array<std::array<const char*, 2>, 4> kSampleTemperature = {
    {{"1000", "23.36518"}, {"2000", "5.94494"}, {"3000", "-3.38856"}, {"4000", "-9.66847"}}};
constexpr std::array<std::array<const char*, 2>, 4> kSampleConductivity = {
    {{"44800", "26.4107186840"},
     {"46400", "27.3560202160"},
     {"48000", "28.3020141000"},
     {"49600", "29.2487003360"}}};

// How near the right edge a double click turns the diagnostic fields on.
constexpr int kDiagnosticEdge = 20;

constexpr const char* kRefReadoutFile = "CalRefAutoSave";
constexpr const char* kInstReadoutFile = "CalInstAutoSave";

cal::CalTime Now() {
    const QDateTime t = QDateTime::currentDateTime();
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

}  // namespace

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
    menu_.Status = [this](std::string_view text) { status_->setText(Q(std::string(text))); };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    btnGraph_ = buttons->addButton(QStringLiteral("Graph"), QDialogButtonBox::ActionRole);
    btnGraph_->setObjectName(QStringLiteral("btnGraph"));
    btnGraph_->setAutoDefault(false);
    connect(btnGraph_, &QPushButton::clicked, this, [this] { Graph(); });
    // The Compare page has no fit, and the Drift page graphs its fits with
    // its own buttons.
    connect(pages_, &QTabWidget::currentChanged, this,
            [this](int page) { btnGraph_->setEnabled(page == 0 || page == 1); });
    auto* inst = new QFormLayout;
    inst->addRow(QStringLiteral("Instrument number"), edtInst_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inst);
    layout->addWidget(pages_);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    SetDiagnostic(false);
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
    btnPrintT_ = CalButton(page, "btnPrintT", QStringLiteral("Calc+&Print"));
    connect(btnPrintT_, &QPushButton::clicked, this, [this] { PrintTemperature(); });
    auto* saveT = CalButton(page, "btnSaveT", QStringLiteral("Inst file"));
    saveT->setToolTip(QStringLiteral("Save an instrument calibration file"));
    auto* openT = CalButton(page, "btnOpenT", QStringLiteral("Inst file"));
    openT->setToolTip(QStringLiteral("Open an instrument calibration file"));
    connect(saveT, &QPushButton::clicked, this,
            [this] { SaveInstFile(cal::CalKind::Temperature); });
    connect(openT, &QPushButton::clicked, this,
            [this] { OpenInstFile(cal::CalKind::Temperature); });

    connect(sgTemp_, &QTableWidget::itemChanged, this, [this] { CalcTemperature(); });
    connect(rowsTemp_, &QSpinBox::valueChanged, this, [this] { CalcTemperature(); });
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
    for (int i = 0; i < 3; ++i) {
        const std::string k = std::to_string(i + 1);
        edtReportR_[static_cast<std::size_t>(i)] = Edit(stdBox, ("edtR" + k).c_str());
        edtReportT_[static_cast<std::size_t>(i)] = Edit(stdBox, ("edtT" + k).c_str());
        stdGrid->addWidget(new QLabel(Q("R" + k), stdBox), i, 0);
        stdGrid->addWidget(edtReportR_[static_cast<std::size_t>(i)], i, 1);
        stdGrid->addWidget(new QLabel(Q("T" + k), stdBox), i, 2);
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
    for (int i = 0; i < 4; ++i)
        cbFormula_->addItem(QString::fromLatin1(cal::InfoOf(*cal::FormulaFromIndex(i)).Text));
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
    connect(sbShowRef_, &QPushButton::clicked, this, [this] {
        if (ShowFile)
            ShowFile(links_.Values.Vx800Directory + "/" + kRefReadoutFile);
    });
    connect(sbShowInst_, &QPushButton::clicked, this, [this] {
        if (ShowFile)
            ShowFile(links_.Values.Vx800Directory + "/" + kInstReadoutFile);
    });
    auto* saveC = CalButton(page, "btnSaveC", QStringLiteral("Inst file"));
    saveC->setToolTip(QStringLiteral("Save an instrument calibration file"));
    auto* openC = CalButton(page, "btnOpenC", QStringLiteral("Inst file"));
    openC->setToolTip(QStringLiteral("Open an instrument calibration file"));
    connect(saveC, &QPushButton::clicked, this,
            [this] { SaveInstFile(cal::CalKind::Conductivity); });
    connect(openC, &QPushButton::clicked, this,
            [this] { OpenInstFile(cal::CalKind::Conductivity); });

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
    ShowConductivityFields();
    UpdateShowButtons();
    return page;
}

QWidget* RawCalibrationDialog::ComparePage() {
    compare_ = new CalibrationComparePage(
        [this](bool reference) {
            return Readout(reference, std::string(), cal::kReferenceLevelThreshold);
        },
        [this] { StopReadout(); }, this);
    return compare_;
}

QWidget* RawCalibrationDialog::DriftPage() {
    CalibrationDriftPage::Hooks h;
    h.Instrument = [this] { return Instrument(); };
    h.SetInstrument = [this](const std::string& n) { edtInst_->setText(Q(n)); };
    h.SaveFile = [this](const char* prefix, const std::string& text) { SaveText(prefix, text); };
    h.OpenFile = [this](const char* prefix) { return OpenText(prefix); };
    h.Write = [this](const CalibrationDriftPage::CodeValues& values) { WriteDrift(values); };
    h.ShowGraph = [this](const QString& title, const cal::QuadraticFit& fit) {
        const cal::DriftGraph g = cal::DriftGraphOf(fit);
        graph_->Show(title, fit.Points, g.Curve, g.PointLabels);
        graph_->show();
    };
    h.Refuse = [this](const QString& message) {
        status_->setText(message);
        links_.S.Ui().Error(message.toStdString());
    };
    drift_ = new CalibrationDriftPage(std::move(h), this);
    return drift_;
}

cal::PointTable RawCalibrationDialog::Points(const QTableWidget& grid) {
    cal::PointTable table(static_cast<std::size_t>(grid.rowCount()));
    for (int row = 0; row < grid.rowCount(); ++row) {
        const auto cell = [&](int col) {
            const QTableWidgetItem* item = grid.item(row, col);
            const std::optional<double> v = item ? NumberOfText(item->text()) : std::nullopt;
            return v ? *v : cal::kNaN;
        };
        table[static_cast<std::size_t>(row)] = {cell(0), cell(1)};
    }
    return table;
}

cal::TemperatureOptions RawCalibrationDialog::TempOptions() const {
    cal::TemperatureOptions o;
    o.FourCoefficients = cb4coeff_->isChecked();
    o.OldKelvin = cbKelvin_->isChecked();
    o.Lsqfit = cbLsqfit_->isChecked();
    return o;
}

cal::CondFormula RawCalibrationDialog::Formula() const {
    return cal::FormulaFromIndex(cbFormula_->currentIndex()).value_or(cal::CondFormula::Linear);
}

void RawCalibrationDialog::CalcTemperature() {
    const cal::TemperatureOptions o = TempOptions();
    temp_ = cal::CalcTemperature(Points(*sgTemp_), o);
    QLineEdit* fields[] = {edtA_, edtB_, edtC_, edtD_};
    for (std::size_t i = 0; i < 4; ++i)
        fields[i]->setText(Q(cal::CoefficientField(temp_.Values[i])));
    tempForm_->setRowVisible(edtD_, o.FourCoefficients);
    // A calculation through exactly three points names them for the report.
    if (!o.FourCoefficients && temp_.ValidPoints == 3)
        SetTemperatureReportPoints(temp_.ReportPoints);
    // A minimiser run that did not converge says so in the B field.
    const std::string hint = temp_.BHint();
    edtB_->setToolTip(Q(hint));
    edtB_->setStyleSheet(hint.empty() ? QString() : QStringLiteral("color: red"));
    const bool enough = temp_.ValidPoints >= o.MinimumPoints();
    btnTestT_->setEnabled(enough);
    btnDayT_->setEnabled(enough);
    // Only computed coefficients are ever written.
    btnWriteT_->setEnabled(enough && temp_.HasCoefficients() && !writing_);
}

void RawCalibrationDialog::TestTemperature() {
    const std::optional<double> r = NumberOfText(edtTestR_->text());
    const cal::TemperatureOptions o = TempOptions();
    edtTestT_->setText(Q(cal::TemperatureTestText(temp_.Values, o.FourCoefficients, o.Kelvin(),
                                                  r.value_or(cal::kNaN))));
}

void RawCalibrationDialog::ShowConductivityFields() {
    const cal::CondFormula f = Formula();
    condForm_->setRowVisible(edtI_, f != cal::CondFormula::Linear);
    condForm_->setRowVisible(edtJ_, f == cal::CondFormula::Cubic);
    // The minimiser reports its evaluations and exit code, the least
    // squares their standard error.
    const bool minimiser = f == cal::CondFormula::Reciprocal;
    condForm_->setRowVisible(edt1r2_, diagnostic_);
    condForm_->setRowVisible(edtP_, diagnostic_ && !minimiser);
    condForm_->setRowVisible(edtIfn_, diagnostic_ && minimiser);
    condForm_->setRowVisible(edtIexit_, diagnostic_ && minimiser);
}

void RawCalibrationDialog::ShowConductivityStatistics() {
    const auto text = [](const std::optional<double>& x) {
        return x ? Q(cal::ExponentText(*x, 4)) : QString();
    };
    edt1r2_->setText(text(cond_.OneMinusR2));
    edtP_->setText(text(cond_.StandardError));
    const bool minimiser = cond_.Method == cal::CondMethod::Minimiser;
    edtIfn_->setText(minimiser ? QString::number(cond_.Evaluations) : QString());
    edtIexit_->setText(minimiser ? QString::number(cond_.ExitCode) : QString());
}

void RawCalibrationDialog::SetDiagnostic(bool on) {
    diagnostic_ = on;
    dbCond2_->setVisible(on);
    ShowConductivityFields();
}

void RawCalibrationDialog::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->position().x() >= width() - kDiagnosticEdge)
        SetDiagnostic(true);
    QDialog::mouseDoubleClickEvent(e);
}

void RawCalibrationDialog::FillSampleData() {
    // Only the tables change: nothing goes to an instrument.
    const auto fill = [](QTableWidget& grid, QSpinBox& rows, const auto& points) {
        const QSignalBlocker quiet(grid), quietRows(rows);
        grid.clearContents();
        grid.setRowCount(static_cast<int>(points.size()));
        rows.setValue(grid.rowCount());
        for (std::size_t row = 0; row < points.size(); ++row)
            for (std::size_t col = 0; col < 2; ++col)
                grid.setItem(static_cast<int>(row), static_cast<int>(col),
                             new QTableWidgetItem(QString::fromLatin1(points[row][col])));
    };
    fill(*sgTemp_, *rowsTemp_, kSampleTemperature);
    fill(*sgCond_, *rowsCond_, kSampleConductivity);
    CalcTemperature();
    CalcConductivity();
}

cal::PointTable RawCalibrationDialog::TemperatureReportPoints() const {
    cal::PointTable points;
    for (std::size_t i = 0; i < 3; ++i)
        points.push_back({NumberOfText(edtReportR_[i]->text()).value_or(cal::kNaN),
                          NumberOfText(edtReportT_[i]->text()).value_or(cal::kNaN)});
    return points;
}

void RawCalibrationDialog::SetTemperatureReportPoints(const cal::PointTable& points) {
    for (std::size_t i = 0; i < 3; ++i) {
        const cal::CalPoint p = i < points.size() ? points[i] : cal::CalPoint{};
        edtReportR_[i]->setText(Q(cal::FixedText(p.Raw, 2)));
        edtReportT_[i]->setText(Q(cal::FixedText(p.Ref, 5)));
    }
}

void RawCalibrationDialog::CalcConductivity() {
    const cal::CondFormula f = Formula();
    cond_ = cal::CalcConductivity(Points(*sgCond_), f, cond_.Values);
    QLineEdit* fields[] = {edtG_, edtH_, edtI_, edtJ_};
    for (std::size_t i = 0; i < 4; ++i)
        fields[i]->setText(Q(cal::CoefficientField(cond_.Values[i])));
    ShowConductivityStatistics();
    const bool enough = cond_.ValidPoints >= cal::InfoOf(f).MinimumPoints;
    btnTestC_->setEnabled(enough);
    btnDayC_->setEnabled(enough && cond_.HasCoefficients());
    btnWriteC_->setEnabled(enough && cond_.HasCoefficients() && !writing_);
}

void RawCalibrationDialog::TestConductivity() {
    const std::optional<double> n = NumberOfText(edtTestN_->text());
    edtTestC_->setText(
        Q(cal::ConductivityTestText(Formula(), cond_.Values, n.value_or(cal::kNaN))));
}

void RawCalibrationDialog::WriteTemperature() {
    // There is no test path: only the coefficients computed here are written.
    const std::optional<cal::CoefficientWrite> w =
        cal::TemperatureWrite(temp_.Values, cb4coeff_->isChecked());
    if (w) {
        CoefWriteRequest r;
        r.Values = w->Values;
        r.EndCodes = w->EndCodes;
        Write(std::move(r));
    }
}

void RawCalibrationDialog::WriteConductivity() {
    const std::optional<cal::CoefficientWrite> w = cal::ConductivityWrite(Formula(), cond_.Values);
    if (w) {
        CoefWriteRequest r;
        r.Values = w->Values;
        r.EndCodes = w->EndCodes;
        Write(std::move(r));
    }
}

void RawCalibrationDialog::WriteDrift(const std::vector<std::pair<std::string, std::string>>& values) {
    // The drift coefficients live in the sensor list, which has no end codes.
    CoefWriteRequest r;
    r.List = CoefficientList::Sensors;
    r.ChangePrompts = coefmenu::kSensorChangePrompts;
    r.Values = values;
    Write(std::move(r));
}

void RawCalibrationDialog::Write(CoefWriteRequest request) {
    if (writing_ || reading_)
        return;
    writing_ = true;
    btnWriteT_->setEnabled(false);
    btnWriteC_->setEnabled(false);
    drift_->SetWriteEnabled(false);
    if (ShowInstrument)
        ShowInstrument();
    const CoefWriteOutcome o = menu_.Write(request);
    links_.Dialogue.ClearAbort();  // the instrument page's next command is not aborted
    writing_ = false;
    const std::string told = DescribeWrite(o);
    status_->setText(Q(told));
    // A write that did not complete says which codes the instrument holds.
    if (!o.Complete() && !o.Aborted)
        links_.S.Ui().Error(told);
    drift_->SetWriteEnabled(true);
    CalcTemperature();
    CalcConductivity();
}

std::string RawCalibrationDialog::Instrument() const {
    return edtInst_->text().trimmed().toStdString();
}

void RawCalibrationDialog::DayFile(cal::CalKind kind) {
    const cal::CalTime t = Now();
    const std::string path = links_.Values.Vx800Directory + "/" + cal::DayLogName(kind, t);
    const std::string lines =
        kind == cal::CalKind::Temperature
            ? cal::TemperatureDayLines(Instrument(), t, Points(*sgTemp_), cb4coeff_->isChecked(),
                                       temp_.Values)
            : cal::ConductivityDayLines(Instrument(), t, Points(*sgCond_), Formula(), cond_.Values);
    const bool fresh = !FileExists(path);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (fresh)
        out << cal::DayLogHeader(kind);
    out << lines;
    out.close();
    if (!out) {
        links_.S.Ui().Error(path + ": could not be written.");
        return;
    }
    links_.S.Ui().Information(cal::DayLogSavedMessage(path));
}

void RawCalibrationDialog::SaveInstFile(cal::CalKind kind) {
    const bool temperature = kind == cal::CalKind::Temperature;
    SaveText(
        temperature ? cal::kTempFilePrefix : cal::kCondFilePrefix,
        temperature
            ? cal::TemperatureFileText(Instrument(), TempOptions(), Points(*sgTemp_), temp_.Values)
            : cal::ConductivityFileText(Instrument(), Formula(), Points(*sgCond_), cond_.Values));
}

void RawCalibrationDialog::SaveText(const char* prefix, const std::string& text) {
    const std::string folder = folder_.empty() ? links_.Values.Vx800Directory : folder_;
    const std::string proposed =
        folder + "/" + cal::CalFileName(prefix, SafeNamePart(Instrument()), Now());
    const bool drift = std::string_view(prefix) == cal::kDriftFilePrefix;
    std::optional<std::string> chosen = links_.S.Ui().AskSaveFileName(
        drift ? "Save drift file" : "Save instrument calibration file", "Text file|*.txt",
        proposed);
    if (!chosen || chosen->empty())
        return;
    std::string path = *chosen;
    if (!EndsWithTxt(path)) {
        const std::size_t slash = path.find_last_of('/');
        const std::size_t dot = path.find_last_of('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            path.erase(dot);
        path += ".txt";
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (FileExists(path) &&
        !links_.S.Ui().AskYesNo(cal::OverwriteQuestion(name), BoxKind::Information))
        return;
    Replacement file(path);
    if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Close() ||
        !file.CommitOver()) {
        links_.S.Ui().Error(file.Error());
        return;
    }
    folder_ = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::optional<std::pair<std::string, std::string>> RawCalibrationDialog::OpenText(const char* prefix) {
    const std::string folder = folder_.empty() ? links_.Values.Vx800Directory : folder_;
    const bool drift = std::string_view(prefix) == cal::kDriftFilePrefix;
    const std::optional<std::string> chosen = links_.S.Ui().AskOpenFileName(
        drift ? "Open drift file" : "Open instrument calibration file",
        cal::CalFileFilter(prefix, SafeNamePart(Instrument())), folder);
    if (!chosen || chosen->empty())
        return std::nullopt;
    // A file that cannot be read changes nothing.
    const std::optional<std::string> text = ReadFileBytes(*chosen);
    if (!text)
        return std::nullopt;
    const std::size_t slash = chosen->find_last_of('/');
    folder_ = slash == std::string::npos ? std::string(".") : chosen->substr(0, slash);
    return std::make_pair(*chosen, *text);
}

void RawCalibrationDialog::FillGrid(QTableWidget& grid, QSpinBox& rows, const cal::PointTable& table,
                          bool temperature) {
    const QSignalBlocker quiet(grid);
    grid.clearContents();
    rows.setValue(std::max<int>(static_cast<int>(table.size()), 1));
    grid.setRowCount(static_cast<int>(table.size()));
    for (int row = 0; row < static_cast<int>(table.size()); ++row) {
        const cal::CalPoint& p = table[static_cast<std::size_t>(row)];
        const std::string raw = !p.HasRaw()   ? std::string()
                                : temperature ? cal::TempRawText(p.Raw)
                                              : cal::CondCellText(p.Raw);
        const std::string ref = !p.HasRef()   ? std::string()
                                : temperature ? cal::TempRefText(p.Ref)
                                              : cal::CondCellText(p.Ref);
        grid.setItem(row, 0, new QTableWidgetItem(Q(raw)));
        grid.setItem(row, 1, new QTableWidgetItem(Q(ref)));
    }
}

void RawCalibrationDialog::OpenInstFile(cal::CalKind kind) {
    const bool temperature = kind == cal::CalKind::Temperature;
    const auto file = OpenText(temperature ? cal::kTempFilePrefix : cal::kCondFilePrefix);
    if (!file)
        return;
    const std::string* text = &file->second;
    if (temperature) {
        const cal::TemperatureFileContents f = cal::ReadTemperatureFile(*text, TempOptions());
        if (f.Instrument)
            edtInst_->setText(Q(*f.Instrument));
        {
            const QSignalBlocker a(cb4coeff_), b(cbKelvin_), c(cbLsqfit_);
            cb4coeff_->setChecked(f.Options.FourCoefficients);
            cbKelvin_->setChecked(f.Options.OldKelvin);
            cbLsqfit_->setEnabled(f.Options.FourCoefficients);
            cbLsqfit_->setChecked(f.Options.FourCoefficients && f.Options.Lsqfit);
        }
        FillGrid(*sgTemp_, *rowsTemp_, f.Table, true);
        CalcTemperature();
    } else {
        const cal::ConductivityFileContents f = cal::ReadConductivityFile(*text, Formula());
        if (f.Instrument)
            edtInst_->setText(Q(*f.Instrument));
        {
            const QSignalBlocker quiet(cbFormula_);
            cbFormula_->setCurrentIndex(static_cast<int>(f.Formula));
        }
        ShowConductivityFields();
        FillGrid(*sgCond_, *rowsCond_, f.Table, false);
        CalcConductivity();
    }
}

void RawCalibrationDialog::showEvent(QShowEvent* e) {
    links_.Dialogue.ClearAbort();
    tempHeadingPrinted_ = condHeadingPrinted_ = false;
    SetDiagnostic(false);
    UpdateShowButtons();
    QDialog::showEvent(e);
}

void RawCalibrationDialog::done(int result) {
    if (writing_ || reading_)
        links_.Dialogue.Abort();  // ends the write; it clears the flag when it has ended
    QDialog::done(result);
}

RawCalibrationDialog::~RawCalibrationDialog() = default;

QPrinter& RawCalibrationDialog::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

CalReadoutResult RawCalibrationDialog::Readout(bool reference, const std::string& fileName,
                                     double threshold) {
    if (reading_ || writing_)
        return {};
    reading_ = true;
    btnReadRef_->setEnabled(false);
    btnReadInst_->setEnabled(false);
    btnStop1_->setEnabled(true);
    compare_->SetReading(true);
    if (ShowInstrument)
        ShowInstrument();
    CalReadout readout(links_);
    readout.CloseAuxOn = CloseAuxOn;
    readout.ReopenAux = ReopenAux;
    const int port = reference ? std::max(links_.Values.RefInstPort, 1) : 0;
    const CalReadoutResult r = readout.Read(port, fileName, threshold);
    reading_ = false;
    btnReadRef_->setEnabled(true);
    btnReadInst_->setEnabled(true);
    btnStop1_->setEnabled(false);
    compare_->SetReading(false);
    UpdateShowButtons();
    if (r.Read && FileRead)
        FileRead();
    return r;
}

void RawCalibrationDialog::ReadIntoConductivity(bool reference) {
    const std::string file =
        links_.Values.Vx800Directory + "/" + (reference ? kRefReadoutFile : kInstReadoutFile);
    const CalReadoutResult r = Readout(
        reference, file, reference ? cal::kReferenceLevelThreshold : cal::kRawLevelThreshold);
    if (!r.Read)
        return;
    const int column = reference ? 1 : 0;
    {
        const QSignalBlocker quiet(sgCond_);
        if (sgCond_->rowCount() < static_cast<int>(r.Levels.size())) {
            const QSignalBlocker rows(rowsCond_);
            sgCond_->setRowCount(static_cast<int>(r.Levels.size()));
            rowsCond_->setValue(sgCond_->rowCount());
        }
        for (int i = 0; i < static_cast<int>(r.Levels.size()); ++i)
            sgCond_->setItem(
                i, column,
                new QTableWidgetItem(Q(cal::CondCellText(r.Levels[static_cast<std::size_t>(i)]))));
    }
    if (reference)
        lblRefInst_->setText(Q("Inst: " + r.Instrument + " - " + r.FirstDate));
    CalcConductivity();
}

void RawCalibrationDialog::UpdateShowButtons() {
    const std::string& dir = links_.Values.Vx800Directory;
    sbShowRef_->setEnabled(FileExists(dir + "/" + kRefReadoutFile + ".VX8"));
    sbShowInst_->setEnabled(FileExists(dir + "/" + kInstReadoutFile + ".VX8"));
}

void RawCalibrationDialog::StopReadout() {
    if (reading_)
        links_.Dialogue.Abort();
}

void RawCalibrationDialog::Graph() {
    CalibrationGraphDialog::XY points, curve;
    const bool temperature = pages_->currentIndex() == 0;
    const bool conductivity = pages_->currentIndex() == 1;
    if (!temperature && !conductivity)
        return;
    const cal::PointTable table = cal::ValidPoints(Points(temperature ? *sgTemp_ : *sgCond_));
    double lo = 0, hi = 0;
    for (const cal::CalPoint& p : table) {
        points.emplace_back(p.Raw, p.Ref);
        lo = points.size() == 1 ? p.Raw : std::min(lo, p.Raw);
        hi = points.size() == 1 ? p.Raw : std::max(hi, p.Raw);
    }
    const cal::TemperatureOptions o = TempOptions();
    const auto value = [&](double x) {
        return temperature
                   ? cal::ThermistorTemperature(temp_.Values, o.FourCoefficients, o.Kelvin(), x)
                   : cal::ConductivityValue(Formula(), cond_.Values, x);
    };
    if (!points.empty() && (temperature ? temp_.HasCoefficients() : cond_.HasCoefficients())) {
        const double margin = (hi - lo) * 0.1;
        const double from = std::max(lo - margin, hi > lo ? lo * 0.5 : 0.0);
        const double to = hi + margin;
        constexpr int kSamples = 401;
        for (int i = 0; i < kSamples; ++i) {
            const double x = from + (to - from) * i / (kSamples - 1);
            const double y = value(x);
            if (x > 0 && std::isfinite(y))
                curve.emplace_back(x, y);
        }
    }
    const double ssq = temperature ? temp_.Ssq : cond_.Ssq;
    const QString title =
        (temperature ? QStringLiteral("Temperature. ssq=") : QStringLiteral("Conductivity. ssq=")) +
        Q(cal::ExponentText(ssq, 4));
    graph_->Show(title, points, curve);
    graph_->show();
}

void RawCalibrationDialog::PrintLines(const std::vector<std::string>& lines) {
    QPrinter& printer = Printer();
    PreparePage(printer, false);
    const PageMargins margins =
        MarginsFromCentimetres(links_.Values.MarginLeft, links_.Values.MarginRight,
                               links_.Values.MarginTop, links_.Values.MarginBottom);
    if (PrintReportLines(printer, lines, margins) == 0)
        links_.S.Ui().Error("The report could not be printed.");
}

void RawCalibrationDialog::PrintTemperature() {
    TestTemperature();
    std::vector<std::string> lines;
    if (!tempHeadingPrinted_)
        lines = cal::TemperatureReportHeading(Instrument(), TemperatureReportPoints(),
                                              cb4coeff_->isChecked(), temp_.Values);
    lines.push_back(cal::TemperatureReportTest(edtTestR_->text().trimmed().toStdString(),
                                               edtTestT_->text().toStdString()));
    tempHeadingPrinted_ = true;
    PrintLines(lines);
}

void RawCalibrationDialog::PrintConductivity() {
    TestConductivity();
    const double n = NumberOfText(edtTestN_->text()).value_or(cal::kNaN);
    const double c = cal::ConductivityValue(Formula(), cond_.Values, n);
    // Only a report with a result is printed.
    if (!(c > -900))
        return;
    std::vector<std::string> lines;
    if (!condHeadingPrinted_)
        lines = cal::ConductivityReportHeading(Instrument(), Points(*sgCond_), cond_.Values);
    lines.push_back(cal::ConductivityReportTest(n, c));
    condHeadingPrinted_ = true;
    PrintLines(lines);
}

}  // namespace vx
