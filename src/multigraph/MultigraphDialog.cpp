/*
 * Shows the multigraph window: the chart on the right, and on the left a side panel with curve
 * checkboxes, display options, the position fields and the buttons. The settings are read from the
 * settings store on construction and written back by Remember after each control change and on
 * hide. In file mode, Redraw reloads the selected records from the session. In live mode, started
 * by BeginLive or by the first AddLivePoint, points are appended one at a time and Redraw changes
 * only the caption until EndLive. Batches of chart changes are wrapped in BeginUpdate/EndUpdate so
 * that the chart redraws once per batch.
 */
#include "multigraph/MultigraphDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "graphs/TimeSteps.h"
#include "multigraph/CurvePanel.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/MultigraphTexts.h"
#include "multigraph/RangeLoad.h"
#include "seawater/SelectedSeriesScope.h"
#include "views/ListCells.h"
#include "views/PageClipboard.h"
#include "views/StoredColour.h"

namespace vx {
namespace {

// The view's length is passed explicitly, so the view need not end in a null character.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A file counts as displayed only when it is loaded and has at least one record.
bool FileDisplayed(const Session& s) {
    return s.Store.Loaded && s.Store.Count() > 0;
}

}  // namespace

MultigraphDialog::MultigraphDialog(Session& s, const ChannelCatalogue& cat, SettingsStore& settings,
                                   QWidget* parent)
    : QDialog(parent),
      s_(s),
      cat_(cat),
      store_(settings),
      settings_(ReadMultigraphSettings(settings)),
      colours_(DefaultColours()),
      table_(MakeCurveTable(DerivedFlags{}, cat)) {
    setModal(false);
    setWindowTitle(QStringLiteral("Multigraph"));
    BuildControls();
    resize(900, 640);
    // The stored geometry is used only when it is valid; otherwise the window keeps the 900×640
    // size set above.
    if (settings_.Geometry.Valid())
        setGeometry(settings_.Geometry.Left, settings_.Geometry.Top, settings_.Geometry.Width,
                    settings_.Geometry.Height);
    // The lock makes all of the initial settings redraw only once, at EndUpdate.
    chart_->BeginUpdate();
    chart_->SetWideGraphs(settings_.WideGraphs);
    chart_->SetGraphBase(settings_.Base);
    chart_->SetDecimalSeparator(Separator());
    ApplyTable();
    ApplyColours();
    chart_->EndUpdate();
    // The radio labels depend on the chart's time unit, so they are set after the chart.
    UpdateBaseItems();
}

MultigraphDialog::~MultigraphDialog() = default;

void MultigraphDialog::BuildControls() {
    auto* top = new QHBoxLayout(this);

    sidePanel_ = new QWidget(this);
    sidePanel_->setAutoFillBackground(true);
    auto* side = new QVBoxLayout(sidePanel_);
    panel_ = new CurvePanel(sidePanel_);
    side->addWidget(panel_);

    cbWide_ = new QCheckBox(QStringLiteral("Wide graphs"), sidePanel_);
    cbWide_->setToolTip(QStringLiteral("Displays graphs side by side when unchecked"));
    cbWide_->setChecked(settings_.WideGraphs);
    side->addWidget(cbWide_);

    auto* base = new QGroupBox(QStringLiteral("Graph base"), sidePanel_);
    base->setToolTip(QStringLiteral("Select depth or time for left axis"));
    auto* baseLayout = new QVBoxLayout(base);
    rbDepth_ = new QRadioButton(base);
    rbTime_ = new QRadioButton(base);
    baseLayout->addWidget(rbDepth_);
    baseLayout->addWidget(rbTime_);
    (settings_.Base == GraphBase::Time ? rbTime_ : rbDepth_)->setChecked(true);
    side->addWidget(base);

    cbShowAll_ = new QCheckBox(QStringLiteral("Show all points"), sidePanel_);
    cbShowAll_->setToolTip(QStringLiteral("Ignores up-/downcast when checked"));
    cbShowAll_->setChecked(settings_.ShowAllPoints);
    side->addWidget(cbShowAll_);

    positionPanel_ = new QGroupBox(QStringLiteral("Position"), sidePanel_);
    auto* position = new QFormLayout(positionPanel_);
    edLat_ = new QLineEdit(positionPanel_);
    edLon_ = new QLineEdit(positionPanel_);
    edLat_->setReadOnly(true);
    edLon_->setReadOnly(true);
    position->addRow(QStringLiteral("Latitude"), edLat_);
    position->addRow(QStringLiteral("Longitude"), edLon_);
    // The position box starts out following the session's GPS display setting.
    positionPanel_->setVisible(s_.Settings.GpsDisplay);
    side->addWidget(positionPanel_);

    side->addStretch(1);
    auto* buttons = new QHBoxLayout;
    btnHide_ = new QPushButton(QStringLiteral("Hide"), sidePanel_);
    btnClose_ = new QPushButton(QStringLiteral("Close"), sidePanel_);
    buttons->addWidget(btnHide_);
    buttons->addWidget(btnClose_);
    side->addLayout(buttons);
    top->addWidget(sidePanel_);

    auto* right = new QVBoxLayout;
    lblRange_ = new QLabel(sidePanel_);
    right->addWidget(lblRange_);
    chart_ = new MultigraphChart(this);
    chart_->setMinimumSize(300, 240);
    right->addWidget(chart_, 1);
    top->addLayout(right, 1);

    popup_ = new QMenu(this);
    QAction* copy = popup_->addAction(QStringLiteral("Copy to clipboard"));
    QAction* print = popup_->addAction(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("mnuMgraphPrint"));
    QAction* colours = popup_->addAction(QStringLiteral("Graph color settings..."));

    connect(panel_, &CurvePanel::curveToggled, this,
            [this](Curve c, bool on) { CurveToggled(c, on); });
    connect(cbWide_, &QCheckBox::toggled, this, [this](bool on) { WideToggled(on); });
    connect(rbDepth_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            BaseChosen(GraphBase::Depth);
    });
    connect(rbTime_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            BaseChosen(GraphBase::Time);
    });
    connect(cbShowAll_, &QCheckBox::toggled, this, [this](bool on) { ShowAllToggled(on); });
    // Both Hide and Close only hide the window; hideEvent then saves its geometry.
    connect(btnHide_, &QPushButton::clicked, this, &QWidget::hide);
    connect(btnClose_, &QPushButton::clicked, this, &QWidget::hide);
    connect(chart_, &MultigraphChart::menuRequested, this,
            [this](const QPoint& at) { popup_->popup(at); });
    connect(copy, &QAction::triggered, this, [this] { CopyToClipboard(); });
    connect(print, &QAction::triggered, this, [this] { Print(); });
    connect(colours, &QAction::triggered, this, [this] { emit colourSettingsRequested(); });
}

