// The station register through its dialogs: a new station's name and code,
// the records written in their fixed layout, the question before edits are
// lost, the text export, the folders, and what a run is started with.
#include "app/instrument/AutoReadoutDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <filesystem>

#include "app/instrument/StationNameDialog.h"
#include "link/Waiter.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// One record of the register as the layout gives it, built byte by byte.
std::string Record(const std::string& code, int fileNo, std::uint8_t weekdays, std::uint32_t days,
                   const std::string& name, const std::string& phone) {
    // A record is 155 zero-filled bytes. Byte 0 is the layout version, 1 here. The code's length
    // sits at byte 1 and its text from byte 2. The file number fills bytes 6 and 7, low byte
    // first, and the weekday bits fill byte 8. The day bits fill bytes 9 to 12, low byte first.
    // The name's length sits at byte 13 and its text from byte 14; the phone's length sits at byte
    // 54 and its text from byte 55. The offsets leave four bytes for the code, forty for the name
    // and a hundred for the phone.
    std::string r(155, '\0');
    r[0] = 1;
    r[1] = static_cast<char>(code.size());
    r.replace(2, code.size(), code);
    r[6] = static_cast<char>(fileNo & 0xFF);
    r[7] = static_cast<char>((fileNo >> 8) & 0xFF);
    r[8] = static_cast<char>(weekdays);
    for (int i = 0; i < 4; ++i)
        r[static_cast<std::size_t>(9 + i)] = static_cast<char>((days >> (8 * i)) & 0xFF);
    r[13] = static_cast<char>(name.size());
    r.replace(14, name.size(), name);
    r[54] = static_cast<char>(phone.size());
    r.replace(55, phone.size(), phone);
    return r;
}

struct Bench {
    // An empty string writes no register file at all.
    explicit Bench(const std::string& registerBytes = "") {
        // The readout folder is made up front, since a run is refused when it is missing.
        fs::create_directory(dir / "out");
        if (!registerBytes.empty())
            test::WriteBytes(dir / "VX800REGdb.DBS", registerBytes);
    }
    // Built on first use, so a test can put the register on disk before the dialog loads it; a
    // load error is said as soon as the dialog is made.
    AutoReadoutDialog& Dialog() {
        if (!dlg) {
            dlg = std::make_unique<AutoReadoutDialog>(ReadoutFolders{dir.Path(), dir / "out/"},
                                                    prompter, clock);
            // Runs are captured instead of started, so each test can read the plan handed over.
            dlg->StartRun = [this](const ReadoutPlan& p, StationRegister&) { plans.push_back(p); };
        }
        return *dlg;
    }
    std::string OnDisk() const { return test::ReadBytes(dir / "VX800REGdb.DBS"); }

    test::TempDir dir;
    test::RecordingPrompter prompter;
    VirtualClock clock;  // Wednesday 1 January 2025, 12:00
    std::unique_ptr<AutoReadoutDialog> dlg;
    std::vector<ReadoutPlan> plans;
};

// Sends a tab focus-in event straight to the widget, standing in for the user entering the code
// field.
void FocusIn(QWidget* w) {
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &event);
}

TEST(StationNameDlg, ProposesTheCodeAndRefusesEmptyOrTakenCodes) {
    struct Case {
        const char* name;
        const char* typed;  // nullptr: the code field is entered while empty
        bool accepted;
        const char* code;
        const char* said;
    };
    // The taken codes are H1__ and FJO_. An empty code field that gets focus is given the name's
    // first four letters upper-cased and padded with _: Fjordbotn gives FJOR and ab gives AB__. A
    // typed code is upper-cased and padded the same way, so both h1 and H1__ clash with H1__.
    const Case cases[] = {
        {"Fjordbotn", nullptr, true, "FJOR", ""},
        {"ab", nullptr, true, "AB__", ""},
        {"Sound", "s1", true, "S1__", ""},
        {"Sound", "", false, "", "warning:Station code empty"},
        {"Hav", "h1", false, "", "warning:Station code must be unique!"},
        {"Hav", "H1__", false, "", "warning:Station code must be unique!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string("/") + (c.typed ? c.typed : "(proposed)"));
        test::RecordingPrompter prompter;
        StationNameDialog dlg({"H1__", "FJO_"}, prompter);
        dlg.NameEdit()->setText(QString::fromLatin1(c.name));
        if (c.typed)
            dlg.CodeEdit()->setText(QString::fromLatin1(c.typed));
        else
            FocusIn(dlg.CodeEdit());
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dlg.Code(), c.code);
        }
        // Only the last message counts, and a case that expects none compares against the empty
        // string.
        EXPECT_EQ(prompter.said.empty() ? "" : prompter.said.back(), std::string(c.said));
    }
}

