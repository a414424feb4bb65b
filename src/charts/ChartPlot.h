// One chart of the graph page: a QCustomPlot with the program's own axis
// titles (the title above the value axis, the x-axis title and the cast
// label on the footer line), the two-pass rounding of the value axis, the
// time units of the time axis and one line series. Mouse drags become
// zoom, scroll and popup requests that the page applies to both charts.
#pragma once

#include <qcustomplot.h>

#include <QStringList>
#include <memory>
#include <span>
#include <vector>

#include "charts/FastLineSeries.h"
#include "graphs/AxisRules.h"
#include "graphs/CastMarks.h"
#include "graphs/Isopycnals.h"
#include "graphs/QcPoints.h"
#include "graphs/TsLabels.h"

class QRubberBand;

namespace vx {

class ChartFooter;
class ChartStepTicker;
class IsopycnalLayer;
class TsLabelLayer;

class ChartPlot : public QCustomPlot {
    Q_OBJECT

  public:
    // How the x axis is labelled and titled.
    enum class Mode { Time = 0, Depth = 1, Ts = 2, Velocity = 3, CentredTime = 4, Other = 5 };

    explicit ChartPlot(QWidget* parent = nullptr);
    ~ChartPlot() override;

    // The x-axis titles of the depth graphs ("Meters" or "Decibars"), the
    // T-S diagram and velocity graphs; time graphs take their time unit's name.
    void SetXTitleDepth(const QString& t) { xTitleDepth_ = t; }
    void SetXTitleTs(const QString& t) { xTitleTs_ = t; }
    void SetXTitleVelocity(const QString& t) { xTitleVelocity_ = t; }
    const QString& XTitleDepth() const { return xTitleDepth_; }
    const QString& XTitleTs() const { return xTitleTs_; }
    const QString& XTitleVelocity() const { return xTitleVelocity_; }

    void SetMode(Mode mode) { mode_ = mode; }
    Mode CurrentMode() const { return mode_; }
    // "Down-cast selected" or "Up-cast selected" on the footer (depth mode).
    void SetCastLabel(bool shown, bool upCast);
    bool CastLabelShown() const { return castLabel_; }
    bool UpCast() const { return upCast_; }
    // Seconds per measurement in time mode, 1 otherwise.
    void SetXStep(double step) { xStep_ = step; }
    double XStep() const { return xStep_; }

    // The builder's (lower, upper) of the value axis; rounding starts over.
    void SetValueRange(double lower, double upper);
    double ValueLower() const { return valueLower_; }
    double ValueUpper() const { return valueUpper_; }
    void SetValueStep(const AxisStep& step);
    const AxisStep& ValueStep() const { return valueStep_; }
    // Depth grows downwards on the depth time graph.
    void SetValueInverted(bool on);
    // The label step the second rounding pass found (0 before it ran).
    double LabelStep() const { return labelStep_; }
    // 0 nothing drawn since the value range was set, 1 first pass, 2 second
    // pass, 3 the axis changed by the second pass and was drawn once more.
    int DrawPass() const { return drawPass_; }

    // While locked, Redraw() waits; the last unlock draws.
    void LockRedraw() { ++redrawLock_; }
    void UnlockRedraw();
    int RedrawLocks() const { return redrawLock_; }

    void SetTitle(const QString& title);
    const QString& Title() const { return title_; }
    // Left (default) or right alignment of the title.
    void SetTitleAlignment(Qt::Alignment a);
    // The x-axis title as the footer writes it (split at a carriage return).
    const QStringList& XTitleLines() const { return xTitleLines_; }
    QString CastLabelText() const;

    // Vertical lines at date labels, when the start-up setting asks for them.
    void SetDateGrid(std::vector<double> positions);
    void SetDateGridVisible(bool on);
    const std::vector<double>& DateGrid() const { return dateGrid_; }

    FastLineSeries& Series() { return *series_; }
    const FastLineSeries& Series() const { return *series_; }
    // Overlays: more lines over the series, each in a colour of its own;
    // an empty list removes them.
    struct OverlayLine {
        std::span<const double> X, Y;
        QColor Colour;
    };
    void SetOverlayLines(const std::vector<OverlayLine>& lines);
    int OverlayLineCount() const { return overlayCount_; }
    const FastLineSeries& OverlaySeries(int i) const {
        return *overlay_[static_cast<std::size_t>(i)];
    }
    // T-S diagram: the standard depths passed, labelled on every drawing.
    void SetDepthMarks(std::vector<StdDepthMark> marks);
    const std::vector<TsLabel>& DepthLabels() const;
    // T-S diagram: lines of equal density behind the points, every `step`
    // kg/m3 (nothing or a step that is not positive: none).
    void SetIsopycnals(std::optional<DensityScale> scale, double step);
    // The isopycnals of the last drawing.
    const std::vector<Isopycnal>& Isopycnals() const;

