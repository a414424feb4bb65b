// The correction dialogs: what the user types is what the download reads,
// and a date line the download cannot read is mended through its dialog
// while the instrument is held back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include "InstrumentBench.h"
#include "app/instrument/DateLineEntryDialog.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/ErrorListDialog.h"
#include "app/instrument/ReferenceLineDialog.h"
#include "data/FileSet.h"

namespace vx {
namespace {

using test::InstrumentBench;

// Looks the line edit up by its object name; if it is missing, the failure names the field and
// only this helper returns, so the test goes on.
void SetField(QWidget& dlg, const char* name, const char* text) {
    auto* e = dlg.findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(e, nullptr) << name;
    e->setText(QString::fromLatin1(text));
}

// The date line cannot be read as it stands, and the fields start from 25-1-1 12:00:00, so every
// change a test makes shows as a difference. NextMeasNo 21 is the number the dialog reports the
// line as received at.
DateLineForm Prefilled() {
    DateLineForm f;
    f.Line = "DATE 24-xx-20 TIME 12:00:00 INTV 10 S";
    f.NextMeasNo = 21;
    f.Year = "25";
    f.Month = "1";
    f.Day = "1";
    f.Hour = "12";
    f.Minute = "0";
    f.Second = "0";
    return f;
}

TEST(DateLineDlg, ShowsTheLineAndHandsBackWhatWasTyped) {
    DateLineEntryDialog dlg;
    DateLineForm form = Prefilled();
    EXPECT_EQ(dlg.windowTitle(), "Error in date line");

    // OK takes the fields ...
    QTimer::singleShot(0, &dlg, [&dlg] {
        // Queued before Edit, this runs inside the modal loop Edit starts, so the widgets are
        // checked and typed into while the dialog is open.
        const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
        const bool saysWhere = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
            // The label joins kReceivedAtText and the form's NextMeasNo, here "21".
            return l->text() == QString::fromLatin1(kReceivedAtText) + "21";
        });
        EXPECT_TRUE(saysWhere);
        EXPECT_EQ(dlg.findChild<QLabel*>("lblLine")->text(),
                  "DATE 24-xx-20 TIME 12:00:00 INTV 10 S");
        EXPECT_EQ(dlg.findChild<QLineEdit*>("edtInterval")->text(), "5");
        SetField(dlg, "edtYear", "24");
        SetField(dlg, "edtMonth", "2");
        SetField(dlg, "edtDay", "20");
        SetField(dlg, "edtSecond", "30");
        SetField(dlg, "edtInterval", "2");
        // Choosing minutes must come back as form.Minutes being true.
        dlg.findChild<QRadioButton*>("rbMinutes")->setChecked(true);
        dlg.accept();
    });
    // Edit returns true on accept and copies the typed fields back; Hour was not typed, so it
    // keeps the "12" it came with.
    ASSERT_TRUE(dlg.Edit(form));
    EXPECT_EQ(form.Year, "24");
    EXPECT_EQ(form.Month, "2");
    EXPECT_EQ(form.Day, "20");
    EXPECT_EQ(form.Hour, "12");
    EXPECT_EQ(form.Second, "30");
    EXPECT_EQ(form.Interval, "2");
    EXPECT_TRUE(form.Minutes);

    // ... Cancel leaves the form as it came.
    DateLineForm untouched = Prefilled();
    // The same dialog object is reused. The seconds button being checked again shows the radio
    // buttons follow the new form, not the earlier run's minutes choice.
    QTimer::singleShot(0, &dlg, [&dlg] {
        EXPECT_TRUE(dlg.findChild<QRadioButton*>("rbSeconds")->isChecked());
        SetField(dlg, "edtYear", "99");
        dlg.reject();
    });
    // A reject makes Edit return false, and the "99" typed into the year never reaches the form.
    EXPECT_FALSE(dlg.Edit(untouched));
    EXPECT_EQ(untouched.Year, "25");
}

