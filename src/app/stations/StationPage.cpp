/*
 * Shows the stations tab: it owns the fetch thread, the alert rules and the StationReader that
 * reads and schedules stations, and presents the reader's table as a tree list with buttons, a
 * context menu, a status lamp, an active-station label and a red alert-error label. The reader's
 * callbacks drive the page: a list change rebuilds the tree, a finished read refreshes a visible
 * graph window and emits readFinished, and file writes are passed on as notices. A one-second
 * timer ticks the reader, puts it in passive mode while another running copy announces that it
 * schedules, and repaints the lamp. Add, Edit and Remove go through StationEditDialog and the
 * reader; alerts and digests go out through the dispatcher.
 */
#include "app/stations/StationPage.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/stations/AlertSetupDialog.h"
#include "app/stations/LiveGraphDialog.h"
#include "app/stations/StationEditDialog.h"
#include "stations/AlertStateFile.h"
#include "stations/CurlFtpClient.h"
#include "stations/StationEdit.h"
#include "stations/StationList.h"

namespace vx {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A copy whose scheduler was heard within this time keeps the schedule.
constexpr double kForeignSchedulerDays = 3.0 / 86400.0;

// A small round lamp that calls its colour function on every paint, so update() alone is enough to
// show a new colour.
class LampDot final : public QWidget {
  public:
    LampDot(std::function<QColor()> colour, QWidget* parent)
        : QWidget(parent), colour_(std::move(colour)) {
        setFixedSize(14, 14);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::darkGray);
        p.setBrush(colour_());
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }

  private:
    std::function<QColor()> colour_;
};

// The lamp of a station's status: yellow while a silence is waiting,
// orange once its warning went out, red in the alarm state.
QIcon StatusLamp(int level) {
    // Drawn fresh on each call; any level below 2 gives yellow, though Refresh only asks for
    // levels above 0.
    QPixmap dot(12, 12);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::darkGray);
    // The orange case of StationLampColour always returns its own colour, so the transparent
    // fallback is not used here.
    p.setBrush(level >= 3   ? QColor(Qt::red)
               : level == 2 ? StationLampColour(StationLamp::Orange, Qt::transparent)
                            : QColor(Qt::yellow));
    p.drawEllipse(dot.rect().adjusted(1, 1, -1, -1));
    return QIcon(dot);
}

}  // namespace

// The None lamp returns the given status-bar colour, so the lamp then blends into the window
// background.
QColor StationLampColour(StationLamp lamp, const QColor& statusBar) {
    switch (lamp) {
        case StationLamp::Yellow:
            return Qt::yellow;
        case StationLamp::Green:
            return Qt::green;
        case StationLamp::Red:
            return Qt::red;
        case StationLamp::Orange: {
            // The constant is packed blue-green-red: the low byte is taken as red, the next as
            // green and the high byte as blue.
            constexpr unsigned bgr = 2588927;
            return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        }
        case StationLamp::None:
            break;
    }
    return statusBar;
}

