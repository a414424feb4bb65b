// "Update measurement position": the start and end positions of each series
// of the open file, as degrees, minutes and hemisphere; OK stores them and
// saves the series lines.
#pragma once

#include <QDialog>
#include <set>

#include "data/Session.h"

class QTableWidget;

namespace vx {

class PositionDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Update measurement position";

    explicit PositionDialog(Session& s, QWidget* parent = nullptr);

    // Stores every edited row when all of them convert, and saves; otherwise says
    // which line is wrong, puts the cursor there and stays open.
    void accept() override;

  private:
    void Fill();

    Session& s_;
    QTableWidget* grid_;
    // Rows with a cell the user has edited: only these are read back, so
    // that a position shown to 4 decimals of a minute is not stored rounded.
    std::set<int> edited_;
};

// The menu command (the caller has checked that a file is open).
void RunPosDialog(QWidget* parent, Session& s);

}  // namespace vx
