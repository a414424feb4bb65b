/*
 * The constructor builds a three-row layout (title, axis rect, footer), a ticker for each axis,
 * the main series and the T-S label and isopycnal layers. Setters mostly store state. Redraw
 * applies it: first the x range, ticks and footer text, then the two-pass value rounding unless
 * the value axis is fixed, and then it queues a replot. LockRedraw and UnlockRedraw hold Redraw
 * back while several setters run.
 */
#include "charts/ChartPlot.h"

#include <QRubberBand>
#include <cmath>

#include "charts/ChartFooter.h"
#include "charts/ChartStepTicker.h"
#include "charts/IsopycnalLayer.h"
#include "charts/TsLabelLayer.h"
#include "graphs/GraphState.h"

namespace vx {
namespace {

// The decimals a label format asks for are the characters after its first dot, so "0.00" gives 2
// and "0" gives 0.
int DecimalsOf(const std::string& format) {
    const std::size_t dot = format.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(format.size() - dot - 1);
}

// A range the axis accepts: finite and not empty.
QCPRange Usable(double lower, double upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper))
        return {0, 1};
    // An empty or reversed range keeps its lower end and spans one unit, so (5, 5) and (5, 3) both
    // become (5, 6).
    if (!(upper > lower))
        return {lower, lower + 1};
    return {lower, upper};
}

}  // namespace

ChartPlot::ChartPlot(QWidget* parent) : QCustomPlot(parent) {
    // Right-button events come here, so that a scroll never opens the menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setAutoAddPlottableToLegend(false);
    xTicker_ = QSharedPointer<ChartStepTicker>::create(*xAxis);
    yTicker_ = QSharedPointer<ChartStepTicker>::create(*yAxis);
    xAxis->setTicker(xTicker_);
    yAxis->setTicker(yTicker_);
    series_ = std::make_unique<FastLineSeries>(xAxis, yAxis);

    // The title row above the plot holds two blanks while there is no
    // title, so that the plot keeps its place.
    titleElement_ = new QCPTextElement(this, QStringLiteral("  "), font());
    titleElement_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
    titleElement_->setMargins(QMargins(4, 2, 4, 0));
    // Inserting row 0 moves the default axis rect to row 1, so the footer added at row 2 sits
    // below it.
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, titleElement_);
    footer_ = new ChartFooter(this, *axisRect());
    plotLayout()->addElement(2, 0, footer_);
    plotLayout()->setRowSpacing(0);

    // Both layers take references through series_, so series_ must be made before them.
    depthLabels_ = new TsLabelLayer(this, *series_, *xAxis, *yAxis);
    isopycnals_ = new IsopycnalLayer(this, *xAxis, *yAxis);
    band_ = new QRubberBand(QRubberBand::Rectangle, this);
    SetValueStep(valueStep_);
    SetColours(palette().color(QPalette::Button), Qt::red);
}

ChartPlot::~ChartPlot() = default;

void ChartPlot::SetCastLabel(bool shown, bool upCast) {
    castLabel_ = shown;
    upCast_ = upCast;
}

QString ChartPlot::CastLabelText() const {
    return castLabel_ ? QString::fromLatin1(CastLabel(upCast_)) : QString();
}

// A new builder range drops any zoom and the old label step, so the next Redraw rounds from
// scratch and DrawPass reads 0 until then.
void ChartPlot::SetValueRange(double lower, double upper) {
    valueLower_ = lower;
    valueUpper_ = upper;
    valueFixed_ = false;
    labelStep_ = 0;
    drawPass_ = 0;
}

void ChartPlot::SetValueStep(const AxisStep& step) {
    valueStep_ = step;
    yTicker_->SetIncrement(step.Increment);
    yTicker_->SetDecimals(DecimalsOf(step.Format));
}

void ChartPlot::SetValueInverted(bool on) {
    yAxis->setRangeReversed(on);
}

void ChartPlot::UnlockRedraw() {
    // An extra unlock leaves the count at 0. Reaching 0 always draws, whether or not a Redraw was
    // held back while locked.
    if (redrawLock_ > 0)
        --redrawLock_;
    if (redrawLock_ == 0)
        Redraw();
}

void ChartPlot::SetTitle(const QString& title) {
    title_ = title;
    titleElement_->setText(title.isEmpty() ? QStringLiteral("  ") : title);
}

void ChartPlot::SetTitleAlignment(Qt::Alignment a) {
    titleElement_->setTextFlags(static_cast<int>(a | Qt::AlignVCenter));
}

