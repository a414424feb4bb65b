// "Delete measurements from file": the range of measurement numbers and the
// channels that "Remove spikes" replaces by a straight line.
#pragma once

#include <QDialog>

#include "seawater/SpikeRemoval.h"

class QCheckBox;
class QLineEdit;

namespace vx {

class DeleteDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = kSpikeDialogCaption;

    // Shows the form (its caption names the file); OK writes the widgets
    // back into it.
    DeleteDialog(SpikeForm& form, QWidget* parent = nullptr);
    void accept() override;

  private:
    struct Box {
        SpikeCheckBox SpikeForm::*Field;
        QCheckBox* Widget;
    };
    void Show();
    void Take();

    SpikeForm& form_;
    QLineEdit* first_;
    QLineEdit* last_;
    std::vector<Box> boxes_;
};

// The dialog as RemoveSpikesCommand asks for it: false on Cancel.
bool RunDeleteDialog(QWidget* parent, SpikeForm& form);

// The menu command "Remove spikes...".
CommandResult RunRemoveSpikes(QWidget* parent, Session& s, ChannelCatalogue& cat);

}  // namespace vx
