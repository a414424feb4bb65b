// "Error in ref line": a header line whose instrument type the download
// does not know; the user gives the instrument number and the channels.
#pragma once

#include <QDialog>
#include <array>

#include "link/DownloadUi.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vx {

class ReferenceLineDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ReferenceLineDialog(QWidget* parent = nullptr);

    // Shows the form modally; OK writes the fields back into it.
    bool Edit(RefLineForm& form);

    void Load(const RefLineForm& form);
    void Store(RefLineForm& form) const;

    // The channel boxes in the order S, C, T, D, c, OX, OP, OF, OFOF, OT, OTOT.
    static constexpr std::size_t kBoxes = 11;
    QCheckBox* Box(std::size_t i) const { return boxes_[i]; }

  private:
    QLabel* lblReceivedAt_;
    QLabel* lblLine_;
    QLineEdit* edtInstNo_;
    std::array<QCheckBox*, kBoxes> boxes_{};
};

}  // namespace vx