char MultigraphDialog::Separator() const {
    // The locale's decimal point is used only when it is a single ASCII character, such as ',';
    // anything else falls back to '.'.
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 128 ? point.at(0).toLatin1() : '.';
}

// --- loading --------------------------------------------------------------------------

void MultigraphDialog::Open() {
    Redraw();
    show();
    raise();
    activateWindow();
}

void MultigraphDialog::Redraw() {
    setWindowTitle(Q(MultigraphCaption(s_)));
    // While a download runs, only the caption changes, so the live points are not replaced by the
    // file's.
    if (live_)
        return;
    const bool file = FileDisplayed(s_);
    // Without a displayed file, the table is built from empty flags.
    table_ = MakeCurveTable(file ? s_.Store.Flags() : DerivedFlags{}, cat_, teos10_);
    chart_->BeginUpdate();
    ApplyTable();
    ApplyColours();
    chart_->SetTimeStep(SecondsPerMeasurement(s_.Sel.SelInterval));
    if (!file) {
        chart_->ClearPoints();
        chart_->SetFootText({});
        lblRange_->setText(Q(DisplayedRangeText(s_)));
        panel_->ClearValues();
    } else {
        lblRange_->setText(Q(DisplayedRangeText(s_)));
        // The records drawn depend on the selection, on Show all points and on the base.
        const DrawnRange range =
            RecordsToDraw(SelectedRange(s_, settings_.ShowAllPoints, chart_->Base()));
        CurvePoints points;
        std::vector<int> records;
        LoadPoints(s_, range, points, teos10_, qc_, &records);
        chart_->SetPoints(points);
        // Flag rings are added only when quality-control flags are present; records pairs each
        // loaded point with its record index.
        if (qc_.Flags)
            chart_->SetFlagMarks(FlagMarksOf(*qc_.Flags, std::move(records)));
        chart_->SetFootText(Q(CastLabelText(range.Label)));
        const SelectedSeriesScope series(s_);
        // The clamp keeps the last selected index inside the store; FileDisplayed has already
        // ensured there is at least one record.
        const int last = std::clamp(s_.Sel.SelLast, 0, s_.Store.Count() - 1);
        panel_->ShowValues(CurveValuesAt(s_, last, FileContext(s_, teos10_)), table_, Separator());
    }
    chart_->EndUpdate();
    UpdateBaseItems();
}

