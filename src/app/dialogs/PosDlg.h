// "Update measurement position": the start and end positions of each series
// of the open file, as degrees, minutes and hemisphere; OK stores them and
// saves the series lines.
#pragma once

#include <QDialog>

#include "data/Session.h"

class QTableWidget;

namespace vx {

class TPosDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Update measurement position";

    explicit TPosDlg(Session& s, QWidget* parent = nullptr);

    // Stores every row when all of them convert, and saves; otherwise says
    // which line is wrong, puts the cursor there and stays open.
    void accept() override;

  private:
    void Fill();

    Session& s_;
    QTableWidget* grid_;
};

// The menu command (the caller has checked that a file is open).
void RunPosDialog(QWidget* parent, Session& s);

}  // namespace vx
