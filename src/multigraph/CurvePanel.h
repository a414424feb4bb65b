// "Select active graphs": a tick box per curve with a colour dot in the
// curve's colour and a read-only field with the value at the last
// measurement shown.
#pragma once

#include <QColor>
#include <QGroupBox>
#include <array>

#include "multigraph/CurveTable.h"
#include "multigraph/CurveValues.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vx {

class CurvePanel : public QGroupBox {
    Q_OBJECT
  public:
    explicit CurvePanel(QWidget* parent = nullptr);

    // Captions and which boxes can be ticked; `checked` per curve.
    void ShowTable(const CurveTable& table, const std::array<bool, kCurveCount>& checked);
    void SetColour(Curve c, const QColor& colour);
    void ShowValues(const CurveValues& values, const CurveTable& table, char separator);
    void ClearValues();

    QCheckBox* Box(Curve c) const { return boxes_[CurveIndex(c)]; }
    QLineEdit* Field(Curve c) const { return fields_[CurveIndex(c)]; }
    QLabel* Dot(Curve c) const { return dots_[CurveIndex(c)]; }

  signals:
    // The user ticked or unticked a curve.
    void curveToggled(vx::Curve c, bool on);

  private:
    std::array<QCheckBox*, kCurveCount> boxes_{};
    std::array<QLineEdit*, kCurveCount> fields_{};
    std::array<QLabel*, kCurveCount> dots_{};
};

}  // namespace vx
