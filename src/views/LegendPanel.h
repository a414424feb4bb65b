// The legend panel above the tables and graphs: which file, series,
// instrument and range are shown.
#pragma once

#include <QFrame>
#include <QStringList>
#include <string>
#include <vector>

#include "data/Session.h"
#include "views/ViewState.h"

class QVBoxLayout;

namespace vx {

class LegendPanel : public QFrame {
    Q_OBJECT

  public:
    LegendPanel(const Session& s, const ViewState& state, QWidget* parent = nullptr);
    QStringList Lines() const;
    // Lines below the legend's own for the page shown (the cast's parts and
    // layers beside a graph); none by default.
    void SetExtraLines(const std::vector<std::string>& lines);

  public slots:
    // The texts again, and shown or hidden as the legend option says.
    void Refresh();

  private:
    const Session& s_;
    const ViewState& state_;
    QVBoxLayout* layout_;
    std::vector<std::string> extra_;
};

}  // namespace vx