void ChartPlot::SetDateGrid(std::vector<double> positions) {
    for (QCPItemStraightLine* line : dateLines_)
        removeItem(line);
    dateLines_.clear();
    dateGrid_ = std::move(positions);
    for (double x : dateGrid_) {
        auto* line = new QCPItemStraightLine(this);
        // The straight line runs through (x, 0) and (x, 1), so it is the vertical line at x across
        // the whole plot.
        line->point1->setCoords(x, 0);
        line->point2->setCoords(x, 1);
        line->setPen(QPen(Qt::gray, 0, Qt::DotLine));
        line->setSelectable(false);
        line->setVisible(dateGridVisible_);
        dateLines_.push_back(line);
    }
}

void ChartPlot::SetDateGridVisible(bool on) {
    dateGridVisible_ = on;
    for (QCPItemStraightLine* line : dateLines_)
        line->setVisible(on);
}

void ChartPlot::SetDepthMarks(std::vector<StdDepthMark> marks) {
    depthLabels_->SetMarks(std::move(marks));
}

const std::vector<TsLabel>& ChartPlot::DepthLabels() const {
    return depthLabels_->Labels();
}

void ChartPlot::SetIsopycnals(std::optional<DensityScale> scale, double step) {
    isopycnals_->Set(scale, step);
}

const std::vector<Isopycnal>& ChartPlot::Isopycnals() const {
    return isopycnals_->Lines();
}

void ChartPlot::SetOverlayLines(const std::vector<OverlayLine>& lines) {
    // The vector only grows. Series beyond the new count are emptied and hidden and kept for a
    // later, longer list.
    while (overlay_.size() < lines.size())
        overlay_.push_back(std::make_unique<FastLineSeries>(xAxis, yAxis));
    overlayCount_ = static_cast<int>(lines.size());
    for (std::size_t i = 0; i < overlay_.size(); ++i) {
        FastLineSeries& line = *overlay_[i];
        if (i < lines.size()) {
            line.Assign(lines[i].X, lines[i].Y);
            line.SetColour(lines[i].Colour);
            line.SetVisible(true);
        } else {
            line.Clear();
            line.SetVisible(false);
        }
    }
}

void ChartPlot::SetXAutomatic() {
    xAutomatic_ = true;
}

void ChartPlot::SetXWindow(double lower, double upper) {
    xAutomatic_ = false;
    xAxis->setRange(Usable(lower, upper));
}

void ChartPlot::SetValueWindow(double lower, double upper) {
    valueFixed_ = true;
    // A zoom window drops the fixed label step so the ticker picks steps for the new range, and
    // valueFixed_ keeps RoundValueAxis off it.
    yTicker_->SetFixedStep(std::nullopt);
    yAxis->setRange(Usable(lower, upper));
}

QCPRange ChartPlot::AutomaticXRange() const {
    // No points give (0, 0), which Usable turns into (0, 1). For points 34.1 to 35.2, T-S gives
    // (34.1, 35.2) and other modes give (0, 35.2).
    const QCPRange points = series_->Count() > 0 ? series_->XRange() : QCPRange(0, 0);
    return Usable(mode_ == Mode::Ts ? points.lower : 0.0, points.upper);
}

QString ChartPlot::XTitle() const {
    switch (mode_) {
        case Mode::Depth:
            return xTitleDepth_;
        case Mode::Ts:
            return xTitleTs_;
        case Mode::Velocity:
            return xTitleVelocity_;
        case Mode::Time:
        case Mode::CentredTime:
            return QString::fromStdString(TimeUnitFor(xAxis->range().size(), xStep_).Name);
        case Mode::Other:
            break;
    }
    return {};
}

void ChartPlot::ApplyXAxis() {
    if (xAutomatic_)
        xAxis->setRange(AutomaticXRange());
    const double span = xAxis->range().size();
    if (mode_ == Mode::Time || mode_ == Mode::CentredTime) {
        // Labels count whole time units.
        const TimeUnit unit = TimeUnitFor(span, xStep_);
        // With increment and divisor both in the unit's seconds, ticks fall on whole units, and
        // zero decimals keep the counts integral.
        xTicker_->SetIncrement(unit.Seconds);
        xTicker_->SetDivisor(unit.Seconds);
        xTicker_->SetDecimals(0);
    } else {
        const AxisStep step = StepForSpan(span);
        xTicker_->SetIncrement(step.Increment);
        xTicker_->SetDivisor(1);
        xTicker_->SetDecimals(DecimalsOf(step.Format));
    }
    // A carriage return in the title gives a second footer line, which makes the footer taller and
    // the axis rect shorter.
    xTitleLines_ = XTitle().split(QLatin1Char('\r'));
    footer_->SetRightLines(xTitleLines_);
    footer_->SetLeftText(CastLabelText());
}

