/*
 * Works out temperature and conductivity coefficients from raw and reference points typed into two
 * grids. Any cell edit, option change or Calc click recomputes into temp_ or cond_ through the cal
 * functions. The read-only coefficient fields are refilled, and the Test, Day file and Write
 * buttons are enabled by the number of valid points. Write sends the coefficients through menu_,
 * and writing_ blocks a second write while one runs. Day file appends rows to a log in the VX800
 * directory. The "Inst file" buttons save and load whole grids as text files, and folder_ keeps
 * the last folder used.
 */
#include "app/instrument/CalRawDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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

#include "calibration/CalFiles.h"
#include "calibration/CoefficientWrite.h"
#include "calibration/DayLog.h"
#include "calibration/NumberText.h"
#include "data/FileIo.h"
#include "data/FileNames.h"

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

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so without this, Enter in a point cell or test
    // field would press a Calc or Write button.
    b->setAutoDefault(false);
    return b;
}

QTableWidget* PointsGrid(QWidget* parent, const char* name, const QString& raw,
                         const QString& ref) {
    // The grid starts with three rows; the spin box from RowsSpin changes the count.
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
    // The spin box resizes the grid directly, so lowering it drops the last rows and whatever was
    // typed in them.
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
    // The match ignores case, so "CAL.TXT" counts as having the extension and is left as it is.
    return path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4))
                                       .compare(QStringLiteral(".txt"), Qt::CaseInsensitive) == 0;
}

cal::CalTime Now() {
    const QDateTime t = QDateTime::currentDateTime();
    // Local time, in the field order of cal::CalTime, used both for file names and inside the day
    // log.
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

}  // namespace

