// StationEditDialog "Edit station": adds and edits entries of the station table.
// The fields and the checks on OK; the station page decides what follows.
#pragma once

#include <QDialog>

#include "stations/StationTable.h"

class QCheckBox;
class QFormLayout;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QPushButton;

namespace vx {

class StationEditDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit StationEditDialog(QWidget* parent = nullptr);

    // Add mode (`index` -1) with the defaults, or edit mode for an entry.
    void Load(const StationTable& table, int index);
    // The entry as the fields give it.
    StationStoredRecord Entry() const;
    void accept() override;

  private:
    void TypeChanged();
    void RelationChanged();

    const StationTable* table_ = nullptr;
    int index_ = -1;
    QLineEdit *edtName_, *edtFolder_, *edtPrefix_, *edtUrl_, *edtUser_, *edtPass_, *edtInt_,
        *edtDays_;
    QComboBox* cbType_;
    QCheckBox *cbInt_, *cbFTP_, *cbActive_;
    QRadioButton* relation_[3];
    QPushButton* loadBtn_;
    QFormLayout* form_;
};

}  // namespace vx
