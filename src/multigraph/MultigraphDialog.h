// The multigraph window: all channels of the selected range in one chart,
// with the curves' tick boxes, values and colours beside it. It is not
// modal and stays open beside the main window; "Hide" and "Close" only
// hide it. While a live download runs it is fed one record at a time.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "data/SettingsStore.h"
#include "graphs/ColourSettings.h"
#include "graphs/QcPoints.h"
#include "multigraph/CurveTable.h"
#include "multigraph/CurveValues.h"
#include "multigraph/MultigraphSettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class QRadioButton;

namespace vx {

class CurvePanel;
class MultigraphChart;

// What the window needs to know of a live download before its records come.
struct LiveStart {
    std::int32_t ChannelFlags = 0;
    // Seconds per measurement; 0: taken from the first record that has one.
    int IntervalSeconds = 0;
};

class MultigraphDialog : public QDialog {
    Q_OBJECT
  public:
    // The session, catalogue and settings store belong to the main window
    // and outlive the window.
    MultigraphDialog(Session& s, const ChannelCatalogue& cat, SettingsStore& settings,
                     QWidget* parent = nullptr);
    ~MultigraphDialog() override;

    // Loads the selected range and shows the window.
    void Open();
    // Caption, channels and the selected range again (after the file, the
    // selection or a display option changed). While a live download runs
    // only the caption is renewed.
    void Redraw();

    // The legend background, the graph background and the ten curve colours.
    void SetColours(const ColourSettings& colours);
    // The latitude/longitude panel follows the GPS display option.
    void SetGpsDisplay(bool on);
    // The TEOS-10 option: the SA, CT, sigma0 and N2 curves can be ticked
    // (from the next Redraw).
    void SetTeos10(bool on) { teos10_ = on; }
    // The quality flags: flagged points ringed, or left out with `Hide`.
    void SetQc(const GraphQc& qc) { qc_ = qc; }
    // Decimal degrees, south and west negative.
    void SetPosition(double latitude, double longitude);

    // --- live download ----------------------------------------------------------
    void BeginLive(const LiveStart& start);
    // Record `index` of the store was completed: a new point, or the last
    // point again when the same record comes twice. Starts a live feed with
    // the download's channel flags when none was begun.
    void AddLivePoint(int index, std::int32_t channelFlags);
    void EndLive();
    bool Live() const { return live_; }
    // The live download's start, the store index of its first point (-1
    // before one came) and its points so far.
    const LiveStart& LiveInfo() const { return liveStart_; }
    int LiveFirstIndex() const { return liveFirstIndex_; }

    // --- popup menu -------------------------------------------------------------
    // The chart with its axis titles as an image and as SVG; the caller owns it.
    QMimeData* ChartMimeData();
    void CopyToClipboard();
    // "No data in series" without a point, else printRequested.
    void Print();

    MultigraphChart* Chart() const { return chart_; }
    CurvePanel* Panel() const { return panel_; }
    QCheckBox* WideBox() const { return cbWide_; }
    QRadioButton* DepthBaseButton() const { return rbDepth_; }
    QRadioButton* TimeBaseButton() const { return rbTime_; }
    QCheckBox* ShowAllBox() const { return cbShowAll_; }
    QLabel* RangeLabel() const { return lblRange_; }
    QWidget* PositionPanel() const { return positionPanel_; }
    QLineEdit* LatitudeField() const { return edLat_; }
    QLineEdit* LongitudeField() const { return edLon_; }
    QPushButton* HideButton() const { return btnHide_; }
    QPushButton* CloseButton() const { return btnClose_; }
    QMenu* PopupMenu() const { return popup_; }
    const MultigraphSettings& Remembered() const { return settings_; }
    const CurveTable& Table() const { return table_; }

  signals:
    void printRequested();
    void colourSettingsRequested();

  protected:
    void hideEvent(QHideEvent* e) override;

  private:
    void BuildControls();
    void ApplyTable();
    void ApplyColours();
    void UpdateBaseItems();
    void Remember();
    void CurveToggled(Curve c, bool on);
    void WideToggled(bool on);
    void BaseChosen(GraphBase base);
    void ShowAllToggled(bool on);
    char Separator() const;

    Session& s_;
    const ChannelCatalogue& cat_;
    SettingsStore& store_;
    MultigraphSettings settings_;
    ColourSettings colours_;
    CurveTable table_;

    bool live_ = false;
    bool teos10_ = false;
    GraphQc qc_;
    LiveStart liveStart_;
    ValueContext liveContext_;
    int lastLiveIndex_ = -1;
    int liveFirstIndex_ = -1;

    MultigraphChart* chart_ = nullptr;
    CurvePanel* panel_ = nullptr;
    QWidget* sidePanel_ = nullptr;
    QCheckBox* cbWide_ = nullptr;
    QRadioButton* rbDepth_ = nullptr;
    QRadioButton* rbTime_ = nullptr;
    QCheckBox* cbShowAll_ = nullptr;
    QLabel* lblRange_ = nullptr;
    QWidget* positionPanel_ = nullptr;
    QLineEdit* edLat_ = nullptr;
    QLineEdit* edLon_ = nullptr;
    QPushButton* btnHide_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    QMenu* popup_ = nullptr;
};

}  // namespace vx
