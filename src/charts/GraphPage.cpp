/*
 * A graph is built in three steps. StartBuild locks both charts and clears every layer, a
 * GraphPlan then fills the series, marks and axes, and FinishBuild unlocks both charts and aligns
 * the value label widths. Build gets its plan and points from BuildGraph for the session's
 * selection. BuildOverlay instead draws each curve of an OverlayGraph as a coloured line, with the
 * charts' own series left empty. Connect routes each chart's zoom, pan, undo, popup, double-click
 * and redraw signals to the shared ChartZoom, the menu, the record lookup and the label alignment.
 */
#include "charts/GraphPage.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

#include "charts/ChartPlot.h"
#include "charts/OverlayLegend.h"
#include "graphs/ZoomRules.h"
#include "views/StoredColour.h"

namespace vx {
namespace {

// Time, and any value not listed, falls through to the shared return.
ChartPlot::Mode ChartModeOf(ChartMode m) {
    switch (m) {
        case ChartMode::Depth:
            return ChartPlot::Mode::Depth;
        case ChartMode::Ts:
            return ChartPlot::Mode::Ts;
        case ChartMode::Time:
            break;
    }
    return ChartPlot::Mode::Time;
}

}  // namespace

// zoom_ is declared after upper_ and lower_, so the charts it is given already exist when it is
// built.
GraphPage::GraphPage(QWidget* parent)
    : QWidget(parent),
      legendArea_(new QWidget(this)),
      overlayLegend_(new OverlayLegend(this)),
      upper_(new ChartPlot(this)),
      lower_(new ChartPlot(this)),
      menu_(new QMenu(this)),
      copy_(new QAction(tr("Copy to Clipboard"), this)),
      zoom_(*upper_, *lower_) {
    upper_->setObjectName(QStringLiteral("Chart1"));
    lower_->setObjectName(QStringLiteral("Chart2"));
    // A click on a chart gives the page the focus its Ctrl+C needs.
    upper_->setFocusPolicy(Qt::ClickFocus);
    lower_->setFocusPolicy(Qt::ClickFocus);
    // Instead of two empty charts, a file without the graph's channels says so.
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblNoChannel"));
    note_->setAlignment(Qt::AlignCenter);
    note_->setWordWrap(true);
    note_->hide();
    // The legend given to SetLegend goes here; zero margins and spacing leave an empty area with
    // no height.
    legendLayout_ = new QVBoxLayout(legendArea_);
    legendLayout_->setContentsMargins(0, 0, 0, 0);
    legendLayout_->setSpacing(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(legendArea_);
    layout->addWidget(overlayLegend_);
    overlayLegend_->hide();
    layout->addWidget(note_);
    // A stretch of 1 on each chart splits the height left by the legend and the note between them.
    layout->addWidget(upper_, 1);
    layout->addWidget(lower_, 1);

    copy_->setShortcut(QKeySequence::Copy);
    // The shortcut fires while the page or any child has focus, such as a chart clicked into
    // focus.
    copy_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy_, &QAction::triggered, this, &GraphPage::CopyToClipboard);
    // Added to the page itself, so Ctrl+C works without opening the menu.
    addAction(copy_);
    menu_->addAction(copy_);

    Connect(*upper_);
    Connect(*lower_);
    setAcceptDrops(true);
}

void GraphPage::SetLegend(QWidget* legend) {
    legendLayout_->addWidget(legend);
}

void GraphPage::Connect(ChartPlot& chart) {
    // Zoom and pan from either chart go to the one ChartZoom, so both charts move together.
    connect(&chart, &ChartPlot::zoomDragged, this,
            [this](double x1, double x2, double y1, double y2) { zoom_.Zoom(x1, x2, y1, y2); });
    connect(&chart, &ChartPlot::undoZoomDragged, this, &GraphPage::UndoZoom);
    connect(&chart, &ChartPlot::panDragged, this,
            [this](double x1, double x2, double y1, double y2) { zoom_.Scroll(x1, x2, y1, y2); });
    connect(&chart, &ChartPlot::popupRequested, this, &GraphPage::PopupAt);
    connect(&chart, &ChartPlot::doubleClickedAt, this, &GraphPage::DoubleClickedAt);
    connect(&chart, &ChartPlot::redrawn, this, &GraphPage::AlignValueLabels);
}

void GraphPage::SetColours(const ColourSettings& colours) {
    const QColor background = DrawingColour(colours[ColourId::GraphBackground]);
    const QColor line = DrawingColour(colours[ColourId::Line]);
    for (ChartPlot* c : {upper_, lower_})
        c->SetColours(background, line);
}

// SetColours alone does not replot; StartBuild uses it inside a locked build, while this call
// queues a replot of each chart.
void GraphPage::ApplyColours(const ColourSettings& colours) {
    SetColours(colours);
    for (ChartPlot* c : {upper_, lower_})
        c->replot(QCustomPlot::rpQueuedRefresh);
}

void GraphPage::Fill(ChartPlot& chart, const GraphPlan& p, const ValueChartPlan& plan,
                     const PointSeries& points, bool upCast) {
    // SetAscendingX runs before Assign, because switching the mode clears the series' points.
    chart.SetMode(ChartModeOf(p.Mode));
    chart.SetXStep(p.X.XStep);
    chart.SetCastLabel(!p.X.CastLabel.empty(), upCast);
    if (p.Mode == ChartMode::Depth)
        chart.SetXTitleDepth(QString::fromStdString(p.X.Title));
    else if (p.Mode == ChartMode::Ts)
        chart.SetXTitleTs(QString::fromStdString(p.X.Title));
    // A plan without a fixed window leaves the x axis automatic, as StartBuild set it.
    if (!p.X.Automatic)
        chart.SetXWindow(p.X.Bounds.Min, p.X.Bounds.Max);

    chart.SetTitle(QString::fromStdString(plan.Title));
    chart.SetValueStep(plan.Step);
    chart.SetValueInverted(plan.Inverted);
    chart.SetValueRange(plan.Range.Min, plan.Range.Max);
    chart.Series().SetAscendingX(p.AscendingX);
    chart.Series().Assign(points.X, points.Y);
}

void GraphPage::ShowCharts(const GraphPlan& plan) {
    // A hidden chart keeps its half of the page empty, except below the
    // T-S diagram, which takes the whole height.
    QSizePolicy lowerPolicy = lower_->sizePolicy();
    // When the T-S diagram fills the page, the hidden lower chart gives up its space; otherwise it
    // keeps its half empty. The upper chart always keeps its space.
    lowerPolicy.setRetainSizeWhenHidden(!plan.UpperFillsPage);
    lower_->setSizePolicy(lowerPolicy);
    QSizePolicy upperPolicy = upper_->sizePolicy();
    upperPolicy.setRetainSizeWhenHidden(true);
    upper_->setSizePolicy(upperPolicy);
    upper_->setVisible(plan.Upper.Visible());
    lower_->setVisible(plan.Lower.Visible() && !plan.UpperFillsPage);
}

void GraphPage::StartBuild(const ColourSettings& colours) {
    for (ChartPlot* c : {upper_, lower_}) {
        // Every chart is locked, emptied of every layer, given an automatic, unreversed x axis and
        // shown, so nothing of the last graph or overlay carries over.
        c->LockRedraw();
        c->Series().Clear();
        c->SetOverlayLines({});
        c->SetDepthMarks({});
        c->SetCastMarks({});
        c->SetFlaggedPoints({});
        c->SetIsopycnals(std::nullopt, 0);
        c->SetCastLabel(false, false);
        c->SetXAutomatic();
        c->xAxis->setRangeReversed(false);
        c->setVisible(true);
    }
    SetColours(colours);
    // Stays false until Build sets it, so a double click on an overlay or an undrawn graph emits
    // nothing.
    timeGraphDrawn_ = false;
    // While this is true, AlignValueLabels returns at once.
    building_ = true;
}

void GraphPage::FinishBuild() {
    upper_->UnlockRedraw();
    lower_->UnlockRedraw();
    building_ = false;
    // Called after building_ is cleared; before that it would return without aligning.
    AlignValueLabels();
}

GraphOutcome GraphPage::Build(Session& s, const ChannelCatalogue& cat, const GraphState& state,
                              const RangeValues& ranges,
                              const std::array<int, kStdDepthCount>& stdDepths,
                              const ColourSettings& colours, const GraphQc& qc) {
    StartBuild(colours);
    overlayShown_ = false;
    overlayLegend_->hide();
    legendArea_->show();

    const Graph g = BuildGraph(s, cat, state, ranges, stdDepths, qc);
    plan_ = g.Plan;
    note_->setText(QString::fromStdString(g.Note));
    note_->setVisible(!g.Note.empty());
    // Reset runs before the charts are filled, so a later zoom or scroll uses this graph's mode, x
    // step and upper value increment.
    zoom_.Reset(g.Plan.Mode, g.Plan.X.XStep, g.Plan.Upper.Step.Increment);
    // On one measurement the charts stay empty from StartBuild, and the stored selection keeps its
    // last values.
    if (g.Outcome != GraphOutcome::OneMeasurement) {
        Fill(*upper_, g.Plan, g.Plan.Upper, g.Upper, s.Sel.UpCast);
        Fill(*lower_, g.Plan, g.Plan.Lower, g.Lower, s.Sel.UpCast);
        upper_->SetFlaggedPoints(g.UpperFlagged);
        lower_->SetFlaggedPoints(g.LowerFlagged);
        upper_->SetDepthMarks(g.Marks);
        upper_->SetIsopycnals(g.Plan.Isopycnals, isopycnalStep_);
        ShowCharts(g.Plan);
        // The charts get their new heights before they draw.
        layout()->activate();
        // Only a drawn time graph accepts double clicks; the selection stored below is what
        // RecordAtTime needs for them.
        timeGraphDrawn_ = g.Outcome == GraphOutcome::Drawn && g.Plan.Mode == ChartMode::Time;
        selFirst_ = s.Sel.SelFirst;
        selLast_ = s.Sel.SelLast;
        interval_ = s.Sel.SelInterval;
    }
    FinishBuild();
    // Emitted after FinishBuild, so the charts are unlocked when receivers act.
    if (g.Outcome == GraphOutcome::OneMeasurement)
        emit oneMeasurement();
    return g.Outcome;
}

void GraphPage::BuildOverlay(const OverlayGraph& g, const ColourSettings& colours) {
    StartBuild(colours);
    overlayShown_ = true;
    overlayLines_ = OverlayLegendLines(g);
    legendArea_->hide();
    overlayLegend_->SetCurves(g.Curves);
    overlayLegend_->show();
    note_->hide();

    plan_ = g.Plan;
    zoom_.Reset(g.Plan.Mode, g.Plan.X.XStep, g.Plan.Upper.Step.Increment);
    Fill(*upper_, g.Plan, g.Plan.Upper, {}, false);
    Fill(*lower_, g.Plan, g.Plan.Lower, {}, false);
    // The member pointer picks each curve's Upper or Lower points for each chart; for example,
    // upper_ gets every curve's Upper points.
    for (auto [chart, points] :
         {std::pair{upper_, &OverlayCurve::Upper}, {lower_, &OverlayCurve::Lower}}) {
        std::vector<ChartPlot::OverlayLine> lines;
        for (const OverlayCurve& c : g.Curves)
            lines.push_back(
                {(c.*points).X, (c.*points).Y, QColor(c.Colour.R, c.Colour.G, c.Colour.B)});
        chart->SetOverlayLines(lines);
    }
    upper_->SetIsopycnals(g.Plan.Isopycnals, isopycnalStep_);
    ShowCharts(g.Plan);
    layout()->activate();
    FinishBuild();
}

void GraphPage::SetCastMarks(const std::vector<CastMark>& marks) {
    upper_->SetCastMarks(marks);
    // A hidden lower chart keeps the empty marks StartBuild left it.
    if (!lower_->isHidden())
        lower_->SetCastMarks(marks);
}

void GraphPage::AlignValueLabels() {
    if (building_)
        return;  // once both charts are drawn
    int widest = 0;
    // Only shown charts count; if both are hidden, both get a width of 0.
    for (const ChartPlot* c : {upper_, lower_})
        if (!c->isHidden())
            widest = std::max(widest, c->ValueLabelWidth());
    for (ChartPlot* c : {upper_, lower_})
        c->SetValueLabelWidth(widest);
}

void GraphPage::keyPressEvent(QKeyEvent* e) {
    // Also where the key reaches the page without the shortcut map.
    if (e->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    QWidget::keyPressEvent(e);
}

void GraphPage::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags that carry URLs are accepted, so only those can be dropped.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void GraphPage::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasUrls())
        return;
    e->acceptProposedAction();
    emit urlsDropped(e->mimeData()->urls());
}

void GraphPage::PopupAt(QPoint globalPos) {
    menu_->popup(globalPos);
}

void GraphPage::DoubleClickedAt(double x) {
    // Double clicks on any other graph, or on an overlay, do nothing.
    if (timeGraphDrawn_)
        emit showMeasurement(RecordAtTime(x, interval_, selFirst_, selLast_));
}

}  // namespace vx
