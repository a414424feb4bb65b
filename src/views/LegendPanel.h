// The legend panel above the tables and graphs: which file, series,
// instrument and range are shown.
#pragma once

#include <QFrame>
#include <QStringList>

#include "data/Session.h"
#include "views/ViewState.h"

class QVBoxLayout;

namespace vx {

class LegendPanel : public QFrame {
    Q_OBJECT

  public:
    LegendPanel(const Session& s, const ViewState& state, QWidget* parent = nullptr);
    QStringList Lines() const;

  public slots:
    // The texts again, and shown or hidden as the legend option says.
    void Refresh();

  private:
    const Session& s_;
    const ViewState& state_;
    QVBoxLayout* layout_;
};

}  // namespace vx
