// "Calibrate from raw data": the temperature and conductivity coefficients
// of an instrument computed from raw readings against reference values,
// tried on test values, appended to the day log and written into the
// instrument's coefficient list. Closing the dialog ends a write in
// progress. A double click near the dialog's right edge shows the fit
// statistics and the sample-data button until the dialog is closed.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

#include "app/instrument/CalReadout.h"
#include "app/instrument/InstrumentLinks.h"
#include "calibration/ConductivityCal.h"
#include "calibration/DayLog.h"
#include "calibration/TemperatureCal.h"
#include "link/CoefficientMenu.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QMouseEvent;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace vx {

class CalibrationComparePage;
class CalibrationDriftPage;
class CalibrationGraphDialog;

class RawCalibrationDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RawCalibrationDialog(InstrumentLinks links, QWidget* parent = nullptr);

    ~RawCalibrationDialog() override;

    // The main window shows its instrument page before a write.
    std::function<void()> ShowInstrument;
    // A readout replaced the open file: the views show it.
    std::function<void()> FileRead;
    // "Show" of a readout file: the main window opens it.
    std::function<void(const std::string& path)> ShowFile;
    // The auxiliary port steps aside while the reference instrument is read
    // on its port number.
    std::function<bool(int port)> CloseAuxOn;
    std::function<void()> ReopenAux;

    // The reports go to this printer (the default printer unless changed).
    QPrinter& Printer();
    CalibrationGraphDialog* GraphWindow() const { return graph_; }

    const cal::TemperatureResult& Temperature() const { return temp_; }
    const cal::ConductivityResult& Conductivity() const { return cond_; }

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    QWidget* TemperaturePage();
    QWidget* ConductivityPage();
    QWidget* ComparePage();
    QWidget* DriftPage();
    static cal::PointTable Points(const QTableWidget& grid);
    cal::TemperatureOptions TempOptions() const;
    cal::CondFormula Formula() const;
    void CalcTemperature();
    void CalcConductivity();
    void TestTemperature();
    void TestConductivity();
    void ShowConductivityFields();
    void ShowConductivityStatistics();
    // The three points the printed temperature report lists.
    cal::PointTable TemperatureReportPoints() const;
    void SetTemperatureReportPoints(const cal::PointTable& points);
    void SetDiagnostic(bool on);
    void FillSampleData();
    void WriteTemperature();
    void WriteConductivity();
    void Write(CoefWriteRequest request);
    void WriteDrift(const std::vector<std::pair<std::string, std::string>>& values);
    void DayFile(cal::CalKind kind);
    void SaveInstFile(cal::CalKind kind);
    void OpenInstFile(cal::CalKind kind);
    // The save and open of the calibration and drift files.
    void SaveText(const char* prefix, const std::string& text);
    std::optional<std::pair<std::string, std::string>> OpenText(const char* prefix);
    // The readouts into the conductivity table and the Compare page.
    CalReadoutResult Readout(bool reference, const std::string& fileName, double threshold);
    void ReadIntoConductivity(bool reference);
    void UpdateShowButtons();
    void StopReadout();
    void Graph();
    void PrintTemperature();
    void PrintConductivity();
    void PrintLines(const std::vector<std::string>& lines);
    static void FillGrid(QTableWidget& grid, QSpinBox& rows, const cal::PointTable& table,
                         bool temperature);
    std::string Instrument() const;

    InstrumentLinks links_;
    CoefficientMenu menu_;
    QTabWidget* pages_;
    QLineEdit* edtInst_;
    QLabel* status_;
    // Temperature page
    QTableWidget* sgTemp_;
    QSpinBox* rowsTemp_;
    QCheckBox *cb4coeff_, *cbKelvin_, *cbLsqfit_;
    QLineEdit *edtA_, *edtB_, *edtC_, *edtD_;
    QFormLayout* tempForm_;
    QLineEdit *edtTestR_, *edtTestT_;
    // "Resistor value from STD": R1..R3 and T1..T3 of the printed report.
    std::array<QLineEdit*, 3> edtReportR_{}, edtReportT_{};
    QPushButton *btnCalcT_, *btnTestT_, *btnWriteT_, *btnDayT_;
    // Conductivity page
    QTableWidget* sgCond_;
    QSpinBox* rowsCond_;
    QComboBox* cbFormula_;
    QLineEdit *edtG_, *edtH_, *edtI_, *edtJ_;
    QFormLayout* condForm_;
    QLineEdit *edtTestN_, *edtTestC_;
    // Fit statistics: "1-r2:", "P:", "Ifn:", "Iexit:".
    QLineEdit *edt1r2_, *edtP_, *edtIfn_, *edtIexit_;
    QPushButton* dbCond2_;  // sample points into both tables
    bool diagnostic_ = false;
    QPushButton *btnCalcC_, *btnTestC_, *btnWriteC_, *btnDayC_;
    QPushButton *btnPrintT_, *btnPrintC_;
    QPushButton *btnReadRef_, *btnReadInst_, *btnStop1_, *sbShowRef_, *sbShowInst_;
    QLabel* lblRefInst_;
    QPushButton* btnGraph_;  // only the temperature and conductivity fits
    CalibrationComparePage* compare_;
    CalibrationDriftPage* drift_;
    CalibrationGraphDialog* graph_;
    std::unique_ptr<QPrinter> printer_;
    // The heading of each report is printed once after the dialog opens.
    bool tempHeadingPrinted_ = false, condHeadingPrinted_ = false;
    bool reading_ = false;

    std::string folder_;  // where the last calibration file was saved or opened
    cal::TemperatureResult temp_;
    cal::ConductivityResult cond_;
    bool writing_ = false;
};

}  // namespace vx
