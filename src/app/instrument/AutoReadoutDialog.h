// "Automatic readout": the register of remote stations and the start of a
// run. Page "Initiate readout" chooses the stations and the kind of run,
// "Setup stations" edits the register (written back whole after every
// change), "Files" chooses the register's folder and the readout folder.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/instrument/CallListDialog.h"
#include "data/Interfaces.h"
#include "modem/StationRegister.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace vx {

namespace readoutmsg {
inline constexpr const char* kNoStations = "No stations selected.";
inline constexpr const char* kDefaultTime = "18:00";
inline constexpr const char* kExportFilter = "Text Files (*.txt)|*.txt|All files (*.*)|*.*";
}  // namespace readoutmsg

struct ReadoutFolders {
    std::string Database;   // the register's folder
    std::string FilesPath;  // where readouts are stored
};

// The start of a timed or daily run: `text` ("hh:mm", 18:00 when it does
// not read) on the day of `now`, or the next day when that time has passed.
TDateTime ReadoutStart(const QString& text, TDateTime now);

class AutoReadoutDialog : public QDialog {
    Q_OBJECT
  public:
    AutoReadoutDialog(ReadoutFolders folders, Prompter& ui, const Clock& clock,
                    QWidget* parent = nullptr);
    ~AutoReadoutDialog() override;

    // A new station's name and code (default: the "Station name" dialog).
    std::function<std::optional<std::pair<std::string, std::string>>(
        const std::vector<std::string>& codes)>
        AskNewStation;
    // The readout folder (default: a folder dialog); nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& current)> AskFolder;
    // The folders were changed on the "Files" page (to be kept in the settings).
    std::function<void(const ReadoutFolders&)> FoldersChanged;
    // Carries a run out (the call list); the register may change meanwhile.
    std::function<void(const ReadoutPlan&, StationRegister&)> StartRun;

    StationRegister& Register() { return reg_; }
    const ReadoutFolders& Folders() const { return folders_; }

    // Loads the register from the database folder and fills both lists.
    void Reload();
    // What the buttons do.
    bool StartRunOf(RunKind kind);
    void AddStation();
    void RemoveStation();
    // Writes the edited station; false when it could not be written.
    bool SaveStation();
    void ExportStations();
    void ChooseDatabase();
    void ChooseReadoutFolder();
    // Asks "Save changes to station configuration?" when the fields differ
    // from the record (Yes saves, No reloads the fields).
    void CheckEdits();

    QTabWidget* Pages() const { return pages_; }
    QTreeWidget* CheckList() const { return checkList_; }
    QLineEdit* TimeEdit() const { return edtTime_; }
    QLineEdit* RetryEdit() const { return edtRetry_; }
    QLineEdit* RetriesEdit() const { return edtRetries_; }
    QListWidget* StationList() const { return stationList_; }
    QLineEdit* CodeEdit() const { return edtCode_; }
    QLineEdit* PhoneEdit() const { return edtPhone_; }
    QLineEdit* FileNoEdit() const { return edtFileNo_; }
    QCheckBox* DayBox(int day) const { return days_[static_cast<std::size_t>(day - 1)]; }
    // 0 Sunday ... 6 Saturday.
    QCheckBox* WeekdayBox(int weekday) const {
        return weekdays_[static_cast<std::size_t>(weekday)];
    }
    QLabel* DatabaseLabel() const { return lblDatabase_; }
    QLabel* FilesPathLabel() const { return lblFilesPath_; }

  public slots:
    void reject() override;

  private:
    QWidget* MakeInitiatePage();
    QWidget* MakeSetupPage();
    QWidget* MakeFilesPage();
    void FillLists(int select);
    void ShowStation(int index);
    StationRecord Edited() const;
    bool WriteRegister();
    void SelectStation(int row);

    ReadoutFolders folders_;
    Prompter& ui_;
    const Clock& clock_;
    StationRegister reg_;
    int current_ = -1;  // the station shown on "Setup stations"
    bool filling_ = false;

    QTabWidget* pages_;
    QTreeWidget* checkList_;
    QLineEdit* edtTime_;
    QLineEdit* edtRetry_;
    QLineEdit* edtRetries_;
    QListWidget* stationList_;
    QLineEdit* edtCode_;
    QLineEdit* edtPhone_;
    QLineEdit* edtFileNo_;
    std::array<QCheckBox*, 31> days_{};
    std::array<QCheckBox*, 7> weekdays_{};
    QLabel* lblDatabase_;
    QLabel* lblFilesPath_;
    int lastPage_ = 0;
};

}  // namespace vx
