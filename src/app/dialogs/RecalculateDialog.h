// "Recalculate calibration coefficients": from an instrument's temperature
// coefficients A, B, C or conductivity coefficients G, H, I, the raw
// reading that gives a measured value, and the new constant term that
// makes a raw reading give a reference value. It changes no data.
#pragma once

#include <QDialog>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx {

class RecalculateDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RecalculateDialog(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Calc {
        QPushButton* Button;
        std::function<void()> Run;
    };
    QWidget* TemperatureTab();
    QWidget* ConductivityTab();
    QLineEdit* Field(const char* name);
    QLineEdit* Result(const char* name);
    // A coefficient field re-shown in exponent format when it is left.
    QLineEdit* Coefficient(const char* name);
    QPushButton* CalcButton(const char* name, std::initializer_list<QLineEdit*> inputs,
                            std::function<void()> run);
    void UpdateButtons();

    QTabWidget* tabs_;
    QLineEdit *edtA_, *edtB_, *edtC_, *edtG_, *edtH_, *edtI_;
    QLineEdit *edtInstT_, *edtInstC_;
    QLineEdit *edtMeasT_, *edtRawR_, *edtR_, *edtTref_, *edtNewA_;
    QLineEdit *edtMeasC_, *edtRawN_, *edtN_, *edtCref_, *edtNewG_;
    QPushButton *btnRawR_, *btnNewA_, *btnRawN_, *btnNewG_;
    std::vector<std::pair<QLineEdit*, Calc>> inputs_;
};

}  // namespace vx
