// The layout of the chart: the channel axes' places, ranges and label
// steps, the vertical axis, and the lines and titles drawn beside them.
#include <QFontMetrics>
#include <algorithm>
#include <cmath>

#include "multigraph/AxisDecorations.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/StepTicker.h"
#include "text/ExportFormat.h"

namespace vx {
namespace {

// Room right of the plot for the half label at the end of a full-width axis.
constexpr int kRightMargin = 24;
// Side by side: labels stand at least this far apart (times their width),
// and are made no smaller than this to get there.
constexpr double kMinLabelGap = 1.1;
constexpr double kMinLabelPoints = 6;

QString FixedText(double v, int decimals, char separator) {
    std::string out;
    AppendFixed(out, v, decimals, separator);
    return QString::fromStdString(out);
}

}  // namespace

void MultigraphChart::updateLayout() {
    SyncData();
    ApplyAxes();
    QCustomPlot::updateLayout();
    // The label steps need the laid-out widths; a change lays out again
    // (side by side, the axes' ranges go with the steps).
    if (UpdateLabelSteps()) {
        ApplyAxes();
        QCustomPlot::updateLayout();
    }
    PlaceDecorations();
}

void MultigraphChart::ApplyAxes() {
    shown_ = VisibleCurves();
    const int band = BandHeight();
    std::vector<AxisSpan> spans;
    for (const Curve c : shown_)
        spans.push_back(spans_[CurveIndex(c)]);
    places_ = PlaceAxes(spans, wide_, allGrids_, band);

    const QFontMetrics fm(font());
    // Titles left of the first axis go beside the vertical axis' labels.
    int titleRoom = 0;
    if (decorations_->TitlesShown) {
        for (const Curve c : shown_)
            titleRoom = std::max(titleRoom, fm.horizontalAdvance(titles_[CurveIndex(c)]));
        titleRoom += VerticalLabelWidth() + 16;
    }
    axisRect()->setMinimumMargins(QMargins(titleRoom, 0, 0, 0));
    axisRect()->setMargins(
        QMargins(0, TopMargin(static_cast<int>(shown_.size()), wide_, band, height()), kRightMargin,
                 fm.height() + 8));

    for (std::size_t k = 0; k < kCurveCount; ++k) {
        axes_[k]->setVisible(false);
        axes_[k]->grid()->setVisible(false);
        curves_[k]->setVisible(false);
        if (markCurves_[k])
            markCurves_[k]->setVisible(false);
    }
    for (std::size_t j = 0; j < shown_.size(); ++j) {
        const std::size_t k = CurveIndex(shown_[j]);
        const AxisBounds segment = Segment(shown_[j]);
        const AxisBounds full = FullWidthRange(segment, places_[j].Span);
        QCPAxis* a = axes_[k];
        a->setVisible(true);
        a->setRange(full.Min, full.Max);
        a->setOffset(places_[j].Offset);
        a->grid()->setVisible(places_[j].Grid);
        a->setTickPen(QPen(colours_[k], kAxisPen));
        a->setTickLabelColor(colours_[k]);
        tickers_[k]->Lo = segment.Min;
        tickers_[k]->Hi = segment.Max;
        curves_[k]->setVisible(true);
        curves_[k]->setPen(QPen(colours_[k], 1));
        if (markCurves_[k])
            markCurves_[k]->setVisible(true);
    }

    if (vertical_.Automatic)
        vertical_ = AutoVerticalAxis(base_, points_.Extent(Curve::Depth), points_.Count(),
                                     TimeLabelIncrement(timeUnit_, timeStep_));
    AxisBounds v = vertical_.Bounds;
    v.Max = std::max(v.Max, v.Min + minExtent_);
    yAxis->setRange(v.Min, v.Max);
    const VerticalLabelStyle style = LabelStyle();
    verticalTicker_->Label = [style](double value) {
        return QString::fromStdString(VerticalLabel(value, style));
    };
}

bool MultigraphChart::UpdateLabelSteps() {
    const QFontMetrics fm(font());
    const QRect r = axisRect()->rect();
    bool changed = false;
    const auto setStep = [&changed](StepTicker& t, double step) {
        changed = changed || t.Step != step;
        t.Step = step;
    };
    for (std::size_t j = 0; j < shown_.size(); ++j) {
        const Curve c = shown_[j];
        const std::size_t k = CurveIndex(c);
        const AxisBounds segment = DataSegment(c);
        const double span = segment.Max - segment.Min;
        const double pixels = (places_[j].Span.End - places_[j].Span.Start) / 100.0 * r.width();
        StepTicker& t = *tickers_[k];
        QFont labelFont = font();
        if (wide_) {
            const double widest = std::max(std::fabs(segment.Min), std::fabs(segment.Max));
            // Two decimals, or as many as the finest step needs (N2).
            const int decimals = std::max(2, ChannelLabelDecimals(c, ChannelIncrement(c, span)));
            const double labelWidth = fm.horizontalAdvance(FixedText(widest, decimals, separator_));
            const double perLabel = labelWidth * (1 + LabelSeparation(c) / 100.0);
            const int maxLabels = perLabel > 0 ? static_cast<int>(pixels / perLabel) : 1;
            setStep(t, LabelStep(span, ChannelIncrement(c, span), maxLabels));
            changed = changed || labelled_[k].has_value();
            labelled_[k].reset();
        } else {
            // A share of the width: labels at both ends and between, the
            // finest step whose labels keep their separation.
            const auto labelWidth = [&](const QFontMetrics& m, const AxisBounds& b, double step) {
                const int d = ChannelLabelDecimals(c, step);
                return std::max(m.horizontalAdvance(FixedText(b.Min, d, separator_)),
                                m.horizontalAdvance(FixedText(b.Max, d, separator_)));
            };
            const double separation = 1 + LabelSeparation(c) / 100.0;
            const LabelledAxis a =
                EndLabelledAxis(segment, ChannelIncrement(c, span),
                                [&](const AxisBounds& b, double step, int steps) {
                                    return pixels / steps >= labelWidth(fm, b, step) * separation;
                                });
            setStep(t, a.Step);
            changed = changed || labelled_[k] != a.Bounds;
            labelled_[k] = a.Bounds;
            // Still too narrow: smaller labels rather than labels on each other.
            const double steps = std::max(1.0, std::round((a.Bounds.Max - a.Bounds.Min) / a.Step));
            const double room = pixels / steps / kMinLabelGap;
            const double needed = labelWidth(fm, a.Bounds, a.Step);
            if (needed > room && needed > 0)
                labelFont.setPointSizeF(
                    std::max(kMinLabelPoints, labelFont.pointSizeF() * room / needed));
        }
        if (axes_[k]->tickLabelFont() != labelFont)
            axes_[k]->setTickLabelFont(labelFont);
        const int decimals = ChannelLabelDecimals(c, t.Step);
        const char separator = separator_;
        t.Label = [decimals, separator](double value) {
            return FixedText(value, decimals, separator);
        };
    }
    const double vspan = yAxis->range().size();
    const int maxVertical = std::max(1, r.height() / std::max(1, 2 * fm.height()));
    setStep(*verticalTicker_, LabelStep(vspan, vertical_.Increment, maxVertical));
    return changed;
}

int MultigraphChart::VerticalLabelWidth() const {
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString& label : yAxis->tickVectorLabels())
        widest = std::max(widest, fm.horizontalAdvance(label));
    return widest;
}

