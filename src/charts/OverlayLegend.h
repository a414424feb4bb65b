// The legend of an overlay graph: one line per drawn series, a swatch of
// its colour and "file, series, start time".
#pragma once

#include <QFrame>
#include <QStringList>
#include <vector>

#include "graphs/Overlay.h"

class QVBoxLayout;

namespace vx {

class OverlayLegend : public QFrame {
    Q_OBJECT

  public:
    explicit OverlayLegend(QWidget* parent = nullptr);
    void SetCurves(const std::vector<OverlayCurve>& curves);
    QStringList Lines() const { return lines_; }

  private:
    QVBoxLayout* layout_;
    QStringList lines_;
};

}  // namespace vx