TEST(AutoReadoutDlg, EditedStationsAreWrittenInTheRecordLayout) {
    Bench b;
    AutoReadoutDialog& d = b.Dialog();
    // Stands in for the station name dialog; the typed code h1 is stored as H1__.
    d.AskNewStation = [](const std::vector<std::string>&) {
        return std::optional(std::make_pair(std::string("Fjord"), std::string("h1")));
    };
    d.findChild<QPushButton*>("btnAdd")->click();
    // The new station is saved at once: empty phone, number 0, no days.
    EXPECT_EQ(b.OnDisk(), Record("H1__", 0, 0, 0, "Fjord", ""));
    ASSERT_EQ(d.StationList()->count(), 1);
    EXPECT_EQ(d.StationList()->item(0)->text(), "H1__\tFjord");

    d.PhoneEdit()->setText("5551234");
    d.FileNoEdit()->setText("300");
    d.DayBox(5)->setChecked(true);
    d.DayBox(31)->setChecked(true);
    d.WeekdayBox(0)->setChecked(true);  // Sunday
    d.WeekdayBox(1)->setChecked(true);  // Monday
    d.findChild<QPushButton*>("btnSave")->click();
    // Sunday and Monday are bits 0 and 1 of the weekday byte, giving 0x03; days 5 and 31 are bits
    // 4 and 30 of the day mask.
    EXPECT_EQ(b.OnDisk(), Record("H1__", 300, 0x03, (1u << 4) | (1u << 30), "Fjord", "5551234"));

    // A file number that does not read keeps the old one.
    d.FileNoEdit()->setText("many");
    d.findChild<QPushButton*>("btnSave")->click();
    // 300 is 0x012C, stored low byte first as 0x2C then 0x01.
    EXPECT_EQ(b.OnDisk().substr(6, 2), std::string("\x2C\x01", 2));

    d.findChild<QPushButton*>("btnRemove")->click();
    // Removing the only station leaves a register file of zero bytes.
    EXPECT_EQ(b.OnDisk(), "");
    EXPECT_EQ(d.StationList()->count(), 0);
    EXPECT_TRUE(b.prompter.said.empty()) << b.prompter.said.front();
}

TEST(AutoReadoutDlg, ChoosingAnotherStationAsksBeforeEditsAreLost) {
    const std::string two =
        Record("A___", 1, 0, 0, "Alpha", "111") + Record("B___", 2, 0, 0, "Beta", "222");
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save);
        Bench b(two);
        AutoReadoutDialog& d = b.Dialog();
        // One queued answer: yes saves the edited phone into Alpha's record before Beta loads, and
        // no drops it.
        b.prompter.answers = {save};
        d.PhoneEdit()->setText("999");
        d.StationList()->setCurrentRow(1);
        ASSERT_EQ(b.prompter.said,
                  std::vector<std::string>{"yesno:Save changes to station configuration?"});
        EXPECT_EQ(d.PhoneEdit()->text(), "222");  // the chosen station shows
        // Alpha's record is the first 155 bytes of the file.
        EXPECT_EQ(b.OnDisk().substr(0, 155),
                  Record("A___", 1, 0, 0, "Alpha", save ? "999" : "111"));
        d.StationList()->setCurrentRow(0);
        EXPECT_EQ(d.PhoneEdit()->text(), save ? "999" : "111");
        // Unchanged fields ask nothing.
        EXPECT_EQ(b.prompter.said.size(), 1u) << b.prompter.said.back();
    }
}

