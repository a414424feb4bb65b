// The graph of a calibration fit: its points ("Points", each with an
// optional label) and the fitted curve ("Calculated"), under a title.
#pragma once

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

namespace vx {

class ChartPlot;

class CalibrationGraphDialog : public QDialog {
    Q_OBJECT
  public:
    using XY = std::vector<std::pair<double, double>>;
    explicit CalibrationGraphDialog(QWidget* parent = nullptr);

    void Show(const QString& title, const XY& points, const XY& curve,
              const std::vector<std::string>& labels = {});

    ChartPlot& Chart() const { return *chart_; }
    int PointCount() const;
    int CurveCount() const;
    QStringList PointLabels() const;

  private:
    ChartPlot* chart_;
};

}  // namespace vx
