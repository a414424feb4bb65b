// What the raw-data calibration dialog does with an instrument: the
// coefficient writes into its lists and the readouts into the tables.
#include "app/instrument/RawCalibrationDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>

#include "app/instrument/CalibrationComparePage.h"
#include "app/instrument/CalibrationDriftPage.h"
#include "app/instrument/RawCalibrationParts.h"
#include "calibration/CalFiles.h"
#include "calibration/CoefficientWrite.h"
#include "calibration/LevelExtraction.h"
#include "data/FileNames.h"

namespace vx {

// When cal::TemperatureWrite gives no write, nothing is sent and nothing is reported.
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

// As for temperature: no write from cal::ConductivityWrite means nothing is sent.
void RawCalibrationDialog::WriteConductivity() {
    const std::optional<cal::CoefficientWrite> w = cal::ConductivityWrite(Formula(), cond_.Values);
    if (w) {
        CoefWriteRequest r;
        r.Values = w->Values;
        r.EndCodes = w->EndCodes;
        Write(std::move(r));
    }
}

// Only the list, its change prompts and the given name–value pairs are set; no end codes are
// added.
void RawCalibrationDialog::WriteDrift(
    const std::vector<std::pair<std::string, std::string>>& values) {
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
    // The outcome text always reaches the status label; an aborted write is reported there only.
    const std::string told = DescribeWrite(o);
    status_->setText(rawcal::Q(told));
    // A write that did not complete says which codes the instrument holds.
    if (!o.Complete() && !o.Aborted)
        links_.S.Ui().Error(told);
    drift_->SetWriteEnabled(true);
    CalcTemperature();
    CalcConductivity();
}

// Reads levels from an instrument into the given file, one readout at a time and never during a
// write; a busy call returns a default result at once. The read and show buttons and the compare
// page stay in their reading state until the read returns.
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
    // A reference read uses the configured reference port but at least port 1 (a setting of 0
    // gives 1); an instrument read uses port 0.
    const int port = reference ? std::max(links_.Values.RefInstPort, 1) : 0;
    const CalReadoutResult r = readout.Read(port, fileName, threshold);
    reading_ = false;
    btnReadRef_->setEnabled(true);
    btnReadInst_->setEnabled(true);
    btnStop1_->setEnabled(false);
    compare_->SetReading(false);
    // A finished read may have created a readout file, so the show buttons are checked again.
    UpdateShowButtons();
    if (r.Read && FileRead)
        FileRead();
    return r;
}

// Puts the levels of a readout into the conductivity grid, the reference into column 1 and the
// instrument into column 0, then refits. The grid only grows: with 4 rows and 6 levels it becomes
// 6 rows, while 3 levels leave row 3 holding its old values.
void RawCalibrationDialog::ReadIntoConductivity(bool reference) {
    const std::string file = links_.Values.Vx800Directory + "/" +
                             (reference ? rawcal::kRefReadoutFile : rawcal::kInstReadoutFile);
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
            sgCond_->setItem(i, column,
                             new QTableWidgetItem(rawcal::Q(
                                 cal::CondCellText(r.Levels[static_cast<std::size_t>(i)]))));
    }
    // Only a reference read names its instrument and first date on the label.
    if (reference)
        lblRefInst_->setText(rawcal::Q("Inst: " + r.Instrument + " - " + r.FirstDate));
    CalcConductivity();
}

// Each show button is enabled only when the .VX8 file of its readout exists in the program
// directory.
void RawCalibrationDialog::UpdateShowButtons() {
    const std::string& dir = links_.Values.Vx800Directory;
    sbShowRef_->setEnabled(FileExists(dir + "/" + rawcal::kRefReadoutFile + ".VX8"));
    sbShowInst_->setEnabled(FileExists(dir + "/" + rawcal::kInstReadoutFile + ".VX8"));
}

// Only a readout can be stopped here; outside one the call does nothing.
void RawCalibrationDialog::StopReadout() {
    if (reading_)
        links_.Dialogue.Abort();
}

}  // namespace vx