// ports_ binds to the caller's map when one is given, otherwise to the page's own map.
StationPage::StationPage(const Clock& clock, std::string tablePath, Trace* trace, AlertPlace alerts,
                         const PortMap* ports, QWidget* parent)
    : QWidget(parent),
      clock_(clock),
      trace_(trace),
      alertPlace_(std::move(alerts)),
      ports_(ports ? *ports : ownPorts_),
      dispatcher_(ports_, waiter_, clock, trace) {
    setObjectName(QStringLiteral("tsTCP"));
    InitCurlOnce();
    fetcher_ = std::make_unique<HttpFetchThread>();
    // The rules start with the saved alert configuration and the names for unit 0; sending and
    // retrying call back into this page.
    rules_ = std::make_unique<StationAlerts>(
        LoadAlertConfig(alertPlace_), AlertNamesFor(0),
        [this](const AlertMessage& m) { return SendAlert(m); }, [this] { RetryAlerts(); });
    rules_->SetLog(AlertLogFilePath(tablePath));
    rules_->SetDigestSender([this](const std::string& subject, const std::string& body) {
        return SendDigest(subject, body);
    });
    // The reader holds the fetcher and the rules, so both are created first.
    reader_ = std::make_unique<StationReader>(clock, *fetcher_, MakeCurlFtpClient, *rules_, trace);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lbTcpRead"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Tag"), QString(), QStringLiteral("Name"),
                            QStringLiteral("Type"), QStringLiteral("Active"),
                            QStringLiteral("Last read"), QStringLiteral("Result"),
                            QStringLiteral("Next read"), QStringLiteral("Status")});
    list_->headerItem()->setToolTip(
        8, QStringLiteral("The silence rules: a station without new samples, a channel without "
                          "data or stuck on one value"));
    // Column 0 holds the station's index in the table; SelectedStation and the click handlers read
    // it back from there.
    list_->setColumnHidden(0, true);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(list_, &QTreeWidget::itemClicked, this, &StationPage::Clicked);
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { DoubleClicked(item); });

    auto* buttonRow = new QHBoxLayout;
    const auto button = [&](const char* name, const char* text, auto slot) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttonRow->addWidget(b);
        return b;
    };
    // Only these four buttons go into buttons_; the Alerts button is never disabled.
    buttons_.push_back(button("btnAdd", "Add", [this] { Add(); }));
    buttons_.push_back(button("btnRemove", "Remove", [this] { Remove(); }));
    buttons_.push_back(button("btnEdit", "Edit", [this] { Edit(SelectedStation()); }));
    buttons_.push_back(button("btnReadAll", "Read all", [this] {
        reader_->ReadAll();
        Refresh();
    }));
    button("btnAlerts", "Alerts", [this] { OpenAlertSetup(); });
    buttonRow->addStretch(1);
    // Until the scheduler is enabled the table stays as it is.
    for (QPushButton* b : buttons_)
        b->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttonRow);
    layout->addWidget(list_, 1);
    alertError_ = new QLabel(this);
    alertError_->setObjectName(QStringLiteral("lblAlertError"));
    alertError_->setStyleSheet(QStringLiteral("color: #b00000"));
    alertError_->setWordWrap(true);
    layout->addWidget(alertError_);

    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("pmTcpRead"));
    viewGraph_ =
        popup_->addAction(QStringLiteral("View graph"), this, [this] { ViewGraphOrFile(); });
    viewGraph_->setObjectName(QStringLiteral("mnuViewGraph"));
    connect(list_, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Popup()->popup(list_->viewport()->mapToGlobal(at)); });

    // The colour is read at paint time from the reader's current lamp, with the window colour used
    // when there is no lamp.
    lamp_ = new LampDot(
        [this] { return StationLampColour(reader_->Lamp(), palette().color(QPalette::Window)); },
        this);
    lamp_->setObjectName(QStringLiteral("Shape3"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblActiveStn"));
    editor_ = new StationEditDialog(this);
    graph_ = new LiveGraphDialog(clock_, reader_->Table(), this);

    // The callbacks are set before Load, so the loaded table already reaches the list and the
    // listeners.
    reader_->OnListChanged = [this] { Refresh(); };
    reader_->OnFileWritten = [this] { emit notice(kNoticeTableWritten); };
    reader_->OnReadFinished = [this] {
        if (graph_->isVisible())
            graph_->RefreshAll();
        emit readFinished();
    };
    reader_->OnNotice = [this](int code) { emit notice(code); };
    reader_->Load(tablePath);
    if (!reader_->LastError().empty() && trace)
        trace->Line("Stations: " + reader_->LastError());

    // One tick a second drives the reader's schedule and the lamp.
    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    timer2_->setInterval(1000);
    connect(timer2_, &QTimer::timeout, this, &StationPage::Tick);
    timer2_->start();
    Refresh();
}

StationPage::~StationPage() {
    Stop();
}

QPushButton* StationPage::Button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

// Also run by the destructor, so the reader is told to stop before the page's members are
// destroyed.
void StationPage::Stop() {
    if (timer2_)
        timer2_->stop();
    reader_->SetStopping();
}

// kForeignSchedulerDays is 3/86400 of a day, three seconds, so only a scheduling notice from the
// last three seconds counts. This copy turns passive when such a notice exists, no read is under
// way, and either it is not enabled itself or the other copy's process id is lower: with own id
// 500 and foreign 300, both enabled, this copy goes passive.
void StationPage::Tick() {
    const double now = clock_.Now();
    // Another copy that schedules already keeps doing it; of two copies
    // that both do, the one with the lower id goes on.
    const bool foreign =
        foreignSchedulerAt_ > 0 && now - foreignSchedulerAt_ < kForeignSchedulerDays;
    const qint64 own = QCoreApplication::applicationPid();
    reader_->SetPassive(foreign && (!reader_->Enabled() || foreignSender_ < own) &&
                        reader_->Reading() < 0);
    // The buttons are enabled the first time the reader's enabled state changes.
    const bool wasEnabled = reader_->Enabled();
    reader_->Tick();
    if (reader_->Enabled() != wasEnabled)
        for (QPushButton* b : buttons_)
            b->setEnabled(true);
    UpdateLamp();
}

// Records when and from which process another copy last announced scheduling; Tick compares that
// time against the clock.
void StationPage::Noticed(qint64 sender, int code) {
    if (code == kNoticeScheduling) {
        foreignSchedulerAt_ = clock_.Now();
        foreignSender_ = sender;
    } else if (code == kNoticeTableWritten) {
        // Another copy changed the table: its changes are taken in, this
        // copy's own (a read under way) stay to be written.
        reader_->ReloadIfChanged();
    }
}

// The active-station label shows only while at least one station is active; the lamp repaints
// either way.
void StationPage::UpdateLamp() {
    bool anyActive = false;
    for (const auto& st : reader_->Table())
        anyActive |= st.S.Active;
    if (!anyActive) {
        label_->clear();
    } else {
        label_->setText(Q(reader_->ActiveLabel()));
    }
    lamp_->update();
}

// Rebuilds the whole tree from StationRows and restores the selection by station index. The row
// kind goes into column 0's user data and the file index into column 1's, for the click handlers.
void StationPage::Refresh() {
    const int selected = SelectedStation();
    const QString current = list_->currentItem() ? list_->currentItem()->text(0) : QString();
    list_->clear();
    for (const StationRow& r : StationRows(reader_->Table())) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::number(r.Station));
        item->setText(1, Q(r.Marker));
        item->setText(2, Q(r.Name));
        item->setText(3, Q(r.Type));
        item->setText(4, Q(r.Active));
        item->setText(5, Q(r.LastRead));
        item->setText(6, Q(r.Result));
        item->setText(7, Q(r.NextRead));
        item->setText(8, Q(r.Status));
        // Only rows with a status level above 0 get a lamp icon.
        if (r.StatusLevel > 0)
            item->setIcon(8, StatusLamp(r.StatusLevel));
        item->setData(0, Qt::UserRole, static_cast<int>(r.RowKind));
        item->setData(1, Qt::UserRole, r.File);
        if (r.RowKind == StationRow::Kind::Station && r.Station == selected)
            list_->setCurrentItem(item);
    }
    (void)current;
    UpdateLamp();
}

