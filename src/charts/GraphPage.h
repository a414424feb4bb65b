// The graph page: the legend area on top, then the upper and lower chart
// stacked (the T-S diagram takes the whole height). Build() draws the
// graph of the session's selection; the charts zoom, scroll and undo
// together; the popup menu copies the page, and the page can be written
// to a picture file.
#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>
#include <array>

#include "charts/ChartZoom.h"
#include "data/AppSettings.h"
#include "data/ChannelCatalogue.h"
#include "data/Session.h"
#include "graphs/CastMarks.h"
#include "graphs/ColourSettings.h"
#include "graphs/GraphBuilder.h"
#include "graphs/GraphState.h"
#include "graphs/Overlay.h"
#include "graphs/RangeValues.h"

class QAction;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace vx {

class ChartPlot;
class OverlayLegend;

class GraphPage : public QWidget {
    Q_OBJECT

  public:
    explicit GraphPage(QWidget* parent = nullptr);

    // The area above the charts for the legend panel (empty: no height).
    QWidget* LegendArea() const { return legendArea_; }
    // What the page says instead of charts when the file has none of the
    // graph's channels (hidden otherwise).
    QLabel* Note() const { return note_; }
    void SetLegend(QWidget* legend);
    ChartPlot& Upper() const { return *upper_; }
    ChartPlot& Lower() const { return *lower_; }
    // The popup menu of both charts; "Copy to Clipboard" is its last item,
    // and the graph kinds go above it.
    QMenu* PopupMenu() const { return menu_; }
    QAction* CopyAction() const { return copy_; }
    ChartZoom& Zoom() { return zoom_; }

    // Draws the graph of the selection, with its flagged points marked
    // (or left out) as `qc` says. The one-measurement outcome draws
    // nothing and emits oneMeasurement().
    GraphOutcome Build(Session& s, const ChannelCatalogue& cat, const GraphState& state,
                       const RangeValues& ranges, const std::array<int, kStdDepthCount>& stdDepths,
                       const ColourSettings& colours, const GraphQc& qc = {});
    // Draws an overlay instead: every curve in its colour, the overlay's
    // legend in place of the file's. The next Build() draws the file again.
    void BuildOverlay(const OverlayGraph& g, const ColourSettings& colours);
    bool OverlayShown() const { return overlayShown_; }
    // The overlay's legend as printed (nothing while no overlay is shown).
    std::vector<std::string> OverlayPrintLegend() const {
        return overlayShown_ ? overlayLines_ : std::vector<std::string>{};
    }
    const OverlayLegend& OverlayLegendPanel() const { return *overlayLegend_; }
    // The plan of the graph last built.
    const GraphPlan& Plan() const { return plan_; }
    // The parts of the cast marked on both charts (cleared by Build).
    void SetCastMarks(const std::vector<CastMark>& marks);

    // The spacing of the T-S diagram's isopycnals, kg/m3 (0: none); the
    // next Build() draws them.
    void SetIsopycnalStep(double step) { isopycnalStep_ = step; }
    double IsopycnalStep() const { return isopycnalStep_; }
    // The chart backgrounds and the line colour.
    void ApplyColours(const ColourSettings& colours);

    // Writes the page as a PNG, SVG or PDF picture by the file's suffix;
    // false with the reason in `error` when it could not.
    bool RenderTo(const QString& path, QString* error = nullptr);

  public slots:
    // The legend area and the charts (the lower only when shown), as an
    // image and as SVG.
    void CopyToClipboard();
    void UndoZoom() { zoom_.Undo(); }

  signals:
    void oneMeasurement();
    // A double click on a time graph: the record under the mouse.
    void showMeasurement(int recordIndex);
    // Files dropped on the page (for the overlay).
    void urlsDropped(const QList<QUrl>& urls);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void Connect(ChartPlot& chart);
    void StartBuild(const ColourSettings& colours);
    void FinishBuild();
    void Fill(ChartPlot& chart, const GraphPlan& p, const ValueChartPlan& plan,
              const PointSeries& points, bool upCast);
    void ShowCharts(const GraphPlan& plan);
    void SetColours(const ColourSettings& colours);
    // Both value axes get room for the widest label of either.
    void AlignValueLabels();
    void PopupAt(QPoint globalPos);
    void DoubleClickedAt(double x);
    // Lays out a page that was never shown, so that its picture has the
    // page's size.
    void PrepareForPainting();

    QVBoxLayout* legendLayout_;
    QWidget* legendArea_;
    OverlayLegend* overlayLegend_;
    QLabel* note_;
    ChartPlot* upper_;
    ChartPlot* lower_;
    QMenu* menu_;
    QAction* copy_;
    ChartZoom zoom_;
    // What a double click needs of the graph last drawn.
    GraphPlan plan_;
    bool timeGraphDrawn_ = false;
    bool building_ = false;
    bool overlayShown_ = false;
    std::vector<std::string> overlayLines_;
    int selFirst_ = 0, selLast_ = 0, interval_ = 0;
    double isopycnalStep_ = kDefaultIsopycnalStep;
};

}  // namespace vx