TEST(RefLineDlg, BoxesAndNumberGoBackIntoTheForm) {
    ReferenceLineDialog dlg;
    RefLineForm form;  // T and D ticked, as the download asks
    form.Line = "XYZ 12";
    dlg.Load(form);
    std::vector<bool> ticked;
    // Of the kBoxes boxes, only those at positions 2 and 3 are ticked for a fresh form.
    for (std::size_t i = 0; i < ReferenceLineDialog::kBoxes; ++i)
        ticked.push_back(dlg.Box(i)->isChecked());
    EXPECT_EQ(ticked, (std::vector<bool>{false, false, true, true, false, false, false, false,
                                         false, false, false}));
    EXPECT_EQ(dlg.findChild<QLineEdit*>("edtInstNo")->text(), "0");

    SetField(dlg, "edtInstNo", "321");
    dlg.findChild<QCheckBox*>("cbS")->setChecked(true);
    dlg.findChild<QCheckBox*>("cbSv")->setChecked(true);  // "c", sound velocity
    dlg.findChild<QCheckBox*>("cbOTOT")->setChecked(true);
    dlg.findChild<QCheckBox*>("cbD")->setChecked(false);
    // Store reads every box back. T was never touched, so it stays ticked; D was cleared by hand.
    dlg.Store(form);
    EXPECT_EQ(form.InstrumentNo, "321");
    EXPECT_TRUE(form.S && form.c && form.OTOT && form.T);
    EXPECT_FALSE(form.C || form.D || form.OX || form.OT);
}

TEST(ErrListDlg, ListsEveryLine) {
    ErrorListDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), "Error list");
    dlg.Load({"Large gap in measurement number truncated at meas no.: 3",
              "Recovering temperature in measurement nr. 4"});
    // The one-line result shows Load clears the earlier entries rather than adding to them.
    dlg.Load({"Recovering salinity in measurement nr. 5"});  // a new list replaces the old
    ASSERT_EQ(dlg.List()->count(), 1);
    EXPECT_EQ(dlg.List()->item(0)->text(), "Recovering salinity in measurement nr. 5");
}

// A dump whose date line does not read: the download holds the instrument
// with XOFF, asks in the dialog, and the file takes the typed date.
TEST(DateLineDlg, MendsTheDateOfADownload) {
    InstrumentBench b;
    b.prompter.saveName = b.Path("MENDED.VX8");
    InstrumentDownloadDialog dlg(b.Links());
    DateLineEntryDialog* dateDlg = dlg.DateDialog();
    dlg.show();
    // No simulator is attached, so Written returns the raw bytes the download sends; after 50 ms
    // that is only the "F" request.
    dlg.Begin(DownloadKind::Memory);
    b.w.Sleep(50);
    EXPECT_EQ(b.Written(), "F");

    bool asked = false;
    // Queued on the date dialog itself, so it runs only once that dialog's modal loop runs, which
    // is when the download meets the unreadable line.
    QTimer::singleShot(0, dateDlg, [&] {
        asked = true;
        EXPECT_EQ(b.Written(), "\x13");  // XOFF while the user types
        SetField(*dateDlg, "edtYear", "24");
        SetField(*dateDlg, "edtMonth", "2");
        SetField(*dateDlg, "edtDay", "20");
        SetField(*dateDlg, "edtHour", "6");
        SetField(*dateDlg, "edtMinute", "30");
        SetField(*dateDlg, "edtSecond", "0");
        SetField(*dateDlg, "edtInterval", "15");
        dateDlg->accept();
    });
    // The dump carries the same unreadable date line, a TD line, three measurements and the end
    // marker.
    b.line->Send(
        "DATE 24-xx-20 TIME 12:00:00 INTV 10 S\r\nTD 55\r\n"
        "N0001 T 10.010 P    0.100\r\nN0002 T 10.020 P    0.200\r\n"
        "N0003 T 10.030 P    0.300\r\nEND OF DATA\r\n");
    b.w.WaitFor([&] { return !dlg.Running(); }, 60000);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(dlg.Outcome().Saved) << testing::PrintToString(b.prompter.said);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Searched in everything written since the XOFF: the instrument is released once the dialog is
    // answered.
    EXPECT_NE(b.Written().find('\x11'), std::string::npos);  // XON after it

    Session s;
    s.Store.FileBase = b.Path("MENDED");
    ASSERT_TRUE(OpenFileSet(s));
    // The file set's first reference takes the typed date and interval, not the ones in the
    // received line.
    EXPECT_EQ(s.Store.Ref(1).Start, (DateBytes{24, 2, 20, 6, 30, 0}));
    EXPECT_EQ(s.Store.Ref(1).Interval, 15);
}

}  // namespace
}  // namespace vx
