// "Set graphics parameters": the colours of the legend panel, the chart
// backgrounds, the single-graph line and the multigraph curves, each a
// swatch and a button that open a colour picker. The rules live in the
// widget-free ColourDialog; this is its window.
#pragma once

#include <QColor>
#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "data/AppSettings.h"
#include "data/SettingsStore.h"
#include "graphs/ColourDialog.h"
#include "views/StoredColour.h"

class QFrame;

namespace vx {

class ColourDialogWindow : public QDialog {
    Q_OBJECT
  public:
    // `oxygenUnit` names the oxygen concentration curve ("mg/l", ...).
    ColourDialogWindow(const ColourSettings& current, std::int32_t buttonFaceBgr,
                       std::string_view oxygenUnit, SettingsStore& store,
                       QWidget* parent = nullptr);

    // Asked for a colour, preset to the swatch's; nothing when the user
    // cancels. The system colour picker unless replaced.
    std::function<std::optional<QColor>(const QColor&)> Picker;

    QColor Swatch(ColourId id) const { return ColourFromBgr(model_.Swatch(id)); }
    // The colours OK wrote to the store; valid after OK.
    const ColourSettings& Chosen() const { return chosen_; }
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void PickFor(ColourId id);
    void ShowSwatches();

    ColourDialog model_;
    SettingsStore& store_;
    ColourSettings chosen_;
    std::array<QFrame*, kColourCount> swatches_{};
};

// Shows the dialog; OK writes the colours to "Colors" and takes them into
// `values`. True on OK: the caller applies them to the charts, the legend
// and an open multigraph. Cancel writes nothing.
bool RunColorDialog(QWidget* parent, AppSettings& values, SettingsStore& store);

}  // namespace vx