int StationPage::SelectedStation() const {
    const QTreeWidgetItem* item = list_->currentItem();
    return item ? item->text(0).toInt() : -1;
}

// Only a click on column 1 of a station row toggles the file list, and only for a QMS2 station
// that has files.
void StationPage::Clicked(QTreeWidgetItem* item, int column) {
    if (column != 1 || !item ||
        item->data(0, Qt::UserRole).toInt() != static_cast<int>(StationRow::Kind::Station))
        return;
    const int index = item->text(0).toInt();
    auto& st = reader_->Table()[static_cast<std::size_t>(index)];
    if (st.S.Type != StationType::QMS2 || st.R.FileList.empty())
        return;
    st.R.Expanded = !st.R.Expanded;
    Refresh();
}

// Station rows open the editor; Earlier and Later page through the file list by kFileRowsShown,
// and a file row emits openProfile with that file's path.
void StationPage::DoubleClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    const int index = item->text(0).toInt();
    if (index < 0 || index >= static_cast<int>(reader_->Table().size()))
        return;
    auto& st = reader_->Table()[static_cast<std::size_t>(index)];
    const auto kind = static_cast<StationRow::Kind>(item->data(0, Qt::UserRole).toInt());
    const int count = static_cast<int>(st.R.FileList.size());
    switch (kind) {
        case StationRow::Kind::Station:
            Edit(index);
            return;
        case StationRow::Kind::Earlier:
            // Paging back never goes below the first file.
            st.R.FirstShownFile = std::max(0, st.R.FirstShownFile - kFileRowsShown);
            break;
        case StationRow::Kind::Later:
            // Paging forward happens only while at least one file lies beyond the current page.
            if (st.R.FirstShownFile + kFileRowsShown < count)
                st.R.FirstShownFile += kFileRowsShown;
            break;
        case StationRow::Kind::File: {
            const int file = item->data(1, Qt::UserRole).toInt();
            if (file >= 0 && file < count)
                emit openProfile(Q(st.R.FileList[static_cast<std::size_t>(file)]));
            return;
        }
    }
    Refresh();
}

