/*
 * Plots the recent turbidity of up to kMaxSlots T55 stations in one QCustomPlot, with a side panel
 * of name, turbidity, depth and voltage per station. OpenFor puts a station into a slot, and for a
 * reference station its active T55 slaves too. Each slot owns a graph, a colour dot and four
 * labels in its own band of the panel. RefreshAll rereads each station's samples for the window
 * ending at the clock's now, appends only new points, then fits both axes. Hiding the dialog frees
 * every slot, so the next OpenFor starts again from slot 0.
 */
#include "app/stations/LiveGraphDialog.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>

#include "data/ChannelCatalogue.h"
#include "graphs/AxisRules.h"
#include "stations/T55Samples.h"

namespace vx {

namespace {

// Height of each slot's band in the side panel: four 16-pixel label rows plus a gap.
constexpr int kSlotPixels = 70;
// Unix seconds of the date-time 0 (1899-12-30).
constexpr double kUnixEpochDays = 25569.0;

double AxisKey(TDateTime t) {
    return (t - kUnixEpochDays) * 86400.0;
}

TDateTime FromKey(double key) {
    return key / 86400.0 + kUnixEpochDays;
}

}  // namespace

QColor LiveGraphDialog::SlotColour(int slot) {
    // Colour numbers in BGR order: red, green, blue, grey, purple, teal,
    // dark blue, maroon, yellow, white.
    static constexpr unsigned kBgr[kMaxSlots] = {255,     32768,   16711680, 8421504, 8388736,
                                                 8421376, 8388608, 128,      65535,   16777215};
    // The slot is taken modulo kMaxSlots; the low byte becomes red, the next byte green and the
    // third blue.
    const unsigned bgr = kBgr[static_cast<std::size_t>(slot) % kMaxSlots];
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

LiveGraphDialog::LiveGraphDialog(const Clock& clock, const StationTable& table, QWidget* parent)
    : QDialog(parent), clock_(clock), table_(table) {
    setObjectName(QStringLiteral("TdlgLiveGraph"));
    setWindowTitle(QStringLiteral("Turbidity"));
    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("chtLive"));
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("hh:mm"));
    ticker->setDateTimeSpec(Qt::UTC);  // the keys are local wall-clock times
    plot_->xAxis->setTicker(ticker);
    plot_->yAxis->setNumberFormat(QStringLiteral("gb"));
    plot_->yAxis->setNumberPrecision(3);
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pnlStations"));
    panel_->setMinimumWidth(170);
    // Tall enough for every slot's band.
    panel_->setMinimumHeight(kSlotPixels * kMaxSlots);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(plot_, 1);
    layout->addWidget(panel_);
    resize(900, 720);
}

LiveGraphDialog::~LiveGraphDialog() = default;

QLabel* LiveGraphDialog::SlotLabel(int slot, int which) const {
    // at() throws for a slot that does not exist; which selects 0 for turbidity, 1 for depth, 2
    // for voltage and 3 for name.
    const Slot& s = slots_.at(static_cast<std::size_t>(slot));
    QLabel* labels[] = {s.Turb, s.Depth, s.Voltage, s.Name};
    return labels[which];
}

void LiveGraphDialog::OpenFor(int station) {
    // Stations out of range or not of type T55 are ignored, and the dialog is then not shown.
    if (station < 0 || station >= static_cast<int>(table_.size()) ||
        table_[static_cast<std::size_t>(station)].S.Type != StationType::T55)
        return;
    AddStation(station);
    // Slaves are added after the reference, so the reference gets the lower slot and its colour;
    // AddStation skips stations already present and stops at kMaxSlots.
    if (table_[static_cast<std::size_t>(station)].S.Relation == StationRelation::Reference)
        for (std::size_t i = 0; i < table_.size(); ++i)
            if (table_[i].S.Relation == StationRelation::Slave && table_[i].S.Active &&
                table_[i].S.Type == StationType::T55)
                AddStation(static_cast<int>(i));
    show();
    raise();
}

bool LiveGraphDialog::AddStation(int station) {
    if (station < 0 || station >= static_cast<int>(table_.size()) ||
        static_cast<int>(slots_.size()) >= kMaxSlots)
        return false;
    for (const Slot& s : slots_)
        if (s.Station == station)
            return false;
    // The new slot's index picks its colour and the top of its band; e.g. slot 2 starts at 140
    // pixels.
    const int n = static_cast<int>(slots_.size());
    Slot s;
    s.Station = station;
    s.Graph = plot_->addGraph();
    s.Graph->setPen(QPen(SlotColour(n), 1.5));
    const int top = n * kSlotPixels;
    s.Dot = new QWidget(panel_);
    s.Dot->setObjectName(QStringLiteral("dot%1").arg(n));
    s.Dot->setGeometry(2, top + 4, 10, 10);
    s.Dot->setAutoFillBackground(true);
    QPalette p = s.Dot->palette();
    p.setColor(QPalette::Window, SlotColour(n));
    s.Dot->setPalette(p);
    const auto label = [&](int row, const QString& text) {
        auto* l = new QLabel(text, panel_);
        // Row 0, the name, is indented to 16 to clear the 10-pixel dot; rows 1 to 3 start at 4,
        // each 16 pixels lower.
        l->setGeometry(row == 0 ? 16 : 4, top + row * 16, 165, 16);
        // Widgets created under a panel that is already visible stay hidden until shown.
        l->show();
        return l;
    };
    s.Name = label(0, QString::fromStdString(table_[static_cast<std::size_t>(station)].S.Name));
    s.Turb = label(1, QString());
    s.Depth = label(2, QString());
    s.Voltage = label(3, QString());
    s.Dot->show();
    slots_.push_back(s);
    RefreshSlot(slots_.back());
    UpdateAxes();
    return true;
}

