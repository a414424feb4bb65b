// The printed reports of the raw-data calibration dialog.
#include "app/instrument/RawCalibrationDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

#include "app/instrument/CalReportPrint.h"
#include "app/instrument/RawCalibrationParts.h"
#include "calibration/CalReports.h"
#include "print/PrinterPage.h"

namespace vx {

// Made on first use at high resolution and kept for the dialog's life, so later reports reuse the
// same printer.
QPrinter& RawCalibrationDialog::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// Margins come from the centimetre settings; a zero from PrintReportLines is shown as an error.
void RawCalibrationDialog::PrintLines(const std::vector<std::string>& lines) {
    QPrinter& printer = Printer();
    PreparePage(printer, false);
    const PageMargins margins =
        MarginsFromCentimetres(links_.Values.MarginLeft, links_.Values.MarginRight,
                               links_.Values.MarginTop, links_.Values.MarginBottom);
    if (PrintReportLines(printer, lines, margins) == 0)
        links_.S.Ui().Error("The report could not be printed.");
}

// The heading goes out only with the first report of the dialog; every later print adds just one
// test line. TestTemperature first brings the test result up to date with the typed resistance.
void RawCalibrationDialog::PrintTemperature() {
    // A report without coefficients says nothing (the button waits for them).
    if (!btnPrintT_->isEnabled())
        return;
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

// Prints the conductivity heading once, then a test line for each print.
void RawCalibrationDialog::PrintConductivity() {
    if (!btnPrintC_->isEnabled())
        return;
    TestConductivity();
    const double n = rawcal::NumberOfText(edtTestN_->text()).value_or(cal::kNaN);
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
