// The main window's graphs: the graph menus and toolbar buttons, the graph
// page beside the table, scaling and colours, and the multigraph window.
#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/MainWindow.h"
#include "app/dialogs/ColourDialogWindow.h"
#include "app/dialogs/OverlayDialog.h"
#include "app/dialogs/ScaleDialogWindow.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "charts/GraphPage.h"
#include "graphs/CastMarks.h"
#include "graphs/ColourSettings.h"
#include "graphs/GraphMenus.h"
#include "multigraph/MultigraphDialog.h"
#include "views/LegendPanel.h"
#include "views/ListView.h"
#include "views/StoredColour.h"
#include "views/TableView.h"

namespace vx {
namespace {

// The graph kinds of the Time and Depth menus, in menu order; kind 3 is the
// depth graph in the Time menu and the T-S diagram in the Depth menu. The
// TEOS-10 kinds show while the TEOS-10 option is on.
constexpr GraphKind kMenuKinds[] = {
    GraphKind::SalinityTemperature, GraphKind::ConductivityTemperature,
    GraphKind::SoundVelDensity,     GraphKind::Oxygen,
    GraphKind::Optional1,           GraphKind::Optional2,
    GraphKind::DepthOrTs,           GraphKind::Teos10Salinity,
    GraphKind::Teos10Density,
};

// The action's object name is built from the mode and the kind's integer value. For example, Time
// with kind 3 gives "mnuTime3" and Depth with kind 3 gives "mnuDepth3".
QString ActionName(GraphMode mode, GraphKind kind) {
    return QStringLiteral("%1%2")
        .arg(mode == GraphMode::Time ? QStringLiteral("mnuTime") : QStringLiteral("mnuDepth"))
        .arg(static_cast<int>(kind));
}

// Popup actions are named "popGraph" plus the kind's integer value, so they differ from the Time
// and Depth menu actions.
QString PopupName(GraphKind kind) {
    return QStringLiteral("popGraph%1").arg(static_cast<int>(kind));
}

}  // namespace

// Creates one action per kind in both the Time and Depth submenus. Their captions are left empty
// here because UpdateGraphMenus sets them. Actions added with a null menu belong to no menu; the
// toolbar buttons find and trigger them by name.
void MainWindow::CreateGraphMenus(QMenu* view) {
    QMenu* graph = view->addMenu(QStringLiteral("&Graph"));
    graph->setObjectName(QStringLiteral("mnuGraph"));
    timeMenu_ = graph->addMenu(QStringLiteral("&Time"));
    depthMenu_ = graph->addMenu(QStringLiteral("&Depth"));
    for (GraphMode mode : {GraphMode::Time, GraphMode::Depth})
        for (GraphKind kind : kMenuKinds)
            Add(mode == GraphMode::Time ? timeMenu_ : depthMenu_, ActionName(mode, kind), QString(),
                [this, mode, kind] { ShowGraph(mode, kind); });
    Add(nullptr, QStringLiteral("mnuTimeGraph"), QStringLiteral("Time graph"),
        [this] { ShowGraph(GraphMode::Time, graphState_.Kind); });
    Add(nullptr, QStringLiteral("mnuDepthGraph"), QStringLiteral("Depth graph"),
        [this] { ShowGraph(GraphMode::Depth, KindForDepthButton(graphState_.Kind, app_.S)); });
    Add(nullptr, QStringLiteral("mnuMultigraph"), QStringLiteral("Multigraph"),
        [this] { CmdMultigraph(); });
    graph->addSeparator();
    Add(graph, QStringLiteral("mnuSection"), QStringLiteral("&Section along a transect..."),
        [this] { CmdSection(); })
        ->setStatusTip(
            QStringLiteral("Casts of one or several files as a section along the track"));
    Add(graph, QStringLiteral("mnuOverlay"), QStringLiteral("&Overlay..."),
        [this] { CmdOverlay(); })
        ->setStatusTip(
            QStringLiteral("Series of this and other files on one depth graph or T-S diagram"));
}

// This must run after the menus and the list, table and graph pages exist. It looks up "mnuTables"
// and "mnuGraph" by object name and uses them without checking.
void MainWindow::CreateGraphPopup() {
    // The graph page's popup menu lists the kinds again; the mode stays.
    QMenu* popup = graphs_->PopupMenu();
    for (GraphKind kind : kMenuKinds) {
        QAction* a = Add(nullptr, PopupName(kind), QString(),
                         [this, kind] { ShowGraph(graphState_.Mode, kind); });
        // Each kind is inserted before the copy action, so the kinds keep their menu order ahead
        // of the page's own commands.
        popup->insertAction(graphs_->CopyAction(), a);
    }
    popup->insertSeparator(graphs_->CopyAction());
    // The popups of the pages repeat the view commands above their own.
    auto* tables = menuBar()->findChild<QMenu*>(QStringLiteral("mnuTables"));
    auto* graph = menuBar()->findChild<QMenu*>(QStringLiteral("mnuGraph"));
    const QList<QAction*> view{Action(QStringLiteral("mnuList")), tables->menuAction(),
                               Action(QStringLiteral("mnuInstrument"))};
    // The view commands go in front of the first action, which is the first kind. On an empty list
    // value(0) gives null, and inserting before null appends at the end.
    QAction* firstKind = popup->actions().value(0);
    popup->insertActions(firstKind, view);
    popup->insertSeparator(firstKind);
    // The list and table pages get the view commands, the Graph submenu and a separator ahead of
    // their own first action.
    for (QWidget* page : {static_cast<QWidget*>(list_), static_cast<QWidget*>(table_)}) {
        QAction* own = page->actions().value(0);
        page->insertActions(own, view);
        page->insertAction(own, graph->menuAction());
        auto* line = new QAction(page);
        line->setSeparator(true);
        page->insertAction(own, line);
    }
}

// Both menus get their caption, hints, visibility and enabled state from GraphMenuItemFor. The
// popup entries follow the current mode, except the salinity entry, which comes from
// PopupSalinityItem.
void MainWindow::UpdateGraphMenus() {
    const bool loaded = app_.S.Store.Loaded;
    for (GraphMode mode : {GraphMode::Time, GraphMode::Depth})
        for (GraphKind kind : kMenuKinds) {
            const GraphMenuItem item =
                GraphMenuItemFor(mode, kind, app_.S, viewState_.Teos10Columns);
            QAction* a = Action(ActionName(mode, kind));
            a->setText(QString::fromStdString(item.Caption));
            a->setStatusTip(QString::fromStdString(item.Hint));
            a->setToolTip(QString::fromStdString(item.Hint));
            a->setVisible(item.Visible);
            a->setEnabled(item.Enabled);
        }
    for (GraphKind kind : kMenuKinds) {
        const GraphMenuItem item =
            kind == GraphKind::SalinityTemperature
                ? PopupSalinityItem(app_.S)
                : GraphMenuItemFor(graphState_.Mode, kind, app_.S, viewState_.Teos10Columns);
        QAction* a = Action(PopupName(kind));
        a->setText(QString::fromStdString(item.Caption));
        a->setVisible(item.Visible);
        a->setEnabled(item.Enabled);
    }
    // Depth graphs and the multigraph need a depth: not for air-pressure files.
    const bool depth = !(loaded && app_.S.Store.Flags().IsAirPressure);
    for (const char* name : {"mnuDepthGraph", "tbDepthGraph", "mnuMultigraph", "tbMgraph"})
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(depth);
}

void MainWindow::ShowGraph(GraphMode mode, GraphKind kind) {
    // The state is stored first so that UpdateGraphMenus and BuildGraphs both see the new mode and
    // kind.
    graphState_ = {mode, kind};
    UpdateGraphMenus();
    ShowPage(Page::Graphs);
    BuildGraphs();
}

void MainWindow::ShowChartOrTable(bool chart) {
    // One legend panel: in the graph page's own area (so that a copy of the
    // page holds it), or above the table.
    if (chart) {
        // SetLegend moves the legend into the graph page only when it is not already there.
        if (legend_->parentWidget() != graphs_->LegendArea())
            graphs_->SetLegend(legend_);
        tableOrChart_->setCurrentWidget(graphs_);
    } else {
        legend_->SetExtraLines({});
        if (legend_->parentWidget() != tablePage_)
            static_cast<QVBoxLayout*>(tablePage_->layout())->insertWidget(0, legend_);
        tableOrChart_->setCurrentWidget(table_);
        table_->setFocus();
    }
    // The legend is refreshed in both cases, after it has moved.
    legend_->Refresh();
}

void MainWindow::ApplyLegendColour() {
    QPalette palette = legend_->palette();
    palette.setColor(QPalette::Window, DrawingColour(app_.Values.LegendBackground));
    // The Window colour is painted only when auto-fill is on, so the background setting would not
    // show without it.
    legend_->setAutoFillBackground(true);
    legend_->setPalette(palette);
}

void MainWindow::BuildGraphs() {
    // The TEOS-10 option puts the T-S diagram in Absolute Salinity and
    // Conservative Temperature.
    // Without it the TEOS-10 graphs give way to the first kind.
    if (!viewState_.Teos10Columns && IsTeos10Kind(graphState_.Kind))
        graphState_.Kind = GraphKind::SalinityTemperature;
    // The TEOS-10 flag is set on a copy; graphState_ keeps only the chosen mode and kind.
    GraphState state = graphState_;
    state.Teos10 = viewState_.Teos10Columns;
    graphs_->SetIsopycnalStep(app_.Values.IsopycnalStep);
    // An overlay replaces the file's own graph. The method returns before the cast marks are set,
    // and the legend's extra lines are cleared.
    if (OverlayDrawn()) {
        graphs_->BuildOverlay(BuildOverlayGraph(overlay_, state, app_.Values.StdDepths),
                              ColoursFrom(app_.Values));
        legend_->SetExtraLines({});
        return;
    }
    const GraphOutcome drawn =
        graphs_->Build(app_.S, app_.Catalogue, state, scaling_.Values, app_.Values.StdDepths,
                       ColoursFrom(app_.Values), ShownGraphQc());
    // The parts of the cast in colour behind the lines, named in the legend
    // with the cast's layers.
    CastView cast;
    // When the graph is not drawn, cast stays default-constructed, which clears the marks and the
    // legend lines.
    if (drawn == GraphOutcome::Drawn)
        cast = CastViewOf(app_.S, graphs_->Plan(), ReadCastFile(app_.S.Store.FileBase));
    graphs_->SetCastMarks(cast.Marks);
    legend_->SetExtraLines(cast.Legend);
}

void MainWindow::ShowMeasurementInList(int index) {
    ShowPage(Page::List);
    const ListRows& rows = list_->Rows();
    // The scroll value is the index's offset from the first row of the range, divided by the
    // scroll factor with integer division. For example, index 250, RangeFirst 50 and ScrollFactor
    // 4 give 50.
    list_->ScrollBar()->setValue((index - rows.RangeFirst()) / rows.ScrollFactor());
}

void MainWindow::CmdScaling() {
    if (RunScaleDialog(this, app_.S, app_.Catalogue, scaling_))
        RefreshViews();
}

void MainWindow::CmdGraphColours() {
    // Nothing changes unless the dialog is confirmed. Then the new colours reach the graph page,
    // the legend and, if it exists, the multigraph.
    if (!RunColorDialog(this, app_.Values, *app_.Settings))
        return;
    const ColourSettings colours = ColoursFrom(app_.Values);
    graphs_->ApplyColours(colours);
    ApplyLegendColour();
    if (mgraph_)
        mgraph_->SetColours(colours);
    RefreshViews();
}

void MainWindow::CmdIsopycnals() {
    bool ok = false;
    // The value is limited to 0 to 100 with two decimals, and the prompt names 0 as no lines. A
    // cancelled dialog leaves the step unchanged.
    const double step = QInputDialog::getDouble(
        this, QStringLiteral("Isopycnals"),
        QStringLiteral("Density between the lines of the T-S diagram (kg/m³, 0: none):"),
        app_.Values.IsopycnalStep, 0, 100, 2, &ok);
    if (!ok)
        return;
    app_.Values.IsopycnalStep = step;
    // The step is written under Chart/Isopycnals and flushed at once, so it survives a crash.
    app_.Settings->WriteString("Chart", "Isopycnals", QString::number(step).toStdString());
    app_.Settings->Flush();
    RefreshViews();
}

void MainWindow::CmdMultigraph() {
    // The multigraph is created once. Its colours are set at creation, and later changes reach it
    // through CmdGraphColours, which its own colour request also calls.
    if (!mgraph_) {
        mgraph_ = new MultigraphDialog(app_.S, app_.Catalogue, *app_.Settings, this);
        mgraph_->SetColours(ColoursFrom(app_.Values));
        connect(mgraph_, &MultigraphDialog::colourSettingsRequested, this,
                [this] { CmdGraphColours(); });
        connect(mgraph_, &MultigraphDialog::printRequested, this, [this] { PrintMultigraph(); });
    }
    // GPS display, TEOS-10 and QC are pushed on every open, because they can change while the
    // window is hidden.
    mgraph_->SetGpsDisplay(app_.S.Settings.GpsDisplay);
    mgraph_->SetTeos10(viewState_.Teos10Columns);
    mgraph_->SetQc(ShownGraphQc());
    mgraph_->Open();
}

bool MainWindow::OverlayDrawn() const {
    // Time graphs stay the open file's own.
    return overlayDialog_ && overlayDialog_->isVisible() && !overlay_.Empty() &&
           graphState_.Mode == GraphMode::Depth;
}

void MainWindow::CmdOverlay() {
    // The dialog is created once. Both a change and a close rebuild the graphs, but only while the
    // graph page is showing.
    if (!overlayDialog_) {
        overlayDialog_ = new OverlayDialog(overlay_, app_.S, this);
        connect(overlayDialog_, &OverlayDialog::changed, this, [this] {
            if (CurrentPage() == Page::Graphs)
                BuildGraphs();
        });
        // Closed: the graph is the open file's again.
        connect(overlayDialog_, &QDialog::finished, this, [this] {
            if (CurrentPage() == Page::Graphs)
                BuildGraphs();
        });
    }
    overlayDialog_->show();
    overlayDialog_->raise();
    // The depth graph keeps its kind when it is already in depth mode; otherwise it switches to
    // the salinity-temperature kind.
    const GraphKind kind =
        graphState_.Mode == GraphMode::Depth ? graphState_.Kind : GraphKind::SalinityTemperature;
    ShowGraph(GraphMode::Depth, kind);
}

void MainWindow::OpenLiveMultigraph() {
    // A live multigraph that is already showing is only brought to the front.
    if (mgraph_ && mgraph_->isVisible() && mgraph_->Live()) {
        mgraph_->raise();
        return;
    }
    CmdMultigraph();
    if (mgraph_->Live())
        mgraph_->EndLive();  // a feed left from an earlier log
    const std::int32_t flags = instrument_->DownloadDialog()->Engine().TypeFlags();
    // With no logged points (liveFirst_ below 0) the feed starts empty with the engine's type
    // flags. Otherwise points liveFirst_ through liveLast_, both included, are replayed; for
    // example, 3 and 5 give points 3, 4 and 5.
    if (liveFirst_ < 0) {
        mgraph_->BeginLive({flags, 0});
        return;
    }
    for (int i = liveFirst_; i <= liveLast_; ++i)
        mgraph_->AddLivePoint(i, flags);
}

}  // namespace vx
