#include "app/stations/StationPage.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/stations/StationEditDlg.h"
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

}  // namespace

QColor StationLampColour(StationLamp lamp, const QColor& statusBar) {
    switch (lamp) {
        case StationLamp::Yellow:
            return Qt::yellow;
        case StationLamp::Green:
            return Qt::green;
        case StationLamp::Red:
            return Qt::red;
        case StationLamp::Orange: {
            constexpr unsigned bgr = 2588927;
            return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        }
        case StationLamp::None:
            break;
    }
    return statusBar;
}

StationPage::StationPage(const Clock& clock, std::string tablePath, Trace* trace, QWidget* parent)
    : QWidget(parent), clock_(clock) {
    setObjectName(QStringLiteral("tsTCP"));
    InitCurlOnce();
    fetcher_ = std::make_unique<TThreadHTTPget>();
    reader_ = std::make_unique<TQxTCPread>(clock, *fetcher_, MakeCurlFtpClient, rules_, trace);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lbTcpRead"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Tag"), QString(), QStringLiteral("Name"),
                            QStringLiteral("Type"), QStringLiteral("Active"),
                            QStringLiteral("Last read"), QStringLiteral("Result"),
                            QStringLiteral("Next read")});
    list_->setColumnHidden(0, true);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Enabled once the live graph answers it.
    viewGraph_ = new QAction(QStringLiteral("View graph"), list_);
    viewGraph_->setObjectName(QStringLiteral("mnuViewGraph"));
    viewGraph_->setEnabled(false);
    connect(viewGraph_, &QAction::triggered, this,
            [this] { emit viewGraphRequested(SelectedStation()); });
    list_->addAction(viewGraph_);
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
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
    buttons_.push_back(button("btnAdd", "Add", [this] { Add(); }));
    buttons_.push_back(button("btnRemove", "Remove", [this] { Remove(); }));
    buttons_.push_back(button("btnEdit", "Edit", [this] { Edit(SelectedStation()); }));
    buttons_.push_back(button("btnReadAll", "Read all", [this] {
        reader_->ReadAll();
        Refresh();
    }));
    button("btnAlerts", "Alerts", [this] { emit alertsRequested(); });
    buttonRow->addStretch(1);
    // Until the scheduler is enabled the table stays as it is.
    for (QPushButton* b : buttons_)
        b->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttonRow);
    layout->addWidget(list_, 1);

    lamp_ = new LampDot(
        [this] { return StationLampColour(reader_->Lamp(), palette().color(QPalette::Window)); },
        this);
    lamp_->setObjectName(QStringLiteral("Shape3"));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblActiveStn"));
    editor_ = new TDlgEditStn(this);

    reader_->OnListChanged = [this] { Refresh(); };
    reader_->OnFileWritten = [this] { emit notice(kNoticeTableWritten); };
    reader_->OnReadFinished = [this] {
        if (reloadPending_) {
            reloadPending_ = false;
            reader_->Load(reader_->FilePath());
        }
        emit readFinished();
    };
    reader_->OnNotice = [this](int code) { emit notice(code); };
    reader_->Load(tablePath);
    if (!reader_->LastError().empty() && trace)
        trace->Line("Stations: " + reader_->LastError());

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

void StationPage::Stop() {
    if (timer2_)
        timer2_->stop();
    reader_->SetStopping();
}

void StationPage::Tick() {
    const double now = clock_.Now();
    // Another copy that schedules already keeps doing it; of two copies
    // that both do, the one with the lower id goes on.
    const bool foreign =
        foreignSchedulerAt_ > 0 && now - foreignSchedulerAt_ < kForeignSchedulerDays;
    const qint64 own = QCoreApplication::applicationPid();
    reader_->SetPassive(foreign && (!reader_->Enabled() || foreignSender_ < own) &&
                        reader_->Reading() < 0);
    const bool wasEnabled = reader_->Enabled();
    reader_->Tick();
    if (reader_->Enabled() != wasEnabled)
        for (QPushButton* b : buttons_)
            b->setEnabled(true);
    UpdateLamp();
}

void StationPage::Noticed(qint64 sender, int code) {
    if (code == kNoticeScheduling) {
        foreignSchedulerAt_ = clock_.Now();
        foreignSender_ = sender;
    } else if (code == kNoticeTableWritten) {
        // Another copy changed the table: read it again, once no read is under way.
        if (reader_->Reading() >= 0) {
            reloadPending_ = true;
        } else {
            reader_->Load(reader_->FilePath());
        }
    }
}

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
            st.R.FirstShownFile = std::max(0, st.R.FirstShownFile - kFileRowsShown);
            break;
        case StationRow::Kind::Later:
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

void StationPage::Add() {
    editor_->Load(reader_->Table(), -1);
    if (editor_->exec() != QDialog::Accepted)
        return;
    reader_->Add(NewStationEntry(editor_->Entry(), clock_.Now()));
}

void StationPage::Edit(int index) {
    if (index < 0 || index >= static_cast<int>(reader_->Table().size()))
        return;
    editor_->Load(reader_->Table(), index);
    if (editor_->exec() != QDialog::Accepted)
        return;
    const TCPlogStnRec before = reader_->Table()[static_cast<std::size_t>(index)].S;
    reader_->Edit(index, EditedStationEntry(before, editor_->Entry(), clock_.Now()));
}

void StationPage::Remove() {
    const int index = SelectedStation();
    if (index < 0 || index >= static_cast<int>(reader_->Table().size()))
        return;
    if (index == reader_->Reading()) {
        QMessageBox::warning(this, QStringLiteral("Remove"),
                             QStringLiteral("The station is being read; remove it afterwards."));
        return;
    }
    reader_->Remove(index);
}

}  // namespace vx