void MultigraphDialog::ApplyTable() {
    std::array<bool, kCurveCount> checked{};
    for (std::size_t k = 0; k < kCurveCount; ++k)
        checked[k] = CurveAt(k) == Curve::Depth || (table_[k].Available && settings_.Active[k]);
    panel_->ShowTable(table_, checked);
    chart_->BeginUpdate();
    for (std::size_t k = 0; k < kCurveCount; ++k) {
        chart_->SetCurveVisible(CurveAt(k), checked[k]);
        chart_->SetCurveTitle(CurveAt(k), QString::fromStdString(table_[k].Caption));
    }
    chart_->EndUpdate();
}

void MultigraphDialog::ApplyColours() {
    chart_->BeginUpdate();
    for (std::size_t k = 0; k < kCurveCount; ++k) {
        // Each curve takes the colour its table entry names, with TEOS-10 curves darkened the same
        // way as the chart's defaults.
        QColor c = DrawingColour(colours_[table_[k].Colour]);
        if (IsTeos10(CurveAt(k)))
            c = c.darker(kTeos10Shade);
        chart_->SetCurveColour(CurveAt(k), c);
        panel_->SetColour(CurveAt(k), c);
    }
    chart_->SetGraphBackground(DrawingColour(colours_[ColourId::GraphBackground]));
    QPalette p = sidePanel_->palette();
    p.setColor(QPalette::Window, DrawingColour(colours_[ColourId::LegendBackground]));
    sidePanel_->setPalette(p);
    chart_->EndUpdate();
}

void MultigraphDialog::SetColours(const ColourSettings& colours) {
    colours_ = colours;
    ApplyColours();
}

void MultigraphDialog::UpdateBaseItems() {
    rbDepth_->setText(Q(GraphBaseItem(GraphBase::Depth, cat_, chart_->TimeUnit())));
    rbTime_->setText(Q(GraphBaseItem(GraphBase::Time, cat_, chart_->TimeUnit())));
}

void MultigraphDialog::SetGpsDisplay(bool on) {
    positionPanel_->setVisible(on);
}

void MultigraphDialog::SetPosition(double latitude, double longitude) {
    std::string lat, lon;
    AppendPositionCell(lat, latitude, "NS", Separator());
    AppendPositionCell(lon, longitude, "EW", Separator());
    edLat_->setText(Q(lat));
    edLon_->setText(Q(lon));
}

// --- the controls ---------------------------------------------------------------------

void MultigraphDialog::Remember() {
    WriteMultigraphSettings(settings_, store_);
}

void MultigraphDialog::CurveToggled(Curve c, bool on) {
    // A toggle changes only the visibility and the stored setting; the points are not reloaded.
    settings_.Active[CurveIndex(c)] = on;
    chart_->SetCurveVisible(c, on);
    Remember();
}

void MultigraphDialog::WideToggled(bool on) {
    settings_.WideGraphs = on;
    chart_->SetWideGraphs(on);
    Remember();
}

void MultigraphDialog::BaseChosen(GraphBase base) {
    settings_.Base = base;
    chart_->SetGraphBase(base);
    Remember();
    // Time base draws every measurement, depth base the chosen cast.
    if (!live_)
        Redraw();
    // The radio texts are refreshed because the chart's time unit may have changed.
    UpdateBaseItems();
}