TCalRawDlg::TCalRawDlg(InstrumentLinks links, QWidget* parent)
    : QDialog(parent), links_(links), menu_(links.Dialogue, links.InstComm, links.Wait) {
    setWindowTitle(QStringLiteral("Calibrate from raw data"));
    edtInst_ = Edit(this, "edtInst");
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    pages_->addTab(TemperaturePage(), QStringLiteral("Temperature"));
    pages_->addTab(ConductivityPage(), QStringLiteral("Conductivity"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    // menu_ reports each step of a coefficient write into the status label.
    menu_.Status = [this](std::string_view text) { status_->setText(Q(std::string(text))); };
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* inst = new QFormLayout;
    inst->addRow(QStringLiteral("Instrument number"), edtInst_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inst);
    layout->addWidget(pages_);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    // Runs once at the start so the fields and buttons match the empty grids; with no valid
    // points, Test, Day file and Write start disabled.
    CalcTemperature();
    CalcConductivity();
}

QWidget* TCalRawDlg::TemperaturePage() {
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
    // LSQFIT only applies with four coefficients; the cb4coeff_ handler below enables it.
    cbLsqfit_->setEnabled(false);
    edtA_ = Edit(page, "edtA", true);
    edtB_ = Edit(page, "edtB", true);
    edtC_ = Edit(page, "edtC", true);
    edtD_ = Edit(page, "edtD", true);
    edtTestR_ = Edit(page, "edtTestR");
    edtTestT_ = Edit(page, "edtTestT", true);
    btnCalcT_ = Button(page, "CalcBtn3", QStringLiteral("Calc"));
    btnTestT_ = Button(page, "CalcBtn4", QStringLiteral("Calc"));
    btnWriteT_ = Button(page, "btnWriteT", QStringLiteral("Write"));
    btnDayT_ = Button(page, "btnDayT", QStringLiteral("Day file"));
    auto* saveT = Button(page, "btnSaveT", QStringLiteral("Inst file"));
    saveT->setToolTip(QStringLiteral("Save an instrument calibration file"));
    auto* openT = Button(page, "btnOpenT", QStringLiteral("Inst file"));
    openT->setToolTip(QStringLiteral("Open an instrument calibration file"));
    connect(saveT, &QPushButton::clicked, this,
            [this] { SaveInstFile(cal::CalKind::Temperature); });
    connect(openT, &QPushButton::clicked, this,
            [this] { OpenInstFile(cal::CalKind::Temperature); });

    connect(sgTemp_, &QTableWidget::itemChanged, this, [this] { CalcTemperature(); });
    // RowsSpin connected this signal to setRowCount first, and Qt calls slots in connection order,
    // so the grid is already resized when this recompute runs.
    connect(rowsTemp_, &QSpinBox::valueChanged, this, [this] { CalcTemperature(); });
    connect(cb4coeff_, &QCheckBox::toggled, this, [this](bool on) {
        cbLsqfit_->setEnabled(on);
        // Unchecking also toggles cbLsqfit_ when it was on, and its own handler recomputes too, so
        // CalcTemperature can run twice for one click.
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
    // Kept in tempForm_ so CalcTemperature can hide the D row when only three coefficients are
    // used.
    auto* coefficients = tempForm_ = new QFormLayout;
    coefficients->addRow(QStringLiteral("A"), edtA_);
    coefficients->addRow(QStringLiteral("B"), edtB_);
    coefficients->addRow(QStringLiteral("C"), edtC_);
    coefficients->addRow(QStringLiteral("D"), edtD_);
    coefficients->addRow(btnCalcT_);
    auto* test = new QHBoxLayout;
    test->addWidget(new QLabel(QStringLiteral("R"), page));
    test->addWidget(edtTestR_);
    test->addWidget(btnTestT_);
    test->addWidget(new QLabel(QStringLiteral("T"), page));
    test->addWidget(edtTestT_);
    auto* actions = new QHBoxLayout;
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
    layout->addLayout(test);
    layout->addLayout(actions);
    return page;
}

QWidget* TCalRawDlg::ConductivityPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsCond4"));
    sgCond_ =
        PointsGrid(page, "sgCond4", QStringLiteral("Factor (N)"), QStringLiteral("Measured (C)"));
    rowsCond_ = RowsSpin(page, "UpDownCond", sgCond_);
    cbFormula_ = new QComboBox(page);
    cbFormula_->setObjectName(QStringLiteral("cbFormula"));
    // The item texts come from the formula info in index order, so a combo index and
    // FormulaFromIndex of that index name the same formula.
    for (int i = 0; i < 4; ++i)
        cbFormula_->addItem(QString::fromLatin1(cal::InfoOf(*cal::FormulaFromIndex(i)).Text));
    // This relies on each CondFormula value being equal to its combo index, as Formula and
    // OpenInstFile also assume.
    cbFormula_->setCurrentIndex(static_cast<int>(cal::CondFormula::Linear));
    edtG_ = Edit(page, "EditG4", true);
    edtH_ = Edit(page, "EditH4", true);
    edtI_ = Edit(page, "EditI4", true);
    edtJ_ = Edit(page, "EditJ4", true);
    edtTestN_ = Edit(page, "edtTestN");
    edtTestC_ = Edit(page, "edtTestC", true);
    btnCalcC_ = Button(page, "CalcBtn5", QStringLiteral("Calc"));
    btnTestC_ = Button(page, "CalcBtn6", QStringLiteral("Calc"));
    btnWriteC_ = Button(page, "btnWriteC", QStringLiteral("Write"));
    btnDayC_ = Button(page, "btnDayC", QStringLiteral("Day file"));
    auto* saveC = Button(page, "btnSaveC", QStringLiteral("Inst file"));
    saveC->setToolTip(QStringLiteral("Save an instrument calibration file"));
    auto* openC = Button(page, "btnOpenC", QStringLiteral("Inst file"));
    openC->setToolTip(QStringLiteral("Open an instrument calibration file"));
    connect(saveC, &QPushButton::clicked, this,
            [this] { SaveInstFile(cal::CalKind::Conductivity); });
    connect(openC, &QPushButton::clicked, this,
            [this] { OpenInstFile(cal::CalKind::Conductivity); });

    connect(cbFormula_, &QComboBox::currentIndexChanged, this, [this] {
        // Fields are shown or hidden before the recompute, so the new formula's rows are visible
        // when their values are filled.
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
    coefficients->addRow(btnCalcC_);
    auto* test = new QHBoxLayout;
    test->addWidget(new QLabel(QStringLiteral("N"), page));
    test->addWidget(edtTestN_);
    test->addWidget(btnTestC_);
    test->addWidget(new QLabel(QStringLiteral("C"), page));
    test->addWidget(edtTestC_);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnWriteC_);
    actions->addWidget(btnDayC_);
    actions->addWidget(saveC);
    actions->addWidget(openC);
    auto* rows = new QHBoxLayout;
    rows->addWidget(new QLabel(QStringLiteral("Points"), page));
    rows->addWidget(rowsCond_);
    auto* left = new QVBoxLayout;
    left->addWidget(sgCond_);
    left->addLayout(rows);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(coefficients);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(test);
    layout->addLayout(actions);
    // Applies the Linear row visibility before the page is first shown, because setting the index
    // above emitted no signal while nothing was connected.
    ShowConductivityFields();
    return page;
}

cal::PointTable TCalRawDlg::Points(const QTableWidget& grid) {
    // There is one entry per grid row. A missing or unreadable cell becomes NaN, so blank rows
    // stay in the table, and the ValidPoints of the calculation count only the usable ones.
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

cal::TemperatureOptions TCalRawDlg::TempOptions() const {
    cal::TemperatureOptions o;
    o.FourCoefficients = cb4coeff_->isChecked();
    o.OldKelvin = cbKelvin_->isChecked();
    o.Lsqfit = cbLsqfit_->isChecked();
    return o;
}

cal::CondFormula TCalRawDlg::Formula() const {
    // An index with no formula, such as -1 for an empty box, falls back to Linear.
    return cal::FormulaFromIndex(cbFormula_->currentIndex()).value_or(cal::CondFormula::Linear);
}

void TCalRawDlg::CalcTemperature() {
    const cal::TemperatureOptions o = TempOptions();
    temp_ = cal::CalcTemperature(Points(*sgTemp_), o);
    QLineEdit* fields[] = {edtA_, edtB_, edtC_, edtD_};
    for (std::size_t i = 0; i < 4; ++i)
        fields[i]->setText(Q(cal::CoefficientField(temp_.Values[i])));
    // The D row is shown only with four coefficients; the field is still refilled from Values[3]
    // either way.
    tempForm_->setRowVisible(edtD_, o.FourCoefficients);
    // A minimiser run that did not converge says so in the B field.
    const std::string hint = temp_.BHint();
    edtB_->setToolTip(Q(hint));
    edtB_->setStyleSheet(hint.empty() ? QString() : QStringLiteral("color: red"));
    // The minimum depends on the options, so switching to four coefficients can disable the
    // buttons for the same grid.
    const bool enough = temp_.ValidPoints >= o.MinimumPoints();
    btnTestT_->setEnabled(enough);
    btnDayT_->setEnabled(enough);
    // Only computed coefficients are ever written.
    btnWriteT_->setEnabled(enough && temp_.HasCoefficients() && !writing_);
}

void TCalRawDlg::TestTemperature() {
    const std::optional<double> r = NumberOfText(edtTestR_->text());
    const cal::TemperatureOptions o = TempOptions();
    // An unreadable R is passed as NaN, and TemperatureTestText decides what to show for it.
    edtTestT_->setText(Q(cal::TemperatureTestText(temp_.Values, o.FourCoefficients, o.Kelvin(),
                                                  r.value_or(cal::kNaN))));
}

void TCalRawDlg::ShowConductivityFields() {
    const cal::CondFormula f = Formula();
    // For example, Linear shows only A3 and B3, and Cubic shows all four; the values in the hidden
    // fields are still computed.
    condForm_->setRowVisible(edtI_, f != cal::CondFormula::Linear);
    condForm_->setRowVisible(edtJ_, f == cal::CondFormula::Cubic);
}

void TCalRawDlg::CalcConductivity() {
    const cal::CondFormula f = Formula();
    // cond_.Values is read before cond_ is replaced, so the calculation also receives the previous
    // coefficients.
    cond_ = cal::CalcConductivity(Points(*sgCond_), f, cond_.Values);
    QLineEdit* fields[] = {edtG_, edtH_, edtI_, edtJ_};
    for (std::size_t i = 0; i < 4; ++i)
        fields[i]->setText(Q(cal::CoefficientField(cond_.Values[i])));
    const bool enough = cond_.ValidPoints >= cal::InfoOf(f).MinimumPoints;
    btnTestC_->setEnabled(enough);
    // Unlike the temperature page, Day file here needs computed coefficients as well as enough
    // points.
    btnDayC_->setEnabled(enough && cond_.HasCoefficients());
    btnWriteC_->setEnabled(enough && cond_.HasCoefficients() && !writing_);
}

void TCalRawDlg::TestConductivity() {
    const std::optional<double> n = NumberOfText(edtTestN_->text());
    edtTestC_->setText(
        Q(cal::ConductivityTestText(Formula(), cond_.Values, n.value_or(cal::kNaN))));
}

void TCalRawDlg::WriteTemperature() {
    // There is no test path: only the coefficients computed here are written.
    const std::optional<cal::CoefficientWrite> w =
        cal::TemperatureWrite(temp_.Values, cb4coeff_->isChecked());
    // An empty result writes nothing and shows nothing; the click has no effect.
    if (w)
        Write(w->Values, w->EndCodes);
}

void TCalRawDlg::WriteConductivity() {
    const std::optional<cal::CoefficientWrite> w = cal::ConductivityWrite(Formula(), cond_.Values);
    if (w)
        Write(w->Values, w->EndCodes);
}

void TCalRawDlg::Write(const std::vector<std::pair<std::string, std::string>>& values,
                       const std::vector<std::string>& endCodes) {
    // A second Write while one is still running returns at once.
    if (writing_)
        return;
    writing_ = true;
    // Both pages' Write buttons stay disabled until the recomputes at the end, because those check
    // writing_.
    btnWriteT_->setEnabled(false);
    btnWriteC_->setEnabled(false);
    // ShowInstrument is optional and is called only when set.
    if (ShowInstrument)
        ShowInstrument();
    CoefWriteRequest r;
    r.List = CoefficientList::Ctd;
    r.Values = values;
    r.EndCodes = endCodes;
    const CoefWriteOutcome o = menu_.Write(r);
    links_.Dialogue.ClearAbort();  // the instrument page's next command is not aborted
    // writing_ is cleared before the recomputes below, so they can enable the Write buttons again.
    writing_ = false;
    const std::string told = DescribeWrite(o);
    status_->setText(Q(told));
    // A write that did not complete says which codes the instrument holds.
    if (!o.Complete() && !o.Aborted)
        links_.S.Ui().Error(told);
    // These recomputes restore the enabled state of both pages' buttons after the write.
    CalcTemperature();
    CalcConductivity();
}

std::string TCalRawDlg::Instrument() const {
    // Surrounding spaces are dropped, so " 123 " gives "123" in file names and logs.
    return edtInst_->text().trimmed().toStdString();
}

void TCalRawDlg::DayFile(cal::CalKind kind) {
    const cal::CalTime t = Now();
    // The log name comes from the kind and the current time, so both pages can keep separate logs.
    const std::string path = links_.Values.Vx800Directory + "/" + cal::DayLogName(kind, t);
    const std::string lines =
        kind == cal::CalKind::Temperature
            ? cal::TemperatureDayLines(Instrument(), t, Points(*sgTemp_), cb4coeff_->isChecked(),
                                       temp_.Values)
            : cal::ConductivityDayLines(Instrument(), t, Points(*sgCond_), Formula(), cond_.Values);
    // Existence is checked before opening, because opening in append mode creates the file; the
    // header goes only into a new file.
    const bool fresh = !FileExists(path);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (fresh)
        out << cal::DayLogHeader(kind);
    out << lines;
    // Closing first flushes the file, so the stream state checked next covers a failed open and a
    // failed write.
    out.close();
    if (!out) {
        links_.S.Ui().Error(path + ": could not be written.");
        return;
    }
    links_.S.Ui().Information(cal::DayLogSavedMessage(path));
}

void TCalRawDlg::SaveInstFile(cal::CalKind kind) {
    const bool temperature = kind == cal::CalKind::Temperature;
    const char* prefix = temperature ? cal::kTempFilePrefix : cal::kCondFilePrefix;
    // folder_ stays empty until an instrument file has been saved or opened; until then, the VX800
    // directory is offered.
    const std::string folder = folder_.empty() ? links_.Values.Vx800Directory : folder_;
    const std::string proposed =
        folder + "/" + cal::CalFileName(prefix, SafeNamePart(Instrument()), Now());
    std::optional<std::string> chosen = links_.S.Ui().AskSaveFileName(
        "Save instrument calibration file", "Text file|*.txt", proposed);
    if (!chosen || chosen->empty())
        return;
    std::string path = *chosen;
    // Any extension after the last "/" is replaced: "cal.dat" becomes "cal.txt", while "a.b/cal"
    // only gains ".txt" because its dot is before the slash.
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
    const std::string text =
        temperature
            ? cal::TemperatureFileText(Instrument(), TempOptions(), Points(*sgTemp_), temp_.Values)
            : cal::ConductivityFileText(Instrument(), Formula(), Points(*sgCond_), cond_.Values);
    Replacement file(path);
    // A failure at any step reports the file's error and returns before folder_ is changed.
    if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Close() ||
        !file.CommitOver()) {
        links_.S.Ui().Error(file.Error());
        return;
    }
    // A bare file name with no "/" counts as being in the current folder, ".".
    folder_ = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void TCalRawDlg::FillGrid(QTableWidget& grid, QSpinBox& rows, const cal::PointTable& table,
                          bool temperature) {
    // Blocking the grid stops itemChanged from recomputing for each cell; the callers recompute
    // once when the grid is filled.
    const QSignalBlocker quiet(grid);
    grid.clearContents();
    // The spin box cannot go below 1, so an empty table shows 1 there. Its own signal resizes the
    // grid, and the next line then sets the exact count, which is 0 rows for an empty table.
    rows.setValue(std::max<int>(static_cast<int>(table.size()), 1));
    grid.setRowCount(static_cast<int>(table.size()));
    for (int row = 0; row < static_cast<int>(table.size()); ++row) {
        const cal::CalPoint& p = table[static_cast<std::size_t>(row)];
        // A point with no value gives an empty cell. Temperature uses separate formats for raw and
        // reference values, while conductivity uses one format for both.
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

void TCalRawDlg::OpenInstFile(cal::CalKind kind) {
    const bool temperature = kind == cal::CalKind::Temperature;
    const char* prefix = temperature ? cal::kTempFilePrefix : cal::kCondFilePrefix;
    const std::string folder = folder_.empty() ? links_.Values.Vx800Directory : folder_;
    const std::optional<std::string> chosen = links_.S.Ui().AskOpenFileName(
        "Open instrument calibration file", cal::CalFileFilter(prefix, SafeNamePart(Instrument())),
        folder);
    if (!chosen || chosen->empty())
        return;
    // A file that cannot be read changes nothing.
    const std::optional<std::string> text = ReadFileBytes(*chosen);
    if (!text)
        return;
    const std::size_t slash = chosen->find_last_of('/');
    // The folder is remembered as soon as the file has been read, before its contents are parsed.
    folder_ = slash == std::string::npos ? std::string(".") : chosen->substr(0, slash);
    if (temperature) {
        const cal::TemperatureFileContents f = cal::ReadTemperatureFile(*text, TempOptions());
        if (f.Instrument)
            edtInst_->setText(Q(*f.Instrument));
        {
            // The blockers stop the option handlers from recomputing against the old grid; the
            // single recompute comes after the grid is filled.
            const QSignalBlocker a(cb4coeff_), b(cbKelvin_), c(cbLsqfit_);
            cb4coeff_->setChecked(f.Options.FourCoefficients);
            cbKelvin_->setChecked(f.Options.OldKelvin);
            cbLsqfit_->setEnabled(f.Options.FourCoefficients);
            // This follows the rule of the cb4coeff_ handler: LSQFIT is only on when four
            // coefficients are used.
            cbLsqfit_->setChecked(f.Options.FourCoefficients && f.Options.Lsqfit);
        }
        FillGrid(*sgTemp_, *rowsTemp_, f.Table, true);
        CalcTemperature();
    } else {
        const cal::ConductivityFileContents f = cal::ReadConductivityFile(*text, Formula());
        if (f.Instrument)
            edtInst_->setText(Q(*f.Instrument));
        {
            // Blocked so the formula handler does not recompute against the old grid; the row
            // visibility is then set on the next line.
            const QSignalBlocker quiet(cbFormula_);
            cbFormula_->setCurrentIndex(static_cast<int>(f.Formula));
        }
        ShowConductivityFields();
        FillGrid(*sgCond_, *rowsCond_, f.Table, false);
        CalcConductivity();
    }
}

void TCalRawDlg::showEvent(QShowEvent* e) {
    // Clears any abort left from earlier, so commands sent from this dialog are not cut off from
    // the start.
    links_.Dialogue.ClearAbort();
    QDialog::showEvent(e);
}

void TCalRawDlg::done(int result) {
    if (writing_)
        links_.Dialogue.Abort();  // ends the write; it clears the flag when it has ended
    QDialog::done(result);
}

}  // namespace vx
