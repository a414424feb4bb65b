// "Scaling parameters": automatic value ranges for the graphs, taken from
// the selection, or a minimum and a maximum typed per quantity. The rules
// live in the widget-free ScaleDialog; this is its window.
#pragma once

#include <QDialog>
#include <array>

#include "graphs/ScaleDialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace vx {

class ScaleDialogWindow : public QDialog {
    Q_OBJECT
  public:
    // `scaling` changes as "Auto" and "Manual" are chosen; Cancel puts it
    // back as it was when the window opened.
    ScaleDialogWindow(Session& s, const ChannelCatalogue& cat, Scaling& scaling,
                      QWidget* parent = nullptr);

    // Manual mode: the fields become the range values; bounds that do not
    // enclose the data are kept after the session's prompter has warned.
    void accept() override;
    void reject() override;

  private:
    struct RowWidgets {
        QLabel* Label = nullptr;
        QLineEdit* Min = nullptr;
        QLineEdit* Max = nullptr;
    };
    void Choose(bool manual);
    void ShowRows();

    ScaleDialog model_;
    QRadioButton* auto_;
    QRadioButton* manual_;
    std::array<RowWidgets, kScaledQuantityCount> rows_{};  // in the order of kScaleFieldOrder
};

// Shows the dialog. True on OK: the graphs are drawn again with the
// scaling. Cancel leaves the scaling as it was.
bool RunScaleDialog(QWidget* parent, Session& s, const ChannelCatalogue& cat, Scaling& scaling);

}  // namespace vx
