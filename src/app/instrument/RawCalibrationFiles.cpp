// The files of the raw-data calibration dialog: the day log, and the
// instrument calibration and drift files saved and opened.
#include "app/instrument/RawCalibrationDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <cctype>
#include <fstream>

#include "app/instrument/RawCalibrationParts.h"
#include "calibration/CalFiles.h"
#include "calibration/DayLog.h"
#include "data/FileIo.h"
#include "data/FileNames.h"

namespace vx {

namespace {

// The instrument number as a part of a file name: letters, digits, "-"
// and "_" only, anything else (a "/" for one) becomes "_".
std::string SafeNamePart(const std::string& text) {
    // The character is cast to unsigned char before isalnum, so bytes above 127 are passed as
    // valid values. For example, "A/12 b" becomes "A_12_b".
    std::string out;
    for (const char c : text)
        out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return out;
}

// Compares the last four characters without regard to case: "cal.TXT" matches; "txt" is too short
// to.
bool EndsWithTxt(const std::string& path) {
    return path.size() >= 4 && QString::fromStdString(path.substr(path.size() - 4))
                                       .compare(QStringLiteral(".txt"), Qt::CaseInsensitive) == 0;
}

// Local wall-clock time, split into the fields the calibration file and log names use.
cal::CalTime Now() {
    const QDateTime t = QDateTime::currentDateTime();
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

}  // namespace

// Appends one entry to the day log of the current day and kind. The entry uses the current table,
// the instrument number and the last fit's values, so it records whatever the fields show now.
void RawCalibrationDialog::DayFile(cal::CalKind kind) {
    const cal::CalTime t = Now();
    const std::string path = links_.Values.Vx800Directory + "/" + cal::DayLogName(kind, t);
    const std::string lines =
        kind == cal::CalKind::Temperature
            ? cal::TemperatureDayLines(Instrument(), t, Points(*sgTemp_), cb4coeff_->isChecked(),
                                       temp_.Values)
            : cal::ConductivityDayLines(Instrument(), t, Points(*sgCond_), Formula(), cond_.Values);
    // Existence is checked before opening in append mode, since that open creates the file; only a
    // new file gets the header.
    const bool fresh = !FileExists(path);
    // Binary mode writes the lines' bytes unchanged, with no newline translation.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (fresh)
        out << cal::DayLogHeader(kind);
    out << lines;
    // The file is closed before the stream is checked, so failures during the final flush are also
    // reported.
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
    // Files go to the folder last saved or opened, or to the instrument directory before any of
    // that happens.
    const std::string folder = folder_.empty() ? links_.Values.Vx800Directory : folder_;
    const std::string proposed =
        folder + "/" + cal::CalFileName(prefix, SafeNamePart(Instrument()), Now());
    // Drift and calibration files differ here only in the dialog title.
    const bool drift = std::string_view(prefix) == cal::kDriftFilePrefix;
    std::optional<std::string> chosen = links_.S.Ui().AskSaveFileName(
        drift ? "Save drift file" : "Save instrument calibration file", "Text file|*.txt",
        proposed);
    if (!chosen || chosen->empty())
        return;
    std::string path = *chosen;
    // Forces a .txt extension. "cal.dat" becomes "cal.txt" and "cal" becomes "cal.txt". In
    // "d.v2/cal" the dot lies before the last slash, so nothing is cut and the result is
    // "d.v2/cal.txt".
    if (!EndsWithTxt(path)) {
        const std::size_t slash = path.find_last_of('/');
        const std::size_t dot = path.find_last_of('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            path.erase(dot);
        path += ".txt";
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the file name, not the whole path, is shown in the overwrite question.
    if (FileExists(path) &&
        !links_.S.Ui().AskYesNo(cal::OverwriteQuestion(name), BoxKind::Information))
        return;
    // Any failed step among open, write, close and commit shows the Replacement's error and leaves
    // folder_ unchanged.
    Replacement file(path);
    if (!file.Open() || !file.Write(text.data(), text.size()) || !file.Close() ||
        !file.CommitOver()) {
        links_.S.Ui().Error(file.Error());
        return;
    }
    // A path without a slash remembers "." as the folder.
    folder_ = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::optional<std::pair<std::string, std::string>> RawCalibrationDialog::OpenText(
    const char* prefix) {
    // Uses the same folder as SaveText, and the filter is built from the prefix and the sanitized
    // instrument number.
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
    // folder_ moves only after the chosen file was actually read.
    folder_ = slash == std::string::npos ? std::string(".") : chosen->substr(0, slash);
    return std::make_pair(*chosen, *text);
}

// Grid signals are blocked, so the cells filled here do not each trigger a refit; the callers
// refit once afterwards.
void RawCalibrationDialog::FillGrid(QTableWidget& grid, QSpinBox& rows,
                                    const cal::PointTable& table, bool temperature) {
    const QSignalBlocker quiet(grid);
    grid.clearContents();
    // The spin cannot go below 1. The setRowCount call after it still sizes the grid to the table,
    // so an empty table leaves zero rows while the spin shows 1.
    rows.setValue(std::max<int>(static_cast<int>(table.size()), 1));
    grid.setRowCount(static_cast<int>(table.size()));
    for (int row = 0; row < static_cast<int>(table.size()); ++row) {
        const cal::CalPoint& p = table[static_cast<std::size_t>(row)];
        // A point without a raw or reference value gets an empty cell. Temperature cells use
        // separate raw and reference formats; conductivity cells use one format for both.
        const std::string raw = !p.HasRaw()   ? std::string()
                                : temperature ? cal::TempRawText(p.Raw)
                                              : cal::CondCellText(p.Raw);
        const std::string ref = !p.HasRef()   ? std::string()
                                : temperature ? cal::TempRefText(p.Ref)
                                              : cal::CondCellText(p.Ref);
        grid.setItem(row, 0, new QTableWidgetItem(rawcal::Q(raw)));
        grid.setItem(row, 1, new QTableWidgetItem(rawcal::Q(ref)));
    }
}

void RawCalibrationDialog::OpenInstFile(cal::CalKind kind) {
    const bool temperature = kind == cal::CalKind::Temperature;
    const auto file = OpenText(temperature ? cal::kTempFilePrefix : cal::kCondFilePrefix);
    if (!file)
        return;
    // The text is only parsed; the path in file->first is not used here.
    const std::string* text = &file->second;
    if (temperature) {
        // The reader is given the current options, and the parsed options then replace the check
        // boxes.
        const cal::TemperatureFileContents f = cal::ReadTemperatureFile(*text, TempOptions());
        // The instrument field changes only when the file names an instrument.
        if (f.Instrument)
            edtInst_->setText(rawcal::Q(*f.Instrument));
        {
            // The three boxes are blocked so their toggle handlers neither refit nor re-enable
            // LSQFIT. The enable and check rule of the cb4coeff_ handler is repeated by hand:
            // LSQFIT stays only with four coefficients.
            const QSignalBlocker a(cb4coeff_), b(cbKelvin_), c(cbLsqfit_);
            cb4coeff_->setChecked(f.Options.FourCoefficients);
            cbKelvin_->setChecked(f.Options.OldKelvin);
            cbLsqfit_->setEnabled(f.Options.FourCoefficients);
            cbLsqfit_->setChecked(f.Options.FourCoefficients && f.Options.Lsqfit);
        }
        // The grid is filled and the fit run last, so the fit uses the file's options and table
        // together.
        FillGrid(*sgTemp_, *rowsTemp_, f.Table, true);
        CalcTemperature();
    } else {
        const cal::ConductivityFileContents f = cal::ReadConductivityFile(*text, Formula());
        if (f.Instrument)
            edtInst_->setText(rawcal::Q(*f.Instrument));
        {
            const QSignalBlocker quiet(cbFormula_);
            // Blocked so the formula handler does not refit against the old table. The field
            // layout and the fit are run explicitly below, after the table is filled.
            cbFormula_->setCurrentIndex(static_cast<int>(f.Formula));
        }
        ShowConductivityFields();
        FillGrid(*sgCond_, *rowsCond_, f.Table, false);
        CalcConductivity();
    }
}

}  // namespace vx
