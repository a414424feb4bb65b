/*
 * Builds a SURFER section out of stations. SurferDialog keeps stations_ in the same order as the
 * rows of list_; Add and Edit open a SurferSelectDialog. That dialog uses a Session of its own,
 * made from the main session's Ui, Log and Time with its settings copied, so loading a station's
 * file leaves the main session's file alone. It opens a file set, selects series 1 whole, lets the
 * range be narrowed and packs the selection into a SurferStation. OK asks for an output base and
 * passes stations and borders to WriteSurferFiles.
 */
#include "app/dialogs/SurferDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/dialogs/MeasurementSelectDialog.h"
#include "data/FileNames.h"
#include "data/FileSplit.h"
#include "data/StoreOps.h"
#include "seawater/DerivedChannels.h"
#include "seawater/SelectionOps.h"
#include "seawater/SeriesEquations.h"

namespace vx {

namespace {

QLineEdit* Edit(const char* name, QWidget* parent, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Blanks are trimmed and text that is not an integer gives 0: " 12 " gives 12, "" or "1.5" gives
// 0.
int IntOf(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

// --- one station ---------------------------------------------------------------------

SurferSelectDialog::SurferSelectDialog(const Session& like, QWidget* parent)
    : QDialog(parent),
      like_(like),
      s_(std::make_unique<Session>(like.Ui(), like.Log(), like.Time())) {
    setObjectName(QStringLiteral("TSurferSelDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    CopySessionSettings(like, *s_);
    file_ = Edit("EditFile", this, true);
    first_ = Edit("EditFirst", this, true);
    last_ = Edit("EditLast", this, true);
    depth_ = Edit("EditDepth", this);
    auto_ = new QCheckBox(tr("Auto"), this);
    auto_->setObjectName(QStringLiteral("cbAuto"));
    auto_->setChecked(true);
    x_ = Edit("EditX", this);
    auto* load = new QPushButton(tr("&Open..."), this);
    load->setObjectName(QStringLiteral("LoadBtn"));
    auto* select = new QPushButton(tr("&Select..."), this);
    select->setObjectName(QStringLiteral("SelBtn"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("File name:"), this), 0, 0);
    grid->addWidget(file_, 0, 1);
    grid->addWidget(load, 0, 2);
    grid->addWidget(select, 1, 2);
    grid->addWidget(new QLabel(tr("First valid:"), this), 1, 0);
    grid->addWidget(first_, 1, 1);
    grid->addWidget(new QLabel(tr("Last valid:"), this), 2, 0);
    grid->addWidget(last_, 2, 1);
    grid->addWidget(new QLabel(tr("Depth:"), this), 3, 0);
    grid->addWidget(depth_, 3, 1);
    grid->addWidget(auto_, 3, 2);
    grid->addWidget(new QLabel(tr("X-position:"), this), 4, 0);
    grid->addWidget(x_, 4, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(buttons);
    setMinimumWidth(420);

    connect(load, &QPushButton::clicked, this, [this] { LoadFromDialog(); });
    connect(select, &QPushButton::clicked, this, [this] { Select(); });
    connect(auto_, &QCheckBox::toggled, this, [this] { ShowRange(); });
    // Fills the fields for the empty state: no range, and depth 0 because Auto starts checked.
    ShowRange();
}

SurferSelectDialog::~SurferSelectDialog() = default;

bool SurferSelectDialog::Loaded() const {
    return s_->Store.Loaded;
}

void SurferSelectDialog::ShowRange() {
    const Selection& sel = s_->Sel;
    const bool loaded = Loaded();
    first_->setText(loaded ? QString::number(sel.SelFirstNo) : QString());
    // The last number comes from first and count: first 5 with 10 selected shows 14.
    last_->setText(loaded ? QString::number(sel.SelFirstNo + sel.SelCount - 1) : QString());
    depth_->setEnabled(!auto_->isChecked());
    // With Auto on, the depth field is disabled and overwritten with the rounded maximum depth
    // (123.6 gives 124, and 0 without a file); with Auto off the typed depth is kept.
    if (auto_->isChecked())
        depth_->setText(
            QString::number(loaded ? static_cast<long>(std::lround(sel.Stats.Depth.Max)) : 0L));
}

void SurferSelectDialog::Load(const std::string& base) {
    // Closing first drops the previous file, so a failed load leaves the private session empty
    // rather than on the old file.
    CloseFile(*s_);
    s_->Store.FileBase = base;
    const FileResult r = OpenFileSet(*s_);
    if (!r || !s_->Store.Loaded) {
        // r.shown means a message was already given; otherwise an opened set with no measurements
        // gets its own message and a failed open reports r.error.
        if (!r.shown)
            s_->Ui().Error(r ? SetFilePath(base, ".VX8") + ": the file holds no measurements"
                             : r.error);
        CloseFile(*s_);
        file_->clear();
        ShowRange();
        return;
    }
    // Statistics come after the whole-series selection because ShowRange reads the range and the
    // Auto depth from them.
    RecomputeProfileDepths(*s_);
    SelectWholeSeries(*s_, 1);
    ComputeSelectionStats(*s_);
    file_->setText(QString::fromStdString(FileNameOnly(base)));
    ShowRange();
}

void SurferSelectDialog::LoadFromDialog() {
    const std::optional<std::string> chosen =
        s_->Ui().AskOpenFileName("Open", kMeasurementFilter, s_->Store.FileBase);
    if (!chosen)
        return;
    const std::string base = BaseOfFileName(*chosen);
    if (!FileExists(SetFilePath(base, ".VX8"))) {
        s_->Ui().Warning(SplitInputMissingText(base), true);
        return;
    }
    Load(base);
}

void SurferSelectDialog::Select() {
    if (!Loaded())
        return;
    // The dialog's return value is not checked; statistics and fields are refreshed from whatever
    // selection it leaves.
    RunSelectDialog(this, *s_, true);
    ComputeSelectionStats(*s_);
    ShowRange();
}

void SurferSelectDialog::Show(const SurferStation& st) {
    Load(st.File);
    if (Loaded()) {
        // The stored numbers become a count: FirstNo 5 and LastNo 14 select 10 measurements from
        // 5.
        ApplySelection(*s_, st.Series, st.FirstNo, st.LastNo - st.FirstNo + 1, st.UpCast);
        ComputeSelectionStats(*s_);
    }
    // setChecked fires toggled and so ShowRange, which leaves the depth field alone when Auto is
    // off; the stored depth written next therefore stays.
    auto_->setChecked(st.AutoDepth);
    if (!st.AutoDepth)
        depth_->setText(QString::number(st.Depth));
    SetX(st.X);
    ShowRange();
}

void SurferSelectDialog::SetX(int x) {
    x_->setText(QString::number(x));
}

SurferStation SurferSelectDialog::Station() const {
    SurferStation st;
    const Selection& sel = s_->Sel;
    // Read from the private session whether or not a file is loaded; accept refuses OK without a
    // file, so an accepted dialog always has one.
    st.File = s_->Store.FileBase;
    st.X = IntOf(x_);
    st.Series = sel.SelSeries;
    st.FirstIndex = sel.SelFirst;
    st.LastIndex = sel.SelLast;
    st.FirstNo = sel.SelFirstNo;
    st.LastNo = sel.SelFirstNo + sel.SelCount - 1;
    st.UpCast = sel.UpCast;
    st.AutoDepth = auto_->isChecked();
    // With Auto on this is the rounded maximum written by ShowRange; otherwise the typed value, or
    // 0 if it is not a number.
    st.Depth = IntOf(depth_);
    return st;
}

void SurferSelectDialog::accept() {
    if (!Loaded())
        return;  // a station needs a file
    QDialog::accept();
}

// --- the section ---------------------------------------------------------------------

SurferDialog::SurferDialog(Session& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName(QStringLiteral("TSurferDlg"));
    setWindowTitle(QString::fromLatin1(kCaption));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lbStations"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(
        {tr("Stn"), tr("X pos"), tr("Input file"), tr("Start"), tr("End"), tr("Depth")});
    // The numbers as wide as they need, the file name takes the rest.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    auto* add = new QPushButton(tr("&Add"), this);
    add->setObjectName(QStringLiteral("AddBtn"));
    auto* edit = new QPushButton(tr("&Edit"), this);
    edit->setObjectName(QStringLiteral("EditBtn"));
    leftX_ = Edit("EditLeftX", this);
    leftDepth_ = Edit("EditLeftDepth", this);
    rightX_ = Edit("EditRightX", this);
    rightDepth_ = Edit("EditRightDepth", this);
    // The left border starts at 0/0; AddStation fills the right border.
    leftX_->setText(QStringLiteral("0"));
    leftDepth_->setText(QStringLiteral("0"));

    auto* borders = new QGridLayout;
    borders->addWidget(new QLabel(tr("X pos"), this), 0, 1);
    borders->addWidget(new QLabel(tr("Depth"), this), 0, 2);
    borders->addWidget(new QLabel(tr("Left border"), this), 1, 0);
    borders->addWidget(leftX_, 1, 1);
    borders->addWidget(leftDepth_, 1, 2);
    borders->addWidget(new QLabel(tr("Right border"), this), 2, 0);
    borders->addWidget(rightX_, 2, 1);
    borders->addWidget(rightDepth_, 2, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(edit);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(side);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(borders);
    all->addWidget(buttons);
    resize(640, 360);

    connect(add, &QPushButton::clicked, this, [this] { Add(); });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = list_->currentItem())
            EditStation(list_->indexOfTopLevelItem(item));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditStation(list_->indexOfTopLevelItem(item)); });
}

void SurferDialog::ShowRow(int row) {
    const SurferStation& st = stations_[static_cast<std::size_t>(row)];
    QTreeWidgetItem* item = list_->topLevelItem(row);
    // A row past the last item gets a new item, so rows follow stations_; every column but the
    // file name is right-aligned.
    if (!item) {
        item = new QTreeWidgetItem(list_);
        for (int c : {0, 1, 3, 4, 5})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    item->setText(0, QString::number(row + 1));
    item->setText(1, QString::number(st.X));
    item->setText(2, QString::fromStdString(FileNameOnly(st.File)));
    item->setText(3, QString::number(st.FirstNo));
    item->setText(4, QString::number(st.LastNo));
    item->setText(5, QString::number(st.Depth));
}

void SurferDialog::AddStation(const SurferStation& st) {
    stations_.push_back(st);
    ShowRow(static_cast<int>(stations_.size()) - 1);
    // Each added station moves the right border to its X and depth; editing a station does not.
    rightX_->setText(QString::number(st.X));
    rightDepth_->setText(QString::number(st.Depth));
}

void SurferDialog::Add() {
    SurferSelectDialog sel(s_, this);
    // The next X defaults to one past the last station's: 0 for the first station, 41 after one at
    // 40.
    sel.SetX(stations_.empty() ? 0 : stations_.back().X + 1);
    if (sel.exec() == QDialog::Accepted)
        AddStation(sel.Station());
}

void SurferDialog::EditStation(int row) {
    // Rejects the -1 that indexOfTopLevelItem gives for an item not in the list, and any other row
    // outside stations_.
    if (row < 0 || row >= static_cast<int>(stations_.size()))
        return;
    SurferSelectDialog sel(s_, this);
    sel.Show(stations_[static_cast<std::size_t>(row)]);
    if (sel.exec() != QDialog::Accepted)
        return;
    stations_[static_cast<std::size_t>(row)] = sel.Station();
    ShowRow(row);
}

SurferBorders SurferDialog::Borders() const {
    SurferBorders b;
    // The borders are passed on as trimmed text, unparsed.
    b.LeftX = leftX_->text().trimmed().toStdString();
    b.LeftDepth = leftDepth_->text().trimmed().toStdString();
    b.RightX = rightX_->text().trimmed().toStdString();
    b.RightDepth = rightDepth_->text().trimmed().toStdString();
    return b;
}

void SurferDialog::accept() {
    if (stations_.empty()) {
        QDialog::accept();  // nothing to write
        return;
    }
    const std::optional<std::string> chosen =
        s_.Ui().AskSaveFileName(kSurferSaveTitle, kSurferFilter, s_.Store.FileBase);
    // Cancelling or giving an empty name keeps the dialog open; it closes only when
    // WriteSurferFiles returns true.
    if (!chosen || chosen->empty())
        return;
    if (WriteSurferFiles(s_, stations_, Borders(), BaseOfFileName(*chosen)))
        QDialog::accept();
}

void RunSurferDialog(QWidget* parent, Session& s) {
    // The stations exist only in this dialog and are gone once exec returns.
    SurferDialog dlg(s, parent);
    dlg.exec();
}

}  // namespace vx