TEST(AutoReadoutDlg, ARegisterOfAnUnknownVersionLoadsNothing) {
    std::string bytes = Record("A___", 1, 0, 0, "Alpha", "111");
    // Only the version byte changes, so the refusal rests on that byte alone.
    bytes[0] = 2;
    Bench b(bytes);
    AutoReadoutDialog& d = b.Dialog();
    EXPECT_EQ(b.prompter.said, std::vector<std::string>{"error:Database file version is unknown."});
    EXPECT_EQ(d.StationList()->count(), 0);
    EXPECT_EQ(d.CheckList()->topLevelItemCount(), 0);
}

TEST(AutoReadoutDlg, ExportWritesOneLinePerStation) {
    Bench b(Record("H1__", 7, 0, 0, "Fjord", "5551234") +
            Record("X2__", 12345, 0, 0, "Hav", "10.0.0.7:10001"));
    AutoReadoutDialog& d = b.Dialog();
    b.prompter.saveName = b.dir / "stations";  // no extension: ".txt" is added
    d.findChild<QPushButton*>("btnExport")->click();
    // Each line is the code, a blank, the name padded to 41 characters, the phone padded to 101,
    // and then the next file number padded on the left to four characters, ending in CR LF. So 7
    // is written as three blanks and 7, and 12345 is written whole.
    const auto row = [](const std::string& code, const std::string& name, const std::string& phone,
                        const std::string& number) {
        return code + " " + name + std::string(41 - name.size(), ' ') + phone +
               std::string(101 - phone.size(), ' ') + number + "\r\n";
    };
    EXPECT_EQ(test::ReadBytes(b.dir / "stations.txt"),
              "Kode Stasjon navn         Telefon nr.      Neste filnummer\r\n" +
                  row("H1__", "Fjord", "5551234", "   7") +
                  row("X2__", "Hav", "10.0.0.7:10001", "12345"));

    // Again: the file exists; No leaves it alone.
    test::WriteBytes(b.dir / "stations.txt", "kept");
    // The queued answer is no to the question about the existing file.
    b.prompter.answers = {false};
    d.findChild<QPushButton*>("btnExport")->click();
    EXPECT_EQ(test::ReadBytes(b.dir / "stations.txt"), "kept");
    EXPECT_EQ(b.prompter.kinds.back(), BoxKind::Warning);
}

