// The multigraph's chart: one horizontal axis per active channel stacked
// above the plot, each in its curve's colour, and a vertical axis for depth
// (increasing downwards) or time. The chart keeps the points it shows.
//
// Mouse: the left button drags a zoom of the vertical axis (downwards;
// upwards undoes the zoom) and, with wide graphs, picks up an end of a
// channel axis in its band and moves it; the right button pans the vertical
// axis, or asks for the menu when released without moving.
#pragma once

#include <qcustomplot.h>

#include <QColor>
#include <QPoint>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "multigraph/AxisBands.h"
#include "multigraph/CurveFlags.h"
#include "multigraph/CurvePoints.h"
#include "multigraph/VerticalAxis.h"

class QRubberBand;

namespace vx {

class AxisDecorations;
class StepTicker;

class MultigraphChart : public QCustomPlot {
    Q_OBJECT
  public:
    static constexpr const char* kHint =
        "Use left buton for zoom and axis positioning and right for pan and menu";

    explicit MultigraphChart(QWidget* parent = nullptr);
    ~MultigraphChart() override;

    // --- flags ------------------------------------------------------------------
    bool WideGraphs() const { return wide_; }
    void SetWideGraphs(bool on);
    bool AllGrids() const { return allGrids_; }
    void SetAllGrids(bool on);
    GraphBase Base() const { return base_; }
    // Rewrites the y of every point and resets the vertical axis.
    void SetGraphBase(GraphBase base);
    double TimeStep() const { return timeStep_; }
    void SetTimeStep(double seconds);
    // From the points shown and the time step.
    const TimeUnitChoice& TimeUnit() const { return timeUnit_; }
    const QString& DepthUnit() const { return depthUnit_; }
    void SetDepthUnit(const QString& unit);
    // The vertical range is never shorter than this.
    double MinimumVerticalExtent() const { return minExtent_; }
    void SetMinimumVerticalExtent(double extent);
    void SetDecimalSeparator(char separator);

    // Drawing waits while the lock is held; the last EndUpdate redraws.
    void BeginUpdate() { ++lock_; }
    void EndUpdate();
    int UpdateLock() const { return lock_; }
    // Lays out the axes and replots (unless locked).
    void Redraw();

    // --- curves -----------------------------------------------------------------
    bool CurveVisible(Curve c) const { return visible_[CurveIndex(c)]; }
    void SetCurveVisible(Curve c, bool on);
    QColor CurveColour(Curve c) const { return colours_[CurveIndex(c)]; }
    void SetCurveColour(Curve c, const QColor& colour);
    // Written at the left end of the axis when titles are shown.
    void SetCurveTitle(Curve c, const QString& title);
    void SetAxisTitlesShown(bool on);
    void SetGraphBackground(const QColor& colour);
    QColor GraphBackground() const { return mBackgroundBrush.color(); }
    void SetFootText(const QString& text);
    QString FootText() const;

    // --- points -----------------------------------------------------------------
    const CurvePoints& Points() const { return points_; }
    void ClearPoints();
    void SetPoints(const CurvePoints& points);
    // One more measurement; a fixed vertical range moves to take it in.
    void AddPoint(const CurveValues& values);
    void ReplaceLastPoint(const CurveValues& values);
    // Rings at the flagged points of the curves (of the points last set).
    void SetFlagMarks(CurveFlagMarks marks);
    // The record indices a curve's rings stand at.
    std::vector<int> MarkedRecords(Curve c) const;
    // Points of a curve as drawn (0 for a hidden curve after a redraw).
    int DrawnPointCount(Curve c) const;
    QCPCurve* CurveGraph(Curve c) const { return curves_[CurveIndex(c)]; }
    QCPAxis* CurveAxis(Curve c) const { return axes_[CurveIndex(c)]; }
    QCPAxis* VerticalAxisOfChart() const { return yAxis; }

    // --- vertical axis ----------------------------------------------------------
    const VerticalAxis& Vertical() const { return vertical_; }
    AxisBounds VerticalDataExtent() const;
    void ZoomVertical(double a, double b);
    void PanVertical(double delta);
    // Back to the automatic range.
    void UndoZoom();

    // --- channel axes (wide graphs) ---------------------------------------------
    AxisSpan Span(Curve c) const { return spans_[CurveIndex(c)]; }
    void MoveAxisEnd(Curve c, AxisEnd end, double percent);
    // The visible curves in axis order, and where their axes lie.
    std::vector<Curve> VisibleCurves() const;
    int BandHeight() const;

  signals:
    // The right button was released without panning.
    void menuRequested(const QPoint& globalPos);

  protected:
    void updateLayout() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    static constexpr int kTickLength = 4;
    static constexpr int kAxisPen = 1;

    void SyncData();
    void SyncFlagMarks(const std::vector<double>& y);
    void ApplyAxes();
    bool UpdateLabelSteps();
    void PlaceDecorations();
    // The range of a channel axis: its data, widened to three increments;
    // side by side, rounded outwards to its label step as well.
    AxisBounds DataSegment(Curve c) const;
    AxisBounds Segment(Curve c) const;
    double PercentOfWidth(double x) const;
    std::optional<Curve> AxisInBandAt(const QPoint& p) const;
    VerticalLabelStyle LabelStyle() const;
    std::optional<double> NewestY() const;
    int VerticalLabelWidth() const;

    CurvePoints points_;
    bool dataDirty_ = true;
    bool wide_ = true;
    bool allGrids_ = false;
    GraphBase base_ = GraphBase::Depth;
    double timeStep_ = 1;
    TimeUnitChoice timeUnit_;
    QString depthUnit_ = QStringLiteral("m");
    double minExtent_ = 0;
    char separator_ = '.';
    int lock_ = 0;
    VerticalAxis vertical_;
    // The visible curves and their axes' places, as the last layout put them.
    std::vector<Curve> shown_;
    std::vector<AxisPlace> places_;

    std::array<bool, kCurveCount> visible_{};
    std::array<QColor, kCurveCount> colours_;
    std::array<QString, kCurveCount> titles_;
    std::array<AxisSpan, kCurveCount> spans_{};
    std::array<QCPAxis*, kCurveCount> axes_{};
    std::array<QCPCurve*, kCurveCount> curves_{};
    std::array<QCPCurve*, kCurveCount> markCurves_{};
    CurveFlagMarks marks_;
    std::array<QSharedPointer<StepTicker>, kCurveCount> tickers_;
    // Side by side: each axis' data rounded to its label step (last layout).
    std::array<std::optional<AxisBounds>, kCurveCount> labelled_{};
    QSharedPointer<StepTicker> verticalTicker_;
    AxisDecorations* decorations_;

    // Mouse state.
    enum class Drag { None, AxisEnd, Zoom, Pan };
    Drag drag_ = Drag::None;
    Curve dragCurve_ = Curve::Depth;
    AxisEnd dragEnd_ = AxisEnd::Start;
    QPoint pressAt_;
    bool moved_ = false;
    VerticalAxis panFrom_;
    QRubberBand* rubber_ = nullptr;
};

}  // namespace vx
