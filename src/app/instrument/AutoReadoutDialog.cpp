/*
 * Drives the automatic readout of stations from three tabs. The first tab checks stations and
 * starts runs, the second edits the station register, and the third picks the database and readout
 * folders. The register reg_ is loaded from the database folder, and both station lists are
 * rebuilt from it by FillLists. current_ is the index of the station shown in the editor, or -1.
 * Unsaved editor changes are caught by CheckEdits before leaving the setup tab, switching station,
 * adding, exporting, starting a run or closing. AskNewStation, AskFolder, FoldersChanged and
 * StartRun are callbacks; the first two get defaults here, and the others are called only when
 * set.
 */
#include "app/instrument/AutoReadoutDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>
#include <fstream>

#include "app/instrument/StationNameDialog.h"
#include "data/FileNames.h"

namespace vx {

namespace {

// Bit w of a station's Weekdays pairs with kWeekdayNames[w], so bit 0 is Sunday.
constexpr const char* kWeekdayNames[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};

// A whole number typed in a field, or nothing.
std::optional<int> Whole(const QLineEdit* edit) {
    // The text is trimmed first, so " 12 " gives 12, while "12a" or an empty field gives nothing.
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

QPushButton* NewButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit* NewEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// An empty path is not a folder, and the file system is not asked about it.
bool IsFolder(const std::string& path) {
    return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir();
}

}  // namespace

// Gives the next time at hh:mm on or after `now`. Text that is not two parts split by ':' with an
// hour of 0-23 and a minute of 0-59 falls back to 18:00, so "25:00" gives 18:00 and "7:5" gives
// 07:05. The start is put on today's date, and a time already past moves to the next day. For
// example, with now at 20:00 and "06:30", today 06:30 is earlier than now, so the start is
// tomorrow 06:30.
TDateTime ReadoutStart(const QString& text, TDateTime now) {
    int hour = 18, minute = 0;
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() == 2) {
        bool okH = false, okM = false;
        const int h = parts[0].toInt(&okH);
        const int m = parts[1].toInt(&okM);
        if (okH && okM && h >= 0 && h < 24 && m >= 0 && m < 60) {
            hour = h;
            minute = m;
        }
    }
    TDateTime start = std::floor(now) + *EncodeTime(hour, minute, 0);
    if (start < now)
        start += 1.0;
    return start;
}

// reg_ is set up from the database folder here, then set again in Reload, which runs last because
// it fills the labels and lists the page builders create.
AutoReadoutDialog::AutoReadoutDialog(ReadoutFolders folders, Prompter& ui, const Clock& clock,
                                 QWidget* parent)
    : QDialog(parent),
      folders_(std::move(folders)),
      ui_(ui),
      clock_(clock),
      reg_(folders_.Database) {
    setWindowTitle(QStringLiteral("Automatic readout"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    pages_->addTab(MakeInitiatePage(), QStringLiteral("Initiate readout"));
    pages_->addTab(MakeSetupPage(), QStringLiteral("Setup stations"));
    pages_->addTab(MakeFilesPage(), QStringLiteral("Files"));
    // Leaving the setup tab (index 1) for another tab checks for unsaved edits first. lastPage_
    // records the tab being left.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        if (lastPage_ == 1 && page != 1)
            CheckEdits();
        lastPage_ = page;
    });
    auto* close = NewButton(QStringLiteral("Close"), "btnClose", this);
    connect(close, &QPushButton::clicked, this, &AutoReadoutDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addWidget(close, 0, Qt::AlignRight);

    // By default a new station is asked for with StationNameDialog, which gets the codes in use.
    // Cancel gives nothing, and OK gives the name and the code.
    AskNewStation = [this](const std::vector<std::string>& codes)
        -> std::optional<std::pair<std::string, std::string>> {
        StationNameDialog dlg(codes, ui_, this);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return std::make_pair(dlg.Name(), dlg.Code());
    };
    // An empty result from the folder dialog, as on Cancel, is turned into nothing.
    AskFolder = [this](const std::string& current) -> std::optional<std::string> {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Readout folder"), QString::fromStdString(current));
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen.toStdString();
    };
    Reload();
}

AutoReadoutDialog::~AutoReadoutDialog() = default;

QWidget* AutoReadoutDialog::MakeInitiatePage() {
    auto* page = new QWidget(this);
    checkList_ = new QTreeWidget(page);
    checkList_->setObjectName(QStringLiteral("lstCheck"));
    checkList_->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Station name")});
    checkList_->setRootIsDecorated(false);
    checkList_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* all = NewButton(QStringLiteral("&All"), "btnAll", page);
    auto* none = NewButton(QStringLiteral("None"), "btnNone", page);
    // The All and None buttons set every station's check box in column 0.
    const auto checkAll = [this](Qt::CheckState state) {
        for (int i = 0; i < checkList_->topLevelItemCount(); ++i)
            checkList_->topLevelItem(i)->setCheckState(0, state);
    };
    connect(all, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });

    edtTime_ = NewEdit("edtTime", page);
    edtTime_->setText(QString::fromLatin1(readoutmsg::kDefaultTime));
    edtRetry_ = NewEdit("edtRetry", page);
    edtRetry_->setText(QString::number(CallRun::kDefaultRetryMinutes));
    edtRetries_ = NewEdit("edtRetries", page);
    edtRetries_->setText(QString::number(CallRun::kDefaultRetries));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Readout time:"), edtTime_);
    form->addRow(QStringLiteral("Retry interval (min):"), edtRetry_);
    form->addRow(QStringLiteral("Number of retries:"), edtRetries_);

    auto* runs = new QHBoxLayout;
    // Each button's object name is "btn" plus its caption, such as "btnTimed".
    const std::pair<const char*, RunKind> kinds[] = {{"Interactive", RunKind::Interactive},
                                                     {"Immediate", RunKind::Immediate},
                                                     {"Timed", RunKind::Timed},
                                                     {"Daily", RunKind::Daily}};
    for (const auto& [text, kind] : kinds) {
        const std::string name = std::string("btn") + text;
        auto* b = NewButton(QString::fromLatin1(text), name.c_str(), page);
        // The run kind is copied into a local variable so each button's lambda captures its own
        // value.
        const RunKind k = kind;
        connect(b, &QPushButton::clicked, this, [this, k] { StartRunOf(k); });
        runs->addWidget(b);
    }
    auto* checks = new QHBoxLayout;
    checks->addWidget(all);
    checks->addWidget(none);
    checks->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(checkList_, 1);
    layout->addLayout(checks);
    layout->addLayout(form);
    layout->addLayout(runs);
    return page;
}

QWidget* AutoReadoutDialog::MakeSetupPage() {
    auto* page = new QWidget(this);
    stationList_ = new QListWidget(page);
    stationList_->setObjectName(QStringLiteral("lstStations"));
    // Every change of row goes through SelectStation, which FillLists blocks with filling_.
    connect(stationList_, &QListWidget::currentRowChanged, this,
            [this](int row) { SelectStation(row); });
    edtCode_ = NewEdit("edtCode", page);
    // The edits' length limits match the lengths that Edited() enforces.
    edtCode_->setMaxLength(static_cast<int>(kStationCodeLength));
    edtPhone_ = NewEdit("edtPhone", page);
    edtPhone_->setMaxLength(static_cast<int>(kPhoneMax));
    edtFileNo_ = NewEdit("edtFileNo", page);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Code:"), edtCode_);
    form->addRow(QStringLiteral("Phone/Network address:"), edtPhone_);
    form->addRow(QStringLiteral("Next file number:"), edtFileNo_);

    auto* dayGrid = new QGridLayout;
    // Day d sits at row (d-1)/8 and column (d-1)%8, so day 9 opens the second row and the 31 days
    // take four rows.
    for (int d = 1; d <= 31; ++d) {
        auto* box = new QCheckBox(QString::number(d), page);
        box->setObjectName(QStringLiteral("chkDay%1").arg(d));
        days_[static_cast<std::size_t>(d - 1)] = box;
        dayGrid->addWidget(box, (d - 1) / 8, (d - 1) % 8);
    }
    auto* weekGrid = new QHBoxLayout;
    for (int w = 0; w < 7; ++w) {
        auto* box = new QCheckBox(QString::fromLatin1(kWeekdayNames[w]), page);
        box->setObjectName(QStringLiteral("chkWeekday%1").arg(w));
        weekdays_[static_cast<std::size_t>(w)] = box;
        weekGrid->addWidget(box);
    }
    auto* buttons = new QHBoxLayout;
    auto* add = NewButton(QStringLiteral("Add"), "btnAdd", page);
    auto* remove = NewButton(QStringLiteral("Remove"), "btnRemove", page);
    auto* save = NewButton(QStringLiteral("Save"), "btnSave", page);
    auto* exportButton = NewButton(QStringLiteral("Export"), "btnExport", page);
    connect(add, &QPushButton::clicked, this, &AutoReadoutDialog::AddStation);
    connect(remove, &QPushButton::clicked, this, &AutoReadoutDialog::RemoveStation);
    connect(save, &QPushButton::clicked, this, &AutoReadoutDialog::SaveStation);
    connect(exportButton, &QPushButton::clicked, this, &AutoReadoutDialog::ExportStations);
    for (QPushButton* b : {add, remove, save, exportButton})
        buttons->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addWidget(new QLabel(QStringLiteral("Days of the month:"), page));
    right->addLayout(dayGrid);
    right->addWidget(new QLabel(QStringLiteral("Weekdays:"), page));
    right->addLayout(weekGrid);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(stationList_, 1);
    layout->addLayout(right, 2);
    return page;
}

QWidget* AutoReadoutDialog::MakeFilesPage() {
    auto* page = new QWidget(this);
    lblDatabase_ = new QLabel(page);
    lblDatabase_->setObjectName(QStringLiteral("lblDatabase"));
    lblFilesPath_ = new QLabel(page);
    lblFilesPath_->setObjectName(QStringLiteral("lblFilesPath"));
    auto* db = NewButton(QStringLiteral("Database file..."), "btnDatabase", page);
    auto* files = NewButton(QStringLiteral("Readout folder..."), "btnFilesPath", page);
    connect(db, &QPushButton::clicked, this, &AutoReadoutDialog::ChooseDatabase);
    connect(files, &QPushButton::clicked, this, &AutoReadoutDialog::ChooseReadoutFolder);
    auto* grid = new QGridLayout(page);
    grid->addWidget(lblDatabase_, 0, 0);
    grid->addWidget(db, 0, 1);
    grid->addWidget(lblFilesPath_, 1, 0);
    grid->addWidget(files, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    return page;
}

// The register is built again from folders_.Database and loaded. A failed load shows its message
// only when the message is not empty. The first station is then shown, or none when the register
// is empty.
void AutoReadoutDialog::Reload() {
    reg_ = StationRegister(folders_.Database);
    std::string message;
    if (!reg_.Load(message) && !message.empty())
        ui_.Error(message);
    lblDatabase_->setText(QString::fromStdString(reg_.FilePath()));
    lblFilesPath_->setText(QString::fromStdString(folders_.FilesPath));
    FillLists(reg_.Stations.empty() ? -1 : 0);
}

// filling_ stays set while the lists are cleared and refilled, so the row changes this causes do
// not run SelectStation. Check marks are carried over by code, not by row, so they survive a save
// or a removal; stations that share a code share a mark. ShowStation runs at the end, even when
// `select` is the row already current.
void AutoReadoutDialog::FillLists(int select) {
    filling_ = true;
    std::vector<std::string> checked;
    for (int i = 0; i < checkList_->topLevelItemCount(); ++i)
        if (checkList_->topLevelItem(i)->checkState(0) == Qt::Checked)
            checked.push_back(checkList_->topLevelItem(i)->text(0).toStdString());
    checkList_->clear();
    stationList_->clear();
    for (const StationRecord& s : reg_.Stations) {
        const QString code = QString::fromStdString(s.Code);
        const QString name = QString::fromStdString(s.Name);
        auto* item = new QTreeWidgetItem(checkList_, {code, name});
        const bool was = std::find(checked.begin(), checked.end(), s.Code) != checked.end();
        item->setCheckState(0, was ? Qt::Checked : Qt::Unchecked);
        // The setup list shows the code and the name split by a tab.
        stationList_->addItem(code + QLatin1Char('\t') + name);
    }
    stationList_->setCurrentRow(select);
    filling_ = false;
    ShowStation(select);
}

// An index out of range shows a blank StationRecord and sets current_ to -1. The file-number field
// is left empty instead of showing the blank record's number.
void AutoReadoutDialog::ShowStation(int index) {
    current_ = index >= 0 && index < static_cast<int>(reg_.Stations.size()) ? index : -1;
    const StationRecord s =
        current_ >= 0 ? reg_.Stations[static_cast<std::size_t>(current_)] : StationRecord{};
    edtCode_->setText(QString::fromStdString(s.Code));
    edtPhone_->setText(QString::fromStdString(s.Phone));
    edtFileNo_->setText(current_ >= 0 ? QString::number(s.NextFileNo) : QString());
    // Day d is bit d-1 of MonthDays, so a station read out on the 1st and 3rd has MonthDays 5.
    for (int d = 1; d <= 31; ++d)
        DayBox(d)->setChecked((s.MonthDays >> (d - 1)) & 1u);
    for (int w = 0; w < 7; ++w)
        WeekdayBox(w)->setChecked((s.Weekdays >> w) & 1u);
}

// Needs a valid current_, and starts from the stored record so fields not on the page keep their
// values. The code is passed through StationCode, and the phone is cut to kPhoneMax bytes. A file
// number that is not whole or lies outside 0..kMaxFileNumber keeps the stored number.
StationRecord AutoReadoutDialog::Edited() const {
    StationRecord s = reg_.Stations[static_cast<std::size_t>(current_)];
    s.Code = StationCode(edtCode_->text().trimmed().toStdString());
    s.Phone = edtPhone_->text().toStdString().substr(0, kPhoneMax);
    if (const std::optional<int> n = Whole(edtFileNo_); n && *n >= 0 && *n <= kMaxFileNumber)
        s.NextFileNo = *n;
    s.MonthDays = 0;
    for (int d = 1; d <= 31; ++d)
        if (DayBox(d)->isChecked())
            s.MonthDays |= 1u << (d - 1);
    s.Weekdays = 0;
    for (int w = 0; w < 7; ++w)
        if (WeekdayBox(w)->isChecked())
            s.Weekdays = static_cast<std::uint8_t>(s.Weekdays | (1u << w));
    return s;
}

// Clicking the row already shown does nothing. CheckEdits may save, and a save refills the list
// with the old station selected.
void AutoReadoutDialog::SelectStation(int row) {
    if (filling_ || row == current_)
        return;
    CheckEdits();
    // Saving refills the list: the chosen row is chosen again.
    filling_ = true;
    stationList_->setCurrentRow(row);
    filling_ = false;
    ShowStation(row);
}

// Nothing happens unless the editor differs from the stored record. Yes saves, which refuses a
// duplicate code and leaves the edits on screen. No shows the stored record again, which drops the
// edits.
void AutoReadoutDialog::CheckEdits() {
    if (current_ < 0 || Edited() == reg_.Stations[static_cast<std::size_t>(current_)])
        return;
    const int shown = current_;
    if (ui_.AskYesNo(regmsg::kAskSaveChanges)) {
        SaveStation();
    } else {
        ShowStation(shown);
    }
}

// A failed write shows its message, and the caller decides whether to go on.
bool AutoReadoutDialog::WriteRegister() {
    std::string message;
    if (reg_.Save(message))
        return true;
    ui_.Error(message);
    return false;
}

// With no station shown, nothing is saved. The edited record replaces the stored one before the
// write, so a failed write still leaves the change in reg_ and in the lists, and the call returns
// false.
bool AutoReadoutDialog::SaveStation() {
    if (current_ < 0)
        return false;
    const StationRecord s = Edited();
    // A code that another station has would make both unreachable by code.
    const int other = reg_.Find(s.Code);
    if (other >= 0 && other != current_) {
        ui_.Warning(regmsg::kCodeNotUnique);
        return false;
    }
    reg_.Stations[static_cast<std::size_t>(current_)] = s;
    const int keep = current_;
    const bool written = WriteRegister();
    FillLists(keep);
    return written;
}

// The codes in use go to AskNewStation, and a missing callback counts as Cancel. The new station
// is written and selected as the last row, and the focus goes to its phone field.
void AutoReadoutDialog::AddStation() {
    CheckEdits();
    std::vector<std::string> codes;
    for (const StationRecord& s : reg_.Stations)
        codes.push_back(s.Code);
    const auto chosen = AskNewStation ? AskNewStation(codes) : std::nullopt;
    if (!chosen)
        return;
    std::string message;
    // A refused add shows the register's message, and nothing is written.
    if (!reg_.Add(chosen->first, chosen->second, message)) {
        ui_.Warning(message);
        return;
    }
    WriteRegister();
    FillLists(static_cast<int>(reg_.Stations.size()) - 1);
    edtPhone_->setFocus();
}

// The station is removed without asking, and current_ is cleared first so FillLists shows a fresh
// record. The row that follows is selected, or the last one: removing row 2 of three selects row
// 1, and removing the only station selects -1.
void AutoReadoutDialog::RemoveStation() {
    if (current_ < 0)
        return;
    const int removed = current_;
    reg_.Stations.erase(reg_.Stations.begin() + removed);
    current_ = -1;
    WriteRegister();
    FillLists(std::min(removed, static_cast<int>(reg_.Stations.size()) - 1));
}

// Pending edits are settled first, so the export reflects the register as stored.
void AutoReadoutDialog::ExportStations() {
    CheckEdits();
    const std::optional<std::string> chosen =
        ui_.AskSaveFileName("Export", readoutmsg::kExportFilter, folders_.Database);
    if (!chosen || chosen->empty())
        return;
    std::string file = *chosen;
    // A name with no suffix gets ".txt", so "stations" is written as "stations.txt".
    if (QFileInfo(QString::fromStdString(file)).suffix().isEmpty())
        file += ".txt";
    // An existing file is replaced only after a yes to the warning.
    if (FileExists(file) &&
        !ui_.AskYesNo(file + "\rThis file already exists.\rDo you want to replace it?",
                      BoxKind::Warning, true))
        return;
    // The stream is checked after close(), so an open failure, a write failure or a close failure
    // all show the error.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << RegisterExportText(reg_.Stations);
    out.close();
    if (!out)
        ui_.Error("Could not write " + file);
}

// Only the folder of the chosen file is kept as the database location. The owner is told of the
// change, then the register is loaded again from that folder.
void AutoReadoutDialog::ChooseDatabase() {
    const std::optional<std::string> chosen =
        ui_.AskOpenFileName("Database file", regmsg::kDatabaseFilter, folders_.Database);
    if (!chosen || chosen->empty())
        return;
    folders_.Database = QFileInfo(QString::fromStdString(*chosen)).absolutePath().toStdString();
    if (FoldersChanged)
        FoldersChanged(folders_);
    Reload();
}

// A missing AskFolder callback counts as Cancel.
void AutoReadoutDialog::ChooseReadoutFolder() {
    const std::optional<std::string> chosen =
        AskFolder ? AskFolder(folders_.FilesPath) : std::nullopt;
    if (!chosen || chosen->empty())
        return;
    folders_.FilesPath = *chosen;
    // A trailing '/' is added, so "/data/readout" is kept as "/data/readout/".
    if (folders_.FilesPath.back() != '/')
        folders_.FilesPath += '/';
    lblFilesPath_->setText(QString::fromStdString(folders_.FilesPath));
    if (FoldersChanged)
        FoldersChanged(folders_);
}

// The readout folder must exist before any run. Interactive uses only the current station with a
// single try, while the other kinds use every checked station. A retry field that is not a whole
// number falls back to its default. Timed and Daily start at the next readout time, and the others
// start now. StartRun gets the register itself, and the lists are refilled afterwards with the
// same station selected.
bool AutoReadoutDialog::StartRunOf(RunKind kind) {
    CheckEdits();
    if (!IsFolder(folders_.FilesPath)) {
        ui_.Error("Directory " + folders_.FilesPath + " is not available.");
        return false;
    }
    ReadoutPlan plan;
    plan.Kind = kind;
    plan.Folder = folders_.FilesPath;
    if (kind == RunKind::Interactive) {
        if (const QTreeWidgetItem* item = checkList_->currentItem())
            plan.Codes.push_back(item->text(0).toStdString());
    } else {
        for (int i = 0; i < checkList_->topLevelItemCount(); ++i)
            if (checkList_->topLevelItem(i)->checkState(0) == Qt::Checked)
                plan.Codes.push_back(checkList_->topLevelItem(i)->text(0).toStdString());
    }
    if (plan.Codes.empty()) {
        ui_.Warning(readoutmsg::kNoStations);
        return false;
    }
    plan.RetryMinutes = Whole(edtRetry_).value_or(CallRun::kDefaultRetryMinutes);
    plan.Retries = Whole(edtRetries_).value_or(CallRun::kDefaultRetries);
    if (kind == RunKind::Interactive)
        plan.Retries = 1;
    const TDateTime now = clock_.Now();
    plan.StartTime = kind == RunKind::Timed || kind == RunKind::Daily
                         ? ReadoutStart(edtTime_->text(), now)
                         : now;
    if (StartRun)
        StartRun(plan, reg_);
    // The run moved file numbers on.
    const int keep = current_;
    FillLists(keep);
    return true;
}

// Closing by the Close button or Escape checks for unsaved edits before the dialog is rejected.
void AutoReadoutDialog::reject() {
    CheckEdits();
    QDialog::reject();
}

}  // namespace vx