void LiveGraphDialog::RefreshAll() {
    for (Slot& s : slots_)
        RefreshSlot(s);
    UpdateAxes();
}

void LiveGraphDialog::RefreshSlot(Slot& s) {
    if (s.Station < 0 || s.Station >= static_cast<int>(table_.size()))
        return;
    const StationEntry& st = table_[static_cast<std::size_t>(s.Station)];
    const TDateTime now = clock_.Now();
    const TDateTime from = now - kWindowDays;
    // The whole window is reread every time; the key test below keeps only points newer than the
    // graph's last one.
    const std::vector<T55Sample> samples = ReadT55Samples(st.S.Folder, st.S.Prefix, from, now);
    QCPGraph* g = s.Graph;
    // The zero point added when the station had no data is dropped before any real data is added.
    if (s.Placeholder) {
        g->data()->clear();
        s.Placeholder = false;
    }
    // Points older than the window leave the graph, so it moves along with the clock.
    g->data()->removeBefore(AxisKey(from));
    for (const T55Sample& sample : samples) {
        // Written as a negation so a NaN turbidity is skipped as well.
        if (!(sample.Turbidity > kKnownAbove))
            continue;
        const double key = AxisKey(sample.Time);
        // Only points more than 0.1 s after the last one.
        if (g->data()->isEmpty() || key > (g->data()->constEnd() - 1)->key + 0.1)
            g->addData(key, sample.Turbidity);
    }
    const ChannelCatalogue catalogue;
    const ChannelInfo& turb =
        catalogue.Entry(turbUnit_ == 1 ? ChannelEntry::TurbidityNtu : ChannelEntry::TurbidityFtu);
    const int depthDecimals = catalogue.Entry(ChannelEntry::Depth).Decimals;
    const T55Sample* deepest = nullptr;
    // Walks back from the newest sample and takes the first one with a known pressure, so the
    // depth shown is the latest known depth.
    for (auto it = samples.rbegin(); it != samples.rend() && !deepest; ++it)
        if (it->Pressure > kKnownAbove)
            deepest = &*it;
    s.Depth->setText(deepest ? QStringLiteral("Depth: ") +
                                   QString::number(deepest->Pressure, 'f', depthDecimals) +
                                   QStringLiteral(" m")
                             : QStringLiteral("Depth: No data"));
    s.Voltage->setText(st.R.Voltage > kKnownAbove
                           ? QStringLiteral("Voltage: ") + QString::number(st.R.Voltage, 'f', 1) +
                                 QStringLiteral(" V")
                           : QStringLiteral("Voltage: No data"));
    // With no point at all, a zero at now gives the axes a point; it is flagged so the next
    // refresh removes it.
    if (g->data()->isEmpty()) {
        g->addData(AxisKey(now), 0);
        s.Placeholder = true;
        s.Turb->setText(QStringLiteral("Turb: No data"));
    } else {
        s.Turb->setText(QStringLiteral("Turb: ") +
                        QString::number((g->data()->constEnd() - 1)->value, 'f', turb.Decimals) +
                        QStringLiteral(" ") + QString::fromStdString(turb.Unit));
    }
}

void LiveGraphDialog::UpdateAxes() {
    // low starts at 1000 and high at 0, so values of 5 to 8 give 5 and 8, values all at 1500 give
    // 1000 and 1500, and placeholder zeros count as values.
    double low = 1000, high = 0, first = 0;
    bool any = false;
    for (const Slot& s : slots_)
        for (auto it = s.Graph->data()->constBegin(); it != s.Graph->data()->constEnd(); ++it) {
            low = std::min(low, it->value);
            high = std::max(high, it->value);
            first = any ? std::min(first, it->key) : it->key;
            any = true;
        }
    // No points in any slot: the range is 0 to 1.
    if (!any) {
        low = 0;
        high = 1;
    }
    // Rounded as the graph charts round theirs: room above the highest point.
    const AxisBounds b = LiveValueBounds(low, high, plot_->axisRect()->height());
    plot_->yAxis->setRange(b.Min, b.Max);
    const TDateTime now = clock_.Now();
    const double end = AxisKey(now);
    // The axis starts at the earliest point of any slot and ends at now; e.g. an earliest point 30
    // s old moves the start back to 2 minutes before now.
    double start = any ? first : end;
    // Data of less than two minutes: the axis shows the last two minutes.
    if (FromKey(start) > now - 2.0 / 1440.0)
        start = AxisKey(now - 2.0 / 1440.0);
    plot_->xAxis->setRange(start, end);
    // A queued replot draws once on a later event-loop pass, even when several slots refresh in a
    // row.
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void LiveGraphDialog::FreeSlots() {
    for (Slot& s : slots_) {
        // Each slot's graph is removed through the plot, and its dot and labels are deleted,
        // before the list is emptied.
        plot_->removeGraph(s.Graph);
        delete s.Dot;
        delete s.Name;
        delete s.Turb;
        delete s.Depth;
        delete s.Voltage;
    }
    slots_.clear();
}

void LiveGraphDialog::hideEvent(QHideEvent* e) {
    // Freeing on hide leaves a closed dialog with no graphs or labels; reopening rebuilds from
    // slot 0 with the first colours.
    FreeSlots();
    QDialog::hideEvent(e);
}

}  // namespace vx
