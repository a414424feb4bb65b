/*
 * Builds the multigraph chart, stores its settings and points, and answers the vertical-axis and
 * band hit tests. Each setter stores its value and calls Redraw, which does nothing while the
 * BeginUpdate lock is held. Setters that change what the points map to also set dataDirty_, so the
 * next SyncData (run by Redraw or by the layout) rebuilds every curve's data once. Each curve
 * plots its channel's values against the vertical value chosen by the base, with the point's index
 * as the curve's parameter. Zooming, panning and new points replace vertical_ through the
 * VerticalAxis functions.
 */
#include "multigraph/MultigraphChart.h"

#include <QFontMetrics>
#include <algorithm>

#include "graphs/ColourSettings.h"
#include "multigraph/AxisDecorations.h"
#include "multigraph/CurveTable.h"
#include "multigraph/StepTicker.h"
#include "views/StoredColour.h"

namespace vx {
namespace {

// The colours of the curves by their colour settings' defaults.
std::array<QColor, kCurveCount> DefaultCurveColours() {
    // TEOS-10 curves are shaded darker by kTeos10Shade; the others pass 100, and
    // QColor::darker(100) returns the colour unchanged.
    const ColourSettings defaults = DefaultColours();
    std::array<QColor, kCurveCount> colours;
    for (std::size_t k = 0; k < kCurveCount; ++k)
        colours[k] = ColourFromBgr(defaults[CurveColourId(CurveAt(k))])
                         .darker(IsTeos10(CurveAt(k)) ? kTeos10Shade : 100);
    return colours;
}

}  // namespace

MultigraphChart::MultigraphChart(QWidget* parent)
    : QCustomPlot(parent), colours_(DefaultCurveColours()) {
    setToolTip(QString::fromLatin1(kHint));
    // An empty interaction set turns off QCustomPlot's own dragging and zooming, so the chart's
    // mouse handlers can drive the axes.
    setInteractions(QCP::Interactions());
    // Only the left axis of the default four is used; the channel axes are added at the top below.
    xAxis->setVisible(false);
    xAxis2->setVisible(false);
    yAxis2->setVisible(false);
    // The top margin holds the channel axes' bands and is set by the layout.
    axisRect()->setAutoMargins(QCP::msLeft);

    // The vertical ticker is kept so the layout can later set its step and its label function.
    verticalTicker_ = QSharedPointer<StepTicker>::create();
    yAxis->setTicker(verticalTicker_);
    yAxis->setSubTicks(false);
    yAxis->setRangeReversed(true);  // depth grows downwards

    for (std::size_t k = 0; k < kCurveCount; ++k) {
        // One top axis per curve in curve-table order; axes_[k], tickers_[k] and curves_[k] all
        // share the index k.
        QCPAxis* a = axisRect()->addAxis(QCPAxis::atTop);
        a->setLowerEnding(QCPLineEnding(QCPLineEnding::esNone));
        a->setUpperEnding(QCPLineEnding(QCPLineEnding::esNone));
        // The decorations draw the line over the axis' share of the width.
        a->setBasePen(Qt::NoPen);
        a->setSubTicks(false);
        a->setTickLength(0, kTickLength);
        a->setTickLabelPadding(2);
        a->setPadding(0);
        tickers_[k] = QSharedPointer<StepTicker>::create();
        a->setTicker(tickers_[k]);
        axes_[k] = a;
        // A QCPCurve plots each channel value (the key, on the top axis) against depth or time
        // (the value, on yAxis).
        curves_[k] = new QCPCurve(a, yAxis);
        visible_[k] = !IsTeos10(CurveAt(k));  // those only when the dialog says
    }
    decorations_ = new AxisDecorations(this);
    // Before any points the time unit is chosen for an index of 0.
    timeUnit_ = MultigraphTimeUnit(0, timeStep_);
}

// decorations_ is created with new in the constructor and is deleted only here.
MultigraphChart::~MultigraphChart() {
    delete decorations_;
}

// --- flags ----------------------------------------------------------------------------

void MultigraphChart::SetWideGraphs(bool on) {
    wide_ = on;
    Redraw();
}

void MultigraphChart::SetAllGrids(bool on) {
    allGrids_ = on;
    Redraw();
}

void MultigraphChart::SetGraphBase(GraphBase base) {
    base_ = base;
    dataDirty_ = true;
    vertical_.Automatic = true;
    Redraw();
}

void MultigraphChart::SetTimeStep(double seconds) {
    // A step of zero or below falls back to 1 s, so a step of 0 becomes 1 and the stored step
    // stays positive.
    timeStep_ = seconds > 0 ? seconds : 1;
    dataDirty_ = true;
    Redraw();
}

void MultigraphChart::SetDepthUnit(const QString& unit) {
    depthUnit_ = unit;
    Redraw();
}

void MultigraphChart::SetMinimumVerticalExtent(double extent) {
    // Negative extents become 0, so ApplyAxes' Min + minExtent_ can never pull Max below the data.
    minExtent_ = std::max(extent, 0.0);
    Redraw();
}

void MultigraphChart::SetDecimalSeparator(char separator) {
    separator_ = separator;
    Redraw();
}

void MultigraphChart::EndUpdate() {
    // Nested Begin/End pairs count up and down; only the EndUpdate that brings the lock to 0
    // redraws, and an EndUpdate without a matching BeginUpdate does nothing.
    if (lock_ > 0 && --lock_ == 0)
        Redraw();
}

void MultigraphChart::Redraw() {
    if (lock_ > 0)
        return;
    // The data is synced before replot; the layout's own SyncData call then finds dataDirty_
    // already clear.
    SyncData();
    replot();
}

// --- curves ---------------------------------------------------------------------------

void MultigraphChart::SetCurveVisible(Curve c, bool on) {
    visible_[CurveIndex(c)] = on;
    Redraw();
}

void MultigraphChart::SetCurveColour(Curve c, const QColor& colour) {
    colours_[CurveIndex(c)] = colour;
    Redraw();
}

void MultigraphChart::SetCurveTitle(Curve c, const QString& title) {
    // This setter does not redraw; the title appears at the next layout.
    titles_[CurveIndex(c)] = title;
}

void MultigraphChart::SetAxisTitlesShown(bool on) {
    decorations_->TitlesShown = on;
    Redraw();
}

void MultigraphChart::SetGraphBackground(const QColor& colour) {
    setBackground(QBrush(colour));
    Redraw();
}

void MultigraphChart::SetFootText(const QString& text) {
    decorations_->FootText = text;
    Redraw();
}

QString MultigraphChart::FootText() const {
    return decorations_->FootText;
}

// --- points ---------------------------------------------------------------------------

void MultigraphChart::ClearPoints() {
    // Clearing also drops the flag rings and gives the vertical axis back to its automatic range.
    points_.Clear();
    marks_ = CurveFlagMarks{};
    dataDirty_ = true;
    vertical_.Automatic = true;
    Redraw();
}

void MultigraphChart::SetPoints(const CurvePoints& points) {
    points_ = points;
    marks_ = CurveFlagMarks{};
    dataDirty_ = true;
    vertical_.Automatic = true;
    Redraw();
}

// On a time base the y of point n is its index, so with 5 points the newest y is 4. On a depth
// base it is the last depth, or nothing when there are no depths.
std::optional<double> MultigraphChart::NewestY() const {
    if (base_ == GraphBase::Time)
        return points_.Count() - 1.0;
    const std::vector<double>& depths = points_.X(Curve::Depth);
    if (depths.empty())
        return std::nullopt;
    return depths.back();
}

void MultigraphChart::AddPoint(const CurveValues& values) {
    points_.Append(values);
    dataDirty_ = true;
    // A fixed vertical range moves only when there is a newest y to follow.
    if (const auto y = NewestY())
        vertical_ = FollowPoint(vertical_, *y);
    Redraw();
}

void MultigraphChart::ReplaceLastPoint(const CurveValues& values) {
    points_.ReplaceLast(values);
    dataDirty_ = true;
    if (const auto y = NewestY())
        vertical_ = FollowPoint(vertical_, *y);
    Redraw();
}

int MultigraphChart::DrawnPointCount(Curve c) const {
    const QCPCurve* curve = curves_[CurveIndex(c)];
    // Visibility is set by ApplyAxes, so the count reflects the last layout.
    return curve->visible() ? curve->dataCount() : 0;
}

void MultigraphChart::SyncData() {
    if (!dataDirty_)
        return;
    dataDirty_ = false;
    // The time unit is chosen from the last point's index; with no points, max keeps that index at
    // 0 instead of -1.
    timeUnit_ = MultigraphTimeUnit(std::max(points_.Count() - 1, 0), timeStep_);
    const std::vector<double> y = points_.Y(base_);
    // t holds 0, 1, 2, …, one entry per point. It is the curve's sort key, so points join in
    // measurement order even where the depth turns back.
    QVector<double> t(static_cast<qsizetype>(y.size()));
    for (qsizetype k = 0; k < t.size(); ++k)
        t[k] = static_cast<double>(k);
    const QVector<double> values(y.begin(), y.end());
    for (std::size_t k = 0; k < kCurveCount; ++k) {
        const std::vector<double>& x = points_.X(CurveAt(k));
        // A channel without values, or a chart without vertical values, gets an empty curve.
        if (x.empty() || y.empty())
            curves_[k]->data()->clear();
        else
            curves_[k]->setData(t, QVector<double>(x.begin(), x.end()), values, true);
    }
    // The flag rings are placed with the same vertical values as the curves.
    SyncFlagMarks(y);
}

// --- vertical axis --------------------------------------------------------------------

AxisBounds MultigraphChart::VerticalDataExtent() const {
    // The extent comes from the depth range on a depth base and from the point count on a time
    // base.
    return VerticalExtent(base_, points_.Extent(Curve::Depth), points_.Count());
}

void MultigraphChart::ZoomVertical(double a, double b) {
    vertical_ = ZoomVerticalAxis(vertical_, a, b, base_, VerticalDataExtent());
    Redraw();
}

void MultigraphChart::PanVertical(double delta) {
    vertical_ = PanVerticalAxis(vertical_, delta, VerticalDataExtent());
    Redraw();
}

void MultigraphChart::UndoZoom() {
    // Setting Automatic is enough: the next ApplyAxes recomputes the bounds from the points.
    vertical_.Automatic = true;
    Redraw();
}

// The style is copied into the vertical ticker's label function, so it must be rebuilt whenever
// any of these fields change.
VerticalLabelStyle MultigraphChart::LabelStyle() const {
    VerticalLabelStyle style;
    style.Base = base_;
    style.Decimals = vertical_.Decimals;
    style.DepthUnit = depthUnit_.toStdString();
    style.Unit = timeUnit_;
    style.StepSeconds = timeStep_;
    style.Separator = separator_;
    return style;
}

// --- channel axes ---------------------------------------------------------------------

void MultigraphChart::MoveAxisEnd(Curve c, AxisEnd end, double percent) {
    // DragAxisEnd moves one end of this curve's span to the given percentage of the plot width.
    spans_[CurveIndex(c)] = DragAxisEnd(spans_[CurveIndex(c)], end, percent);
    Redraw();
}

std::vector<Curve> MultigraphChart::VisibleCurves() const {
    std::vector<Curve> shown;
    for (std::size_t k = 0; k < kCurveCount; ++k)
        if (visible_[k])
            shown.push_back(CurveAt(k));
    return shown;
}

int MultigraphChart::BandHeight() const {
    // The band height follows the font height together with the axis pen and tick length.
    return AxisBandHeight(QFontMetrics(font()).height(), kAxisPen, kTickLength);
}

AxisBounds MultigraphChart::DataSegment(Curve c) const {
    // A curve without values gets the range 0 to 1; the range is then widened around its middle
    // using the channel's increment for that span.
    const AxisBounds values = points_.Extent(c).value_or(AxisBounds{0, 1});
    return WidenAroundMiddle(values, ChannelIncrement(c, values.Max - values.Min));
}

AxisBounds MultigraphChart::Segment(Curve c) const {
    const std::optional<AxisBounds>& labelled = labelled_[CurveIndex(c)];
    // Side by side, the bounds rounded to the label step in the last layout take precedence. Wide
    // graphs, or any curve not yet labelled, use the data segment.
    return !wide_ && labelled ? *labelled : DataSegment(c);
}

double MultigraphChart::PercentOfWidth(double x) const {
    const QRect r = axisRect()->rect();
    // A plot of zero width returns 0% rather than dividing by zero.
    return r.width() > 0 ? (x - r.left()) * 100.0 / r.width() : 0;
}

std::optional<Curve> MultigraphChart::AxisInBandAt(const QPoint& p) const {
    // Axis bands can be hit only with wide graphs.
    if (!wide_)
        return std::nullopt;
    const QRect r = axisRect()->rect();
    const int band = BandHeight();
    // Bands lie above the plot's top edge; a point at or below that edge, beside the plot, or a
    // zero band height hits nothing.
    if (p.y() >= r.top() || p.x() < r.left() || p.x() > r.right() || band <= 0)
        return std::nullopt;
    // Bands are counted upwards from the plot's top. For example, top 100, band 20 and y 65 give
    // (100 - 65) / 20 = 1, which is the second shown curve.
    const int k = (r.top() - p.y()) / band;
    // A point above the last band hits nothing.
    if (k >= static_cast<int>(shown_.size()))
        return std::nullopt;
    return shown_[static_cast<std::size_t>(k)];
}

}  // namespace vx
