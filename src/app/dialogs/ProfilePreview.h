// The preview of the "Output to" dialog: the whole profile and the one that
// goes out drawn on one chart (depth down, velocity across), their point
// counts, the largest deviation thinning made and the checks.
#pragma once

#include <QWidget>

#include "export/ProfilePlan.h"

class QCustomPlot;
class QLabel;
class QListWidget;

namespace vx {

class ProfilePreview : public QWidget {
    Q_OBJECT
  public:
    explicit ProfilePreview(QWidget* parent = nullptr);
    void Show(const ProfilePlan& plan, int rowLimit);

  private:
    QCustomPlot* plot_;
    QLabel* counts_;
    QLabel* deviation_;
    QListWidget* checks_;
};

}  // namespace vx
