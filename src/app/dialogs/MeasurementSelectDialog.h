// "Select first and last measurement": the series of the open file in a tab
// list, the first, last and count of the measurements to select, the
// up-cast choice and the shallow mask.
#pragma once

#include <QDialog>

#include "seawater/SelectionOps.h"

class QCheckBox;
class QLineEdit;

namespace vx {

class TabList;

class MeasurementSelectDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Select first and last measurement";

    // The model must have been opened. Without Cancel the dialog can only be
    // left by OK: right after a file is opened a selection must be made.
    MeasurementSelectDialog(SeriesSelectionModel& model, bool withCancel, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

    TabList* SeriesList() const { return list_; }

  private:
    enum class Field { First, Last, Count };
    void ShowFields();
    void FieldEdited(Field f);
    // Leaving a field clamps it to its limits; the other fields follow.
    void FieldLeft(Field f);
    QLineEdit* Edit(Field f) const;

    SeriesSelectionModel& model_;
    bool withCancel_;
    TabList* list_;
    QLineEdit* first_;
    QLineEdit* last_;
    QLineEdit* count_;
    QCheckBox* upCast_;
    QCheckBox* mask_;
};

// Shows the dialog for the open file; true when a selection was made (OK).
// A file without series lines gets the empty default selection and no
// dialog (false).
bool RunSelectDialog(QWidget* parent, Session& s, bool withCancel);

}  // namespace vx