    // The parts of the cast as bands of colour behind the line, the full
    // height of the chart (none: no bands).
    void SetCastMarks(const std::vector<CastMark>& marks);
    const std::vector<CastMark>& CastMarks() const { return castMarks_; }
    static QColor CastMarkColour(CastMarkKind kind);

    // The points flagged suspect or fail, marked over the line with a
    // ring in their flag's colour (none: no marks).
    void SetFlaggedPoints(const FlaggedPoints& points);
    const FlaggedPoints& Flagged() const { return flagged_; }

    // The x axis follows the points: from 0 to the largest x (T-S: the
    // smallest to the largest salinity).
    void SetXAutomatic();
    void SetXWindow(double lower, double upper);
    bool XAutomatic() const { return xAutomatic_; }
    // The value axis keeps its present range (a zoom).
    void FixValueAxis() { valueFixed_ = true; }
    // A fixed value window (T-S zoom and scroll).
    void SetValueWindow(double lower, double upper);
    // Rounding from the builder's range again (undo zoom).
    void ReleaseValueAxis() { valueFixed_ = false; }
    bool ValueAxisFixed() const { return valueFixed_; }

    // Lays out the axes, rounds the value axis and draws, unless locked.
    void Redraw();
    // After a size change the widget was not told of (a page never shown).
    void SyncSize();

    void SetColours(const QColor& background, const QColor& line);
    QColor LineColour() const { return lineColour_; }

    // Widest label of the value axis: its formatted minimum and maximum
    // and the labels now shown.
    int ValueLabelWidth() const;
    // Reserves room for labels this wide, so that stacked plots line up.
    void SetValueLabelWidth(int pixels);

    // Pictures of the chart (clipboard, files) draw as vectors.
    void SetVectorPainting(bool on) { vectorPainting_ = on; }

  signals:
    // A rectangle dragged to the right with the left button, in axis units.
    void zoomDragged(double xFrom, double xTo, double yFrom, double yTo);
    // A rectangle dragged to the left.
    void undoZoomDragged();
    // The windows a right-button drag asks for.
    void panDragged(double xLower, double xUpper, double yLower, double yUpper);
    // A right click that did not drag.
    void popupRequested(QPoint globalPos);
    void doubleClickedAt(double x);
    void redrawn();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void ApplyXAxis();
    void RoundValueAxis();
    QCPRange AutomaticXRange() const;
    QString XTitle() const;
    void PanTo(QPoint pos);

    // In the order the program's charts have always declared them.
    QString xTitleDepth_ = QStringLiteral("Meters");
    QString xTitleTs_ = QStringLiteral("Salinity");
    QString xTitleVelocity_ = QStringLiteral("cm/s");
    Mode mode_ = Mode::Time;
    bool castLabel_ = false;
    bool upCast_ = false;
    double xStep_ = 1;
    double valueLower_ = 0, valueUpper_ = 1;
    double labelStep_ = 0;
    int drawPass_ = 0;
    int redrawLock_ = 0;
    QString title_;
    QStringList xTitleLines_;
    std::vector<double> dateGrid_;

    AxisStep valueStep_{0.1, "0.0"};
    bool xAutomatic_ = true;
    bool valueFixed_ = false;
    bool redrawPending_ = false;
    bool vectorPainting_ = false;
    bool dateGridVisible_ = false;
    QColor lineColour_ = Qt::red;

    std::unique_ptr<FastLineSeries> series_;
    // Kept for the next overlay once made: the plot owns their drawing.
    std::vector<std::unique_ptr<FastLineSeries>> overlay_;
    int overlayCount_ = 0;
    QSharedPointer<ChartStepTicker> xTicker_, yTicker_;
    QCPTextElement* titleElement_;
    ChartFooter* footer_;
    TsLabelLayer* depthLabels_;
    IsopycnalLayer* isopycnals_;
    std::vector<QCPItemStraightLine*> dateLines_;
    std::vector<CastMark> castMarks_;
    std::vector<QCPItemRect*> castBands_;
    FlaggedPoints flagged_;
    QCPGraph* suspectMarks_ = nullptr;
    QCPGraph* failMarks_ = nullptr;

    // The drag in progress.
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPoint pressPos_;
    bool dragged_ = false;
    QCPRange pressX_, pressY_;
    QRubberBand* band_;
};

// Pictures of the charts draw as vectors while this lives.
class VectorPainting {
  public:
    explicit VectorPainting(std::initializer_list<ChartPlot*> charts);
    ~VectorPainting();
    VectorPainting(const VectorPainting&) = delete;
    VectorPainting& operator=(const VectorPainting&) = delete;

  private:
    std::vector<ChartPlot*> charts_;
};

}  // namespace vx