// The unit's names go to the rules and the graph window, and turbUnit_ supplies the names for a
// later alert setup.
void StationPage::SetTurbUnit(int unit) {
    turbUnit_ = unit;
    rules_->SetNames(AlertNamesFor(unit));
    graph_->SetTurbUnit(unit);
}

// A successful send clears the error label; a failed one leaves the time, subject and dispatcher
// error shown.
bool StationPage::SendAlert(const AlertMessage& m) {
    if (dispatcher_.Send(rules_->Config(), m)) {
        alertError_->clear();
        if (trace_)
            trace_->Line("Alert sent: " + m.Subject);
        return true;
    }
    // Shown until every way has delivered what it owes; each way tries again
    // at the next reads.
    alertError_->setText(QString::fromStdString(FormatDateTime(clock_.Now(), "hh:nn") + "  " +
                                                m.Subject + " " + dispatcher_.LastError()));
    return false;
}

// The digest goes straight out by mail; a failure is shown with the time in the error label.
bool StationPage::SendDigest(const std::string& subject, const std::string& body) {
    if (dispatcher_.SendMailNow(rules_->Config(), subject, body)) {
        if (trace_)
            trace_->Line("Daily digest sent: " + subject);
        return true;
    }
    // Tried again at the next look, a minute on.
    alertError_->setText(QString::fromStdString(FormatDateTime(clock_.Now(), "hh:nn") +
                                                "  Daily digest: " + dispatcher_.LastError()));
    return false;
}

// Once every pending alert has gone out, the label clears; otherwise the dispatcher's last error,
// if any, replaces it.
void StationPage::RetryAlerts() {
    if (dispatcher_.Retry(rules_->Config())) {
        alertError_->clear();
        return;
    }
    if (!dispatcher_.LastError().empty())
        alertError_->setText(QString::fromStdString(FormatDateTime(clock_.Now(), "hh:nn") + "  " +
                                                    dispatcher_.LastError()));
}

// The dialog is built on demand with the current port numbers and deleted when it closes, so each
// opening sees a fresh port list; the configuration is read from disk on every opening.
void StationPage::OpenAlertSetup() {
    if (!alertSetup_) {
        std::vector<int> numbers;
        if (const auto list = ports_.List())
            for (const PortEntry& p : *list)
                numbers.push_back(p.Number);
        alertSetup_ = new AlertSetupDialog(numbers, AlertNamesFor(turbUnit_), dispatcher_, this);
        connect(alertSetup_, &QDialog::accepted, this, [this] {
            const AlertConfig c = alertSetup_->Settings();
            std::string error;
            if (!SaveAlertConfig(alertPlace_, c, error)) {
                if (trace_)
                    trace_->Line("Alert settings not written: " + error);
                QMessageBox::warning(
                    this, QStringLiteral("Alert settings"),
                    QStringLiteral("The alert settings could not be written: ") + Q(error));
            }
            // The new configuration goes to the rules even when writing it to disk failed.
            rules_->SetConfig(c);
        });
        connect(alertSetup_, &QDialog::finished, this, [this] {
            alertSetup_->deleteLater();
            alertSetup_ = nullptr;
        });
    }
    alertSetup_->Load(LoadAlertConfig(alertPlace_));
    alertSetup_->open();
}

