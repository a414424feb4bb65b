// The section along a transect drawn in a window of its own, with Print...
// and Save picture... (PNG, SVG or PDF).
#pragma once

#include <QDialog>

#include "data/Session.h"
#include "graphs/SectionPlan.h"

namespace vx {

class SectionChart;

class TransectWindow : public QDialog {
    Q_OBJECT
  public:
    TransectWindow(const Session& like, SectionPlan plan, QWidget* parent = nullptr);
    SectionChart* Chart() const { return chart_; }
    // Asks for a file name and writes the picture at the chart's size.
    void SavePicture();

  signals:
    void printRequested();

  private:
    const Session& like_;
    SectionChart* chart_;
};

}  // namespace vx
