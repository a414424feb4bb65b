// "Edit starting time": the start date and time of each series of the open
// file; OK retimes every record and saves the file set.
#pragma once

#include <QDialog>

#include "seawater/SelectionOps.h"

class QSpinBox;

namespace vx {

class TabList;

class ReferenceEditDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Edit starting time";

    explicit ReferenceEditDialog(StartTimeModel& model, QWidget* parent = nullptr);

    // Stores the fields into the model (the caller then runs its Ok()).
    void accept() override;

    TabList* SeriesList() const { return list_; }

  private:
    StartTimeModel::Fields Typed() const;
    void ShowFields();
    void FieldsChanged();

    StartTimeModel& model_;
    TabList* list_;
    QSpinBox* year_;
    QSpinBox* month_;
    QSpinBox* day_;
    QSpinBox* hour_;
    QSpinBox* minute_;
    QSpinBox* second_;
    bool showing_ = false;
};

// The menu command: with a file that has series lines, shows the dialog and
// on OK retimes and saves (a failed save is told). True when saved.
bool RunEditStartTimeDialog(QWidget* parent, Session& s);

}  // namespace vx
