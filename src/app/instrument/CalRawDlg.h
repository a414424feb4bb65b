// "Calibrate from raw data": the temperature and conductivity coefficients
// of an instrument computed from raw readings against reference values,
// tried on test values, appended to the day log and written into the
// instrument's coefficient list. Closing the dialog ends a write in
// progress.
#pragma once

#include <QDialog>

#include "app/instrument/InstrumentLinks.h"
#include "calibration/ConductivityCal.h"
#include "calibration/DayLog.h"
#include "calibration/TemperatureCal.h"
#include "link/CoefficientMenu.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace vx {

class TCalRawDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TCalRawDlg(InstrumentLinks links, QWidget* parent = nullptr);

    // The main window shows its instrument page before a write.
    std::function<void()> ShowInstrument;

    const cal::TemperatureResult& Temperature() const { return temp_; }
    const cal::ConductivityResult& Conductivity() const { return cond_; }

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

  private:
    QWidget* TemperaturePage();
    QWidget* ConductivityPage();
    static cal::PointTable Points(const QTableWidget& grid);
    cal::TemperatureOptions TempOptions() const;
    cal::CondFormula Formula() const;
    void CalcTemperature();
    void CalcConductivity();
    void TestTemperature();
    void TestConductivity();
    void ShowConductivityFields();
    void WriteTemperature();
    void WriteConductivity();
    void Write(const std::vector<std::pair<std::string, std::string>>& values,
               const std::vector<std::string>& endCodes);
    void DayFile(cal::CalKind kind);
    void SaveInstFile(cal::CalKind kind);
    void OpenInstFile(cal::CalKind kind);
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
    QPushButton *btnCalcT_, *btnTestT_, *btnWriteT_, *btnDayT_;
    // Conductivity page
    QTableWidget* sgCond_;
    QSpinBox* rowsCond_;
    QComboBox* cbFormula_;
    QLineEdit *edtG_, *edtH_, *edtI_, *edtJ_;
    QFormLayout* condForm_;
    QLineEdit *edtTestN_, *edtTestC_;
    QPushButton *btnCalcC_, *btnTestC_, *btnWriteC_, *btnDayC_;

    std::string folder_;  // where the last calibration file was saved or opened
    cal::TemperatureResult temp_;
    cal::ConductivityResult cond_;
    bool writing_ = false;
};

}  // namespace vx
