// "Page setup": the four margins in centimetres, the two graph options and
// the printer's own setup. The labels follow the orientation the shown
// page prints in; a small preview shows it.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "print/PageGeometry.h"
#include "print/PageSetup.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;

namespace vx {

class MarginDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Page setup";

    // `printer` is set up by "&Printer" and outlives the dialog; `landscape`
    // asks for the orientation the shown page prints in.
    MarginDialog(const PageSetupValues& values, QPrinter& printer, std::function<bool()> landscape,
               QWidget* parent = nullptr);

    // The fields that read as numbers, and the two options.
    PageSetupValues Values() const;
    QLineEdit* Field(int side) const { return fields_[static_cast<std::size_t>(side)]; }
    QLabel* Label(int side) const { return labels_[static_cast<std::size_t>(side)]; }
    // The spin buttons of a field (0 left, 1 right, 2 top, 3 bottom).
    void Step(int side, int direction);

  private:
    // Labels, preview and strips for the orientation now prepared.
    void Prepare();

    PageSetupValues start_;
    QPrinter& printer_;
    std::function<bool()> landscape_;
    std::array<QLineEdit*, 4> fields_{};
    std::array<QLabel*, 4> labels_{};
    // The printer's strips in centimetres on the portrait sheet's sides.
    std::array<double, 4> strips_{0, 0, 0, 0};
    QCheckBox* portrait_;
    QCheckBox* single_;
    QLabel* preview_;
};

}  // namespace vx