// In the first pass, bounds from the builder range set the axis, the layout gives its pixel
// height, and the ticker picks a label step. The second pass recomputes bounds from that step and
// height.
void ChartPlot::RoundValueAxis() {
    const double increment = valueStep_.Increment;
    yTicker_->SetFixedStep(std::nullopt);
    const AxisBounds first = FirstPassBounds(valueLower_, valueUpper_, increment);
    yAxis->setRange(Usable(first.Min, first.Max));
    drawPass_ = 1;
    // The layout alone gives the axis its length; the points need not be
    // drawn for that.
    updateLayout();
    labelStep_ = yTicker_->StepFor(yAxis->range());
    const AxisBounds second =
        SecondPassBounds(valueLower_, valueUpper_, increment, labelStep_, axisRect()->height());
    drawPass_ = 2;
    // From here the ticker uses the found step, or the plain increment when none was found,
    // instead of choosing again.
    yTicker_->SetFixedStep(labelStep_ > 0 ? labelStep_ : increment);
    // The range is set again only if the second pass moved it, and DrawPass 3 records that.
    if (second != first) {
        yAxis->setRange(Usable(second.Min, second.Max));
        drawPass_ = 3;
    }
}

void ChartPlot::Redraw() {
    if (redrawLock_ > 0) {
        redrawPending_ = true;
        return;
    }
    redrawPending_ = false;
    // The x axis goes first because its footer lines change the footer height, which the
    // value-axis rounding reads through updateLayout.
    ApplyXAxis();
    if (!valueFixed_)
        RoundValueAxis();
    replot(rpQueuedRefresh);
    emit redrawn();
}

void ChartPlot::SyncSize() {
    if (viewport() == rect())
        return;
    setViewport(rect());
    Redraw();
}

void ChartPlot::SetColours(const QColor& background, const QColor& line) {
    setBackground(QBrush(background));
    lineColour_ = line;
    series_->SetColour(line);
}

int ChartPlot::ValueLabelWidth() const {
    // Measured as the axis measures its labels.
    const QFontMetrics fm(yAxis->tickLabelFont());
    const auto width = [&fm](const QString& text) {
        return fm.boundingRect(0, 0, 0, 0, Qt::TextDontClip, text).width();
    };
    const QCPRange r = yAxis->range();
    int widest = std::max(width(yTicker_->LabelFor(r.lower, locale())),
                          width(yTicker_->LabelFor(r.upper, locale())));
    for (const QString& label : yAxis->tickVectorLabels())
        widest = std::max(widest, width(label));
    return widest;
}

void ChartPlot::SetValueLabelWidth(int pixels) {
    // The margin sums what the axis draws left of the plot: the offset, the longer outward tick,
    // the label padding, the labels, the axis padding and one pixel.
    const int margin = yAxis->offset() +
                       std::max(yAxis->tickLengthOut(), yAxis->subTickLengthOut()) +
                       yAxis->tickLabelPadding() + pixels + yAxis->padding() + 1;
    QMargins m = axisRect()->minimumMargins();
    if (m.left() == margin)
        return;
    m.setLeft(margin);
    axisRect()->setMinimumMargins(m);
    replot(rpQueuedRefresh);
}

void ChartPlot::paintEvent(QPaintEvent* e) {
    if (!vectorPainting_) {
        QCustomPlot::paintEvent(e);
        return;
    }
    // Drawn afresh rather than from the screen buffers, so that an SVG or
    // PDF gets lines and text instead of a bitmap.
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    painter.setMode(QCPPainter::pmVectorized);
    toPainter(&painter, width(), height());
}

// Replaces the base handler: the viewport follows the widget, and Redraw lays out and rounds the
// axes for the new size.
void ChartPlot::resizeEvent(QResizeEvent*) {
    setViewport(rect());
    Redraw();
}

// Turns vector painting on for each chart. The destructor turns it off, whatever each chart had
// before.
VectorPainting::VectorPainting(std::initializer_list<ChartPlot*> charts) : charts_(charts) {
    for (ChartPlot* c : charts_)
        c->SetVectorPainting(true);
}

VectorPainting::~VectorPainting() {
    for (ChartPlot* c : charts_)
        c->SetVectorPainting(false);
}

}  // namespace vx
