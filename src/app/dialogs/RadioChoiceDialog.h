// A dialog that asks for one item of a radio group (units, depth method,
// date format): the group, OK and Cancel.
#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QGroupBox;

namespace vx {

class RadioChoiceDialog : public QDialog {
    Q_OBJECT
  public:
    // `groupName` is the object name of the radio group.
    RadioChoiceDialog(const QString& caption, const char* groupName, const QString& groupTitle,
                    const QStringList& items, QWidget* parent = nullptr);

    // -1 when no item is checked.
    int ItemIndex() const;
    // An index outside the items checks the first one.
    void SetItemIndex(int index);
    QGroupBox* Group() const { return group_; }

  private:
    QGroupBox* group_;
    QButtonGroup* buttons_;
};

}  // namespace vx
