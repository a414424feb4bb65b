// The fits of the raw-data calibration dialog: the point tables read, the
// coefficients computed and tried on test values, the fit statistics, the
// sample points and the graph of a fit.
#include "app/instrument/RawCalibrationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "app/instrument/CalibrationGraphDialog.h"
#include "app/instrument/RawCalibrationParts.h"
#include "calibration/NumberText.h"

namespace vx {

namespace {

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

}  // namespace

// Reads every row of a two-column grid into a point table of the same length, column 0 as the
// first value of the point and column 1 as the second. A missing item or text that does not parse
// becomes kNaN rather than dropping the row, so table indices stay aligned with grid rows and
// later steps such as cal::ValidPoints in Graph decide which rows count.
cal::PointTable RawCalibrationDialog::Points(const QTableWidget& grid) {
    cal::PointTable table(static_cast<std::size_t>(grid.rowCount()));
    for (int row = 0; row < grid.rowCount(); ++row) {
        const auto cell = [&](int col) {
            const QTableWidgetItem* item = grid.item(row, col);
            const std::optional<double> v =
                item ? rawcal::NumberOfText(item->text()) : std::nullopt;
            return v ? *v : cal::kNaN;
        };
        table[static_cast<std::size_t>(row)] = {cell(0), cell(1)};
    }
    return table;
}

// A fresh copy of the three temperature check boxes; callers take it each time, so the options
// always match the boxes at the moment of the call.
cal::TemperatureOptions RawCalibrationDialog::TempOptions() const {
    cal::TemperatureOptions o;
    o.FourCoefficients = cb4coeff_->isChecked();
    o.OldKelvin = cbKelvin_->isChecked();
    o.Lsqfit = cbLsqfit_->isChecked();
    return o;
}

// Where cal::FormulaFromIndex gives no formula for the current combo index, the linear formula is
// used.
cal::CondFormula RawCalibrationDialog::Formula() const {
    return cal::FormulaFromIndex(cbFormula_->currentIndex()).value_or(cal::CondFormula::Linear);
}

// Recomputes the thermistor fit from the temperature grid into temp_, which the test, graph, print
// and write paths read afterwards, then refreshes the coefficient fields and every temperature
// button.
void RawCalibrationDialog::CalcTemperature() {
    const cal::TemperatureOptions o = TempOptions();
    temp_ = cal::CalcTemperature(Points(*sgTemp_), o);
    QLineEdit* fields[] = {edtA_, edtB_, edtC_, edtD_};
    // All four fields are filled even when D is hidden, so ticking four coefficients later shows
    // whatever the last fit left in the fourth value.
    for (std::size_t i = 0; i < 4; ++i)
        fields[i]->setText(rawcal::Q(cal::CoefficientField(temp_.Values[i])));
    tempForm_->setRowVisible(edtD_, o.FourCoefficients);
    // A calculation through exactly three points names them for the report.
    if (!o.FourCoefficients && temp_.ValidPoints == 3)
        SetTemperatureReportPoints(temp_.ReportPoints);
    // A minimiser run that did not converge says so in the B field.
    const std::string hint = temp_.BHint();
    edtB_->setToolTip(rawcal::Q(hint));
    edtB_->setStyleSheet(hint.empty() ? QString() : QStringLiteral("color: red"));
    // The minimum comes from the options, so ticking four coefficients can raise it and disable
    // the buttons on the same grid.
    const bool enough = temp_.ValidPoints >= o.MinimumPoints();
    // Below the minimum there is nothing to calculate, try or print.
    btnCalcT_->setEnabled(enough);
    btnPrintT_->setEnabled(enough);
    btnTestT_->setEnabled(enough);
    btnDayT_->setEnabled(enough);
    // Only computed coefficients are ever written.
    btnWriteT_->setEnabled(enough && temp_.HasCoefficients() && !writing_);
}

// An empty or unparsable resistance goes on as kNaN and cal::TemperatureTestText decides the text;
// the check boxes are read now, not as they were at the last calculation.
void RawCalibrationDialog::TestTemperature() {
    const std::optional<double> r = rawcal::NumberOfText(edtTestR_->text());
    const cal::TemperatureOptions o = TempOptions();
    edtTestT_->setText(rawcal::Q(cal::TemperatureTestText(temp_.Values, o.FourCoefficients,
                                                          o.Kelvin(), r.value_or(cal::kNaN))));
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

// Statistics the last fit did not produce leave their fields empty, and the evaluation count and
// exit code appear only when that fit used the minimiser, whatever formula is selected now.
void RawCalibrationDialog::ShowConductivityStatistics() {
    const auto text = [](const std::optional<double>& x) {
        return x ? rawcal::Q(cal::ExponentText(*x, 4)) : QString();
    };
    edt1r2_->setText(text(cond_.OneMinusR2));
    edtP_->setText(text(cond_.StandardError));
    const bool minimiser = cond_.Method == cal::CondMethod::Minimiser;
    edtIfn_->setText(minimiser ? QString::number(cond_.Evaluations) : QString());
    edtIexit_->setText(minimiser ? QString::number(cond_.ExitCode) : QString());
}

// Replaces both grids with the example points, sets each row spin box to the new row count, then
// runs both fits once so the fields and buttons match the new tables.
void RawCalibrationDialog::FillSampleData() {
    // Only the tables change: nothing goes to an instrument.
    const auto fill = [](QTableWidget& grid, QSpinBox& rows, const auto& points) {
        // With signals blocked, nothing connected to the grid or the spin box sees the half-filled
        // table; the explicit Calc calls below take their place.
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

// Always three points, one for each report row; a field that does not parse gives kNaN in that
// place.
cal::PointTable RawCalibrationDialog::TemperatureReportPoints() const {
    cal::PointTable points;
    for (std::size_t i = 0; i < 3; ++i)
        points.push_back({rawcal::NumberOfText(edtReportR_[i]->text()).value_or(cal::kNaN),
                          rawcal::NumberOfText(edtReportT_[i]->text()).value_or(cal::kNaN)});
    return points;
}

// Fewer than three points leave the remaining rows at a default cal::CalPoint; raw values get two
// decimals and reference values five.
void RawCalibrationDialog::SetTemperatureReportPoints(const cal::PointTable& points) {
    for (std::size_t i = 0; i < 3; ++i) {
        const cal::CalPoint p = i < points.size() ? points[i] : cal::CalPoint{};
        edtReportR_[i]->setText(rawcal::Q(cal::FixedText(p.Raw, 2)));
        edtReportT_[i]->setText(rawcal::Q(cal::FixedText(p.Ref, 5)));
    }
}

// Passes the previous coefficients in cond_.Values to cal::CalcConductivity together with the grid
// points, then shows the new values and statistics and sets the conductivity buttons.
void RawCalibrationDialog::CalcConductivity() {
    const cal::CondFormula f = Formula();
    cond_ = cal::CalcConductivity(Points(*sgCond_), f, cond_.Values);
    QLineEdit* fields[] = {edtG_, edtH_, edtI_, edtJ_};
    for (std::size_t i = 0; i < 4; ++i)
        fields[i]->setText(rawcal::Q(cal::CoefficientField(cond_.Values[i])));
    ShowConductivityStatistics();
    // Unlike the temperature page, the minimum depends on the selected formula and the Day button
    // also waits for coefficients.
    const bool enough = cond_.ValidPoints >= cal::InfoOf(f).MinimumPoints;
    btnCalcC_->setEnabled(enough);
    btnPrintC_->setEnabled(enough);
    btnTestC_->setEnabled(enough);
    btnDayC_->setEnabled(enough && cond_.HasCoefficients());
    btnWriteC_->setEnabled(enough && cond_.HasCoefficients() && !writing_);
}

// An empty or unparsable raw value goes on as kNaN; the text comes from the formula selected now
// and the last coefficients.
void RawCalibrationDialog::TestConductivity() {
    const std::optional<double> n = rawcal::NumberOfText(edtTestN_->text());
    edtTestC_->setText(
        rawcal::Q(cal::ConductivityTestText(Formula(), cond_.Values, n.value_or(cal::kNaN))));
}

// Plots the valid points of the visible tab and, where the fit has coefficients, its curve; a tab
// other than 0 or 1 shows nothing.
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
        // The first point seeds both ends of the raw range, so a zero start value never widens it.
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
        // The curve spans the raw range plus 10 % on each side, but never starts below half the
        // smallest raw value: raw 1000 to 4000 gives margin 300 and from = max(700, 500) = 700, to
        // = 4300, sampled every 9 units. A single point gives margin 0, so every sample sits at
        // that one raw value.
        const double margin = (hi - lo) * 0.1;
        const double from = std::max(lo - margin, hi > lo ? lo * 0.5 : 0.0);
        const double to = hi + margin;
        constexpr int kSamples = 401;
        for (int i = 0; i < kSamples; ++i) {
            const double x = from + (to - from) * i / (kSamples - 1);
            const double y = value(x);
            // Samples at or below zero raw value, or where the formula gives no finite result, are
            // left out of the curve.
            if (x > 0 && std::isfinite(y))
                curve.emplace_back(x, y);
        }
    }
    // The title shows the ssq of the visible page's last fit even when no curve could be drawn.
    const double ssq = temperature ? temp_.Ssq : cond_.Ssq;
    const QString title =
        (temperature ? QStringLiteral("Temperature. ssq=") : QStringLiteral("Conductivity. ssq=")) +
        rawcal::Q(cal::ExponentText(ssq, 4));
    graph_->Show(title, points, curve);
    graph_->show();
}

}  // namespace vx