void MultigraphChart::PlaceDecorations() {
    const QFontMetrics fm(font());
    const QRect r = axisRect()->rect();
    decorations_->Lines.clear();
    for (std::size_t j = 0; j < shown_.size(); ++j) {
        const std::size_t k = CurveIndex(shown_[j]);
        AxisDecorations::Line line;
        line.X1 = r.left() + places_[j].Span.Start / 100.0 * r.width();
        line.X2 = r.left() + places_[j].Span.End / 100.0 * r.width();
        line.Y = r.top() - places_[j].Offset;
        line.Colour = colours_[k];
        line.Title = titles_[k];
        // Before the axis' first label; at the plot's top left corner also
        // before the vertical axis' labels.
        line.TitleRight = line.X1;
        const QCPAxis* a = axes_[k];
        if (!a->tickVector().isEmpty()) {
            const double first = a->coordToPixel(a->tickVector().first());
            const double half = fm.horizontalAdvance(a->tickVectorLabels().first()) / 2.0;
            line.TitleRight = std::min(line.TitleRight, first - half);
        }
        if (places_[j].Offset == 0 && line.X1 <= r.left() + 1)
            line.TitleRight = std::min(line.TitleRight, r.left() - VerticalLabelWidth() - 6.0);
        line.TitleRight -= 4;
        decorations_->Lines.push_back(line);
    }
    decorations_->FootAt = QPointF(r.left(), r.bottom() + 4 + fm.ascent());
}

}  // namespace vx