TEST(AutoReadoutDlg, ARunStartsWithTheCheckedStationsAndItsTimes) {
    const std::string reg = Record("A___", 1, 0, 0, "Alpha", "111") +
                            Record("B___", 2, 0, 0, "Beta", "222") +
                            Record("C___", 3, 0, 0, "Gamma", "333");
    // The virtual clock reads 2025-01-01 12:00.
    const TDateTime jan1 = *EncodeDate(2025, 1, 1);
    struct Case {
        const char* legend;
        RunKind kind;
        const char* time;
        const char* retry;
        const char* retries;
        TDateTime start;  // for timed and daily runs
        int retryMinutes, retryCount;
    };
    // Start times are day fractions added to jan1, so 18:00 is 0.75. At the clock's 12:00 a daily
    // 11:30 has passed and moves to the next day, 1 + 11.5/24. An unreadable time, retry and retry
    // count fall back to 18:00, 15 and 5.
    const Case cases[] = {
        {"later today", RunKind::Timed, "18:00", "10", "3", jan1 + 0.75, 10, 3},
        {"passed: tomorrow", RunKind::Daily, "11:30", "15", "5", jan1 + 1 + 11.5 / 24, 15, 5},
        {"unreadable: 18:00", RunKind::Timed, "six", "x", "", jan1 + 0.75, 15, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Bench b(reg);
        AutoReadoutDialog& d = b.Dialog();
        // Rows 0 and 2 are checked, so the plan carries A___ and C___ in list order.
        d.CheckList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        d.CheckList()->topLevelItem(2)->setCheckState(0, Qt::Checked);
        d.TimeEdit()->setText(c.time);
        d.RetryEdit()->setText(c.retry);
        d.RetriesEdit()->setText(c.retries);
        d.findChild<QPushButton*>(c.kind == RunKind::Timed ? "btnTimed" : "btnDaily")->click();
        ASSERT_EQ(b.plans.size(), 1u);
        const ReadoutPlan& p = b.plans[0];
        EXPECT_EQ(p.Kind, c.kind);
        EXPECT_EQ(p.Codes, (std::vector<std::string>{"A___", "C___"}));
        EXPECT_NEAR(p.StartTime, c.start, 1e-6);
        EXPECT_EQ(p.RetryMinutes, c.retryMinutes);
        EXPECT_EQ(p.Retries, c.retryCount);
        // The plan's folder is the readout folder given when the dialog was built, with its
        // trailing slash kept.
        EXPECT_EQ(p.Folder, b.dir / "out/");
    }

    // Interactive: only the highlighted station, checked or not.
    Bench b(reg);
    AutoReadoutDialog& d = b.Dialog();
    // Every station is checked first, to show that the checks play no part in an interactive run.
    d.findChild<QPushButton*>("btnAll")->click();
    d.CheckList()->setCurrentItem(d.CheckList()->topLevelItem(1));
    d.findChild<QPushButton*>("btnInteractive")->click();
    ASSERT_EQ(b.plans.size(), 1u);
    EXPECT_EQ(b.plans[0].Codes, std::vector<std::string>{"B___"});
    EXPECT_EQ(b.plans[0].Kind, RunKind::Interactive);
}

TEST(AutoReadoutDlg, ARunNeedsStationsAndAReadoutFolder) {
    const std::string reg = Record("A___", 1, 0, 0, "Alpha", "111");
    Bench b(reg);
    AutoReadoutDialog& d = b.Dialog();
    // With nothing checked, the immediate run is refused with a single warning.
    d.findChild<QPushButton*>("btnNone")->click();
    d.findChild<QPushButton*>("btnImmediate")->click();
    EXPECT_EQ(b.prompter.said, std::vector<std::string>{"warning:No stations selected."});

    // With the readout folder gone the run is refused even though every station is checked, and
    // StartRun never receives a plan.
    fs::remove(b.dir / "out");
    d.findChild<QPushButton*>("btnAll")->click();
    d.findChild<QPushButton*>("btnImmediate")->click();
    EXPECT_EQ(b.prompter.said.back(), "error:Directory " + (b.dir / "out/") + " is not available.");
    EXPECT_TRUE(b.plans.empty());
}

TEST(AutoReadoutDlg, TheFilesPageChangesTheRegisterAndTheReadoutFolder) {
    Bench b(Record("A___", 1, 0, 0, "Alpha", "111"));
    fs::create_directory(b.dir / "other");
    // A second register with two stations, so the reload shows in the check list's count.
    test::WriteBytes(b.dir / "other/VX800REGdb.DBS",
                     Record("Z___", 4, 0, 0, "Zulu", "") + Record("Y___", 5, 0, 0, "Yankee", ""));
    AutoReadoutDialog& d = b.Dialog();
    std::vector<ReadoutFolders> stored;
    // Records each folder pair the dialog reports.
    d.FoldersChanged = [&](const ReadoutFolders& f) { stored.push_back(f); };
    b.prompter.openName = b.dir / "other/VX800REGdb.DBS";
    d.findChild<QPushButton*>("btnDatabase")->click();
    EXPECT_EQ(b.prompter.lastFilter, "Database files|VX800REGdb.DBS");
    ASSERT_EQ(stored.size(), 1u);
    // The database folder stored is the folder of the chosen file, not the file itself.
    EXPECT_EQ(fs::path(stored[0].Database), fs::path(b.dir / "other"));
    ASSERT_EQ(d.CheckList()->topLevelItemCount(), 2);
    EXPECT_EQ(d.CheckList()->topLevelItem(1)->text(1), "Yankee");

    // Stands in for the folder chooser; the stored path and the label both gain a trailing slash.
    d.AskFolder = [&](const std::string&) { return std::optional(b.dir / "readouts"); };
    d.findChild<QPushButton*>("btnFilesPath")->click();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].FilesPath, b.dir / "readouts/");
    EXPECT_EQ(d.FilesPathLabel()->text().toStdString(), b.dir / "readouts/");
}

}  // namespace
}  // namespace vx