// Sets the menu entry for the selected station: disabled with no valid selection, "Open file" for
// QMS2 and "View graph (ref+slave)" for a reference.
QMenu* StationPage::Popup() {
    const int index = SelectedStation();
    const bool valid = index >= 0 && index < static_cast<int>(reader_->Table().size());
    viewGraph_->setEnabled(valid);
    QString text = QStringLiteral("View graph");
    if (valid) {
        const StationStoredRecord& s = reader_->Table()[static_cast<std::size_t>(index)].S;
        if (s.Type == StationType::QMS2)
            text = QStringLiteral("Open file");
        else if (s.Relation == StationRelation::Reference)
            text = QStringLiteral("View graph (ref+slave)");
    }
    viewGraph_->setText(text);
    return popup_;
}

// Either opens the graph window for a T55 station or asks for a QMS2 log file. With FTP the files
// are looked for in Folder followed by Prefix; a name typed without an extension gets ".txt", and
// only an existing file is opened.
void StationPage::ViewGraphOrFile() {
    const int index = SelectedStation();
    if (index < 0 || index >= static_cast<int>(reader_->Table().size()))
        return;
    const StationStoredRecord& s = reader_->Table()[static_cast<std::size_t>(index)].S;
    if (s.Type == StationType::T55) {
        graph_->OpenFor(index);
        return;
    }
    const QString folder = Q(s.UseFtp ? s.Folder + s.Prefix : s.Folder);
    QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open QMS2-log file"), folder,
        QStringLiteral("QMS2-log Files (") + Q(s.Prefix) + QStringLiteral("*.txt)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    if (QFileInfo::exists(path))
        emit openProfile(path);
}

void StationPage::Add() {
    // The graph window is hidden first because the table may change under it.
    graph_->hide();
    // The table is reloaded first, so the editor's checks see entries added by other copies.
    reader_->ReloadIfChanged();
    editor_->Load(reader_->Table(), -1);
    if (editor_->exec() != QDialog::Accepted)
        return;
    if (!reader_->Add(NewStationEntry(editor_->Entry(), clock_.Now())))
        QMessageBox::warning(this, QStringLiteral("Add"), Q(reader_->LastError()));
}

void StationPage::Edit(int index) {
    if (index < 0 || index >= static_cast<int>(reader_->Table().size()))
        return;
    graph_->hide();
    // The name is kept so the entry can be found again after the modal editor returns.
    const std::string name = reader_->Table()[static_cast<std::size_t>(index)].S.Name;
    editor_->Load(reader_->Table(), index);
    if (editor_->exec() != QDialog::Accepted)
        return;
    // The table may have changed while the editor was open (reads, other programs).
    index = FindStation(reader_->Table(), name);
    if (index < 0)
        return;
    const StationStoredRecord before = reader_->Table()[static_cast<std::size_t>(index)].S;
    if (!reader_->Edit(index, EditedStationEntry(before, editor_->Entry(), clock_.Now())))
        QMessageBox::warning(this, QStringLiteral("Edit"), Q(reader_->LastError()));
}

void StationPage::Remove() {
    graph_->hide();
    const int index = SelectedStation();
    if (index < 0 || index >= static_cast<int>(reader_->Table().size()))
        return;
    // The station being read cannot be removed; the user is told to try again after the read.
    if (index == reader_->Reading()) {
        QMessageBox::warning(this, QStringLiteral("Remove"),
                             QStringLiteral("The station is being read; remove it afterwards."));
        return;
    }
    reader_->Remove(index);
}

}  // namespace vx
