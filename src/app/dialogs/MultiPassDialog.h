// "Setup multiple pass standard depth": the sectioned standard depth table of
// a repeated (yo-yo) record, averaged over all passes in time windows.
#pragma once

#include <QDialog>

#include "data/AppSettings.h"
#include "data/SettingsStore.h"
#include "seawater/StandardTables.h"

class QCheckBox;
class QLineEdit;

namespace vx {

// What OK makes of the dialog: ticked, multi-pass mode is on with the
// maximum depth (no whole number: 0) and the averaging time (no whole number,
// or 0 or less: 1); unticked, it is off and the rest stays as it was.
MultiPassSettings MultiPassFromFields(bool ticked, const QString& maxDepth, const QString& avgTime,
                                      const MultiPassSettings& old);

class MultiPassDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Setup multiple pass standard depth";

    explicit MultiPassDialog(const MultiPassSettings& shown, QWidget* parent = nullptr);
    // The settings the fields give, `old` for what they leave unchanged.
    MultiPassSettings Chosen(const MultiPassSettings& old) const;

  private:
    QLineEdit* maxDepth_;
    QLineEdit* avgTime_;
    QCheckBox* show_;
};

// Shows the settings of `values`; OK takes the choice into `values` and
// stores its three values. True on OK (the caller rebuilds the depth tables).
bool RunMultiPassDialog(QWidget* parent, AppSettings& values, SettingsStore& store);

}  // namespace vx