void MultigraphDialog::ShowAllToggled(bool on) {
    settings_.ShowAllPoints = on;
    Remember();
    // Outside a download, the selection is reloaded with or without the cast filter.
    if (!live_)
        Redraw();
}

void MultigraphDialog::hideEvent(QHideEvent* e) {
    const QRect g = geometry();
    // The geometry is saved on every hide, whether from Hide, Close or the window manager.
    settings_.Geometry = {g.x(), g.y(), g.width(), g.height()};
    Remember();
    QDialog::hideEvent(e);
}

// --- live download --------------------------------------------------------------------

void MultigraphDialog::BeginLive(const LiveStart& start) {
    live_ = true;
    liveStart_ = start;
    // An index of -1 means no live point has arrived yet.
    lastLiveIndex_ = -1;
    liveFirstIndex_ = -1;
    liveContext_ = LiveContext(s_, start.ChannelFlags);
    table_ = MakeCurveTable(liveContext_.Flags, cat_);
    chart_->BeginUpdate();
    ApplyTable();
    ApplyColours();
    chart_->ClearPoints();
    chart_->SetFootText({});
    // With no interval known, the time step stays as it is until a record supplies one.
    if (start.IntervalSeconds > 0)
        chart_->SetTimeStep(SecondsPerMeasurement(start.IntervalSeconds));
    chart_->EndUpdate();
    lblRange_->setText(QString::fromLatin1(kLiveRangeText));
    panel_->ClearValues();
    UpdateBaseItems();
}

void MultigraphDialog::AddLivePoint(int index, std::int32_t channelFlags) {
    // Indices outside the store are ignored. A download with no channel flags falls back to
    // salinity, temperature and pressure.
    if (index < 0 || index >= s_.Store.Count())
        return;
    // The store's header is written only when the download is saved: the
    // download names its channels.
    if (!live_)
        BeginLive(
            {channelFlags != 0 ? channelFlags : ch::Salinity | ch::Temperature | ch::Pressure, 0});
    // The first record of a series carries the interval.
    if (liveStart_.IntervalSeconds <= 0 && s_.Store.RecordAt(index).Interval > 0) {
        // The interval is taken only while none is known, so the first record with a positive
        // interval sets the time step.
        liveStart_.IntervalSeconds = s_.Store.RecordAt(index).Interval;
        chart_->SetTimeStep(SecondsPerMeasurement(liveStart_.IntervalSeconds));
    }
    const CurveValues values = CurveValuesAt(s_, index, liveContext_);
    // The same index arriving again means that record was rewritten, so the last point is
    // replaced; a new index appends a point.
    if (index == lastLiveIndex_)
        chart_->ReplaceLastPoint(values);
    else
        chart_->AddPoint(values);
    lastLiveIndex_ = index;
    if (liveFirstIndex_ < 0)
        liveFirstIndex_ = index;
    panel_->ShowValues(values, table_, Separator());
    UpdateBaseItems();
}

void MultigraphDialog::EndLive() {
    // The live points stay on the chart until the next Redraw replaces them with the file's.
    live_ = false;
}

// --- popup menu -----------------------------------------------------------------------

QMimeData* MultigraphDialog::ChartMimeData() {
    // Titles are turned on only for the copy: an immediate replot puts them on the page before it
    // is captured, and switching them off redraws the chart without them.
    chart_->SetAxisTitlesShown(true);
    chart_->replot(QCustomPlot::rpImmediateRefresh);
    QMimeData* copy = PageMimeData(*chart_);
    chart_->SetAxisTitlesShown(false);
    return copy;
}

void MultigraphDialog::CopyToClipboard() {
    // The clipboard takes ownership of the mime data it is given.
    QApplication::clipboard()->setMimeData(ChartMimeData());
}

void MultigraphDialog::Print() {
    // An empty chart reports the no-data error instead of asking for printing.
    if (chart_->Points().Count() == 0) {
        s_.Ui().Error(kNoDataInSeries);
        return;
    }
    emit printRequested();
}

}  // namespace vx
