// The station editor's rules, the live turbidity graph and the alert
// settings dialog through their widgets on the offscreen platform.
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>

#include "alerts/AlertDispatch.h"
#include "app/stations/AlertSetupDialog.h"
#include "app/stations/LiveGraphDialog.h"
#include "app/stations/StationEditDialog.h"
#include "app/stations/StationPage.h"
#include "link/Waiter.h"
#include "support/SimProcess.h"
#include "support/SmtpSink.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Message boxes are answered with OK; their texts are kept.
class BoxCloser {
  public:
    // Polls every 10 ms for a message box and answers it. A box runs its own nested event loop,
    // and the timer keeps firing inside that loop, so the box is closed instead of blocking the
    // test. The timer only fires while an event loop runs, so the test must wait with QTest::qWait
    // (or be inside the box's loop) for any box to be caught.
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // activeModalWidget() is null when nothing modal is shown, and qobject_cast on null
            // gives null, so idle ticks do nothing; modal widgets that are not message boxes are
            // left alone.
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Texts are kept in the order the boxes appeared, one entry per box, so a test can
                // check both what was said and how many boxes came.
                texts.push_back(b->text());
                b->accept();
            }
        });
        // Started at once, so the closer must be constructed before the action that can raise a
        // box.
        timer_.start(10);
    }
    QStringList texts;

  private:
    // Declared after texts, so it is destroyed first and its lambda can never push into a list
    // that is already gone.
    QTimer timer_;
};

// Looks a child up by object name. When none matches it records a non-fatal failure naming the
// widget and returns null, so the log shows which name was not found.
template <typename W>
W* Child(QWidget* parent, const char* name) {
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Builds an active station entry with only name, relation and type set; every other field keeps
// its default. T55 is the default type.
StationEntry Station(const std::string& name, StationRelation relation,
                        StationType type = StationType::T55) {
    StationEntry r;
    r.S.Name = name;
    r.S.Relation = relation;
    r.S.Type = type;
    r.S.Active = true;
    return r;
}

// Picks the relation radio button by its exact visible label, so a change of label text in the
// editor shows up here as a failure naming the label.
QRadioButton* Relation(StationEditDialog& dlg, const char* text) {
    for (QRadioButton* b : dlg.findChildren<QRadioButton*>())
        if (b->text() == QString::fromLatin1(text))
            return b;
    ADD_FAILURE() << text;
    return nullptr;
}

// Shared by two tests and compared exactly, including the CR LF break, so the editor's wording
// must match character for character.
const QString kTwoRefs = QString::fromUtf8(
    "Det kan bare defineres en Referansestasjon.\r\nSl\u00E5 av referansemerket p\u00E5 den "
    "andre stasjonen f\u00F8r du setter denne til referanse.");

TEST(StationEditor, TheRelationRulesOnOk) {
    const QString twoRefs = kTwoRefs;
    const QString noRef = QString::fromUtf8(
        "Det er ikke definert noen referansestasjon.\r\nHusk \u00E5 merke en stasjon som "
        "referanse.");
    // One run of the editor: the stations already in the table, the relation ticked for the new
    // one, whether OK closes the dialog, and the single box text expected (empty for no box).
    struct Case {
        const char* name;
        std::vector<StationRelation> others;  // the stations already there
        const char* relation;                 // of the new one
        bool closes;
        QString message;
    };
    // The cases show the rules: an empty name, a duplicate that differs only in case, and names
    // with CR LF or a tab are refused; a second reference is refused; a slave with no reference
    // warns yet still closes; a slave beside a reference, or a new reference beside a stand-alone
    // station, closes silently.
    const std::vector<Case> cases = {
        {"", {}, "Stand alone", false, QStringLiteral("Skriv inn stasjonsnavn.")},
        {"FJORD",
         {StationRelation::StandAlone},
         "Stand alone",
         false,
         QString::fromUtf8("Stasjonsnavnet finnes fra f\u00F8r. Skriv inn nytt stasjonsnavn.")},
        {"Two\r\nLines",
         {},
         "Stand alone",
         false,
         QStringLiteral("The station name must not hold control characters (such as a line "
                        "break).")},
        {"Tab\tbed",
         {},
         "Stand alone",
         false,
         QStringLiteral("The station name must not hold control characters (such as a line "
                        "break).")},
        {"New", {StationRelation::Reference}, "Reference", false, twoRefs},
        {"New", {StationRelation::StandAlone}, "Slave", true, noRef},
        {"New", {StationRelation::Reference}, "Slave", true, QString()},
        {"New", {StationRelation::StandAlone}, "Reference", true, QString()},
    };
    // Each case gets a fresh table, dialog and closer, so no box text or acceptance carries over
    // between cases.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " " + k.relation);
        StationTable table;
        // All existing stations are named "Fjord", which is what the duplicate-name case collides
        // with.
        for (StationRelation r : k.others)
            table.push_back(Station("Fjord", r));
        StationEditDialog dlg;
        // Index -1 loads the editor for a station that is not in the table yet; the name field
        // stays editable, unlike the edit of row 1 in the next test.
        dlg.Load(table, -1);
        dlg.show();
        Child<QLineEdit>(&dlg, "edtName")->setText(QString::fromLatin1(k.name));
        Relation(dlg, k.relation)->setChecked(true);
        BoxCloser boxes;
        // The click is queued rather than made directly because the acceptance spy is created on
        // the next line; a direct click could accept the dialog before the spy exists and the
        // acceptance would be missed.
        QTimer::singleShot(
            0, [&] { dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
        QSignalSpy accepted(&dlg, &QDialog::accepted);
        // Waits at most 50 × 10 ms = 500 ms, stopping early once a box has been answered or the
        // dialog has accepted.
        for (int i = 0; i < 50 && boxes.texts.isEmpty() && accepted.isEmpty(); ++i)
            QTest::qWait(10);
        // A further 30 ms lets a box that follows acceptance, or a second box, be caught before
        // the counts are compared; the slave-without-reference case both warns and closes.
        QTest::qWait(30);
        EXPECT_EQ(accepted.count(), k.closes ? 1 : 0);
        EXPECT_EQ(boxes.texts, k.message.isEmpty() ? QStringList() : QStringList{k.message});
    }
}

TEST(StationEditor, EditingASecondReferenceKeepsTheEditorOpen) {
    // Row 0 is already the reference; row 1 is edited into a second one.
    StationTable table = {Station("Ref", StationRelation::Reference),
                           Station("Other", StationRelation::StandAlone)};
    StationEditDialog dlg;
    dlg.Load(table, 1);
    dlg.show();
    // Editing an existing station locks its name.
    EXPECT_TRUE(Child<QLineEdit>(&dlg, "edtName")->isReadOnly());
    Relation(dlg, "Reference")->setChecked(true);
    BoxCloser boxes;
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    // accept() is called directly, bypassing the OK button, so the check is shown to sit in accept
    // itself.
    QTimer::singleShot(0, [&] { dlg.accept(); });
    for (int i = 0; i < 50 && boxes.texts.isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(boxes.texts, QStringList{kTwoRefs});
    EXPECT_EQ(accepted.count(), 0);
    // A refused accept leaves the editor shown, so the user can correct the relation without
    // losing the other fields.
    EXPECT_TRUE(dlg.isVisible());
}

TEST(StationEditor, TheControlsFollowTypeRelationAndFtp) {
    StationTable table;
    StationEditDialog dlg;
    dlg.Load(table, -1);
    auto* type = Child<QComboBox>(&dlg, "cbType");
    auto* ftp = Child<QCheckBox>(&dlg, "cbFTP");
    auto* days = Child<QLineEdit>(&dlg, "edtDays");
    auto* interval = Child<QLineEdit>(&dlg, "edtInt");
    auto* autoInterval = Child<QCheckBox>(&dlg, "cbInt");
    // With FTP off the days field shows "All" and cannot be edited.
    EXPECT_EQ(days->text(), QStringLiteral("All"));
    EXPECT_FALSE(days->isEnabled());
    // Choosing Slave forces the automatic interval and locks both the toggle and the interval
    // field, and Entry() reports kAutoInterval.
    Relation(dlg, "Slave")->setChecked(true);
    EXPECT_TRUE(autoInterval->isChecked());
    EXPECT_FALSE(autoInterval->isEnabled());
    EXPECT_FALSE(interval->isEnabled());
    EXPECT_EQ(dlg.Entry().Interval, kAutoInterval);
    type->setCurrentIndex(1);  // QMS2: always stand-alone
    // Switching to QMS2 moves the relation back to stand-alone and unlocks the interval toggle
    // again.
    EXPECT_TRUE(Relation(dlg, "Stand alone")->isChecked());
    EXPECT_FALSE(Relation(dlg, "Slave")->isEnabled());
    EXPECT_TRUE(autoInterval->isEnabled());
    // Reads the label the form layout pairs with the prefix field, whose text depends on the FTP
    // tick.
    const auto prefixLabel = [&] {
        auto* form = dlg.findChild<QFormLayout*>();
        return qobject_cast<QLabel*>(form->labelForField(Child<QLineEdit>(&dlg, "edtPrefix")))
            ->text();
    };
    EXPECT_EQ(prefixLabel(), QStringLiteral("Filename prefix"));
    ftp->setChecked(true);
    EXPECT_TRUE(days->isEnabled());
    EXPECT_EQ(prefixLabel(), QStringLiteral("Subfolder name"));
    // A negative day count is stored as 0.
    days->setText(QStringLiteral("-3"));
    EXPECT_EQ(dlg.Entry().SyncDays, 0);
    days->setText(QStringLiteral("7"));
    autoInterval->setChecked(false);
    interval->setText(QStringLiteral("x"));
    const StationStoredRecord e = dlg.Entry();
    EXPECT_EQ(e.SyncDays, 7);
    // Text that does not read as a number falls back to an interval of 10.
    EXPECT_EQ(e.Interval, 10);  // unreadable
    EXPECT_EQ(e.Type, StationType::QMS2);
    // Going back to T55 clears the FTP tick and re-enables Slave.
    type->setCurrentIndex(0);  // T55: no FTP until ticked again
    EXPECT_FALSE(ftp->isChecked());
    EXPECT_TRUE(Relation(dlg, "Slave")->isEnabled());
}

// --- the live graph ---------------------------------------------------------------

constexpr double kMinute = 1.0 / 1440.0;

// Samples of station `prefix` from `now - minutesBack` to `now`, one every 10 minutes,
// turbidity `turb`, pressure 5.25.
void WriteSamples(const std::string& folder, const std::string& prefix, TDateTime now,
                  int minutesBack, double turb) {
    std::filesystem::create_directories(folder);
    // The column header names pressure, temperature and turbidity; each data line below follows it
    // as date, time, pressure, a fixed temperature, then the turbidity.
    std::string text = "#T55\r\n#Date - Time - Press - Temp - Turb\r\n";
    // Counts down in 10-minute steps, so the last sample lies exactly at now; minutesBack 1800
    // gives 181 samples, m = 1800, 1790 … 0.
    for (int m = minutesBack; m >= 0; m -= 10)
        text += FormatDateTime(now - m * kMinute, "yyyy-mm-dd hh:nn:ss") + " 5.25 8.000 " +
                std::to_string(turb) + "\r\n";
    // The file name is fixed per prefix, so a second call replaces the earlier samples rather than
    // adding a file.
    test::WriteBytes(folder + prefix + "_20250101_000000_CTS.txt", text);
}

TEST(LiveGraph, TheLastDayOfEachStationWithItsLabels) {
    test::TempDir dir;
    VirtualClock clock;  // 2025-01-01 12:00
    const TDateTime now = clock.Now();
    StationTable table;
    for (int i = 0; i < 12; ++i) {
        StationEntry r = Station("S" + std::to_string(i), StationRelation::StandAlone);
        r.S.Prefix = "P" + std::to_string(i);
        r.S.Folder = dir / ("s" + std::to_string(i) + "/");
        table.push_back(r);
    }
    // Station 0: 30 hours of samples, of which the last day shows.
    WriteSamples(table[0].S.Folder, "P0", now, 30 * 60, 2.5);
    // Shown to one decimal, so 12.44 becomes "12.4 V".
    table[0].R.Voltage = 12.44;
    // Station 1: only samples older than a day.
    std::filesystem::create_directories(table[1].S.Folder);
    // This header has no temperature column, and its one sample lies long before the graph's
    // one-day window.
    test::WriteBytes(table[1].S.Folder + "P1_20241201_000000_CTS.txt",
                     "#Date - Time - Press - Turb\r\n2024-12-01 10:00:00 1.0 3.0\r\n");
    LiveGraphDialog graph(clock, table);
    graph.OpenFor(0);
    ASSERT_EQ(graph.SlotCount(), 1);
    EXPECT_EQ(graph.windowTitle(), QStringLiteral("Turbidity"));
    // 24 hours at 10 minutes: 144 points after the window start.
    EXPECT_EQ(graph.SlotGraph(0)->data()->size(), 144);
    // Turbidity is shown with two decimals, depth from the pressure column, voltage from the
    // station's read record, then the station name.
    EXPECT_EQ(graph.SlotLabel(0, 0)->text(), QStringLiteral("Turb: 2.50 FTU"));
    EXPECT_EQ(graph.SlotLabel(0, 1)->text(), QStringLiteral("Depth: 5.25 m"));
    EXPECT_EQ(graph.SlotLabel(0, 2)->text(), QStringLiteral("Voltage: 12.4 V"));
    EXPECT_EQ(graph.SlotLabel(0, 3)->text(), QStringLiteral("S0"));
    EXPECT_EQ(graph.SlotGraph(0)->pen().color(), QColor(255, 0, 0));
    // The flat series (2.5 throughout) lies off both edges of the value axis.
    const QCPRange y = graph.Plot()->yAxis->range();
    // The axis is padded by more than 0.05 on each side of a constant value, so a flat line is not
    // drawn on the edge.
    EXPECT_LT(y.lower, 2.5 - 0.05);
    EXPECT_GT(y.upper, 2.5 + 0.05);

    // AddStation returns true only when a slot is added; a station already shown is refused.
    EXPECT_TRUE(graph.AddStation(1));
    EXPECT_FALSE(graph.AddStation(1));  // shown already
    EXPECT_EQ(graph.SlotLabel(1, 0)->text(), QStringLiteral("Turb: No data"));
    EXPECT_EQ(graph.SlotLabel(1, 1)->text(), QStringLiteral("Depth: No data"));
    EXPECT_EQ(graph.SlotLabel(1, 2)->text(), QStringLiteral("Voltage: No data"));
    // A station with nothing inside the window still gets one point, of value 0, beside the "No
    // data" labels.
    ASSERT_EQ(graph.SlotGraph(1)->data()->size(), 1);
    EXPECT_DOUBLE_EQ(graph.SlotGraph(1)->data()->at(0)->value, 0.0);
    EXPECT_EQ(graph.SlotGraph(1)->pen().color(), QColor(0, 128, 0));
    // The time axis ends now and starts at the first point, a day ago.
    const QCPRange x = graph.Plot()->xAxis->range();
    // The axis works in seconds, so the day-based clock values are offset and multiplied by 86400
    // seconds a day.
    EXPECT_NEAR(x.upper, (now - 25569.0) * 86400.0, 1.0);
    EXPECT_NEAR(x.lower, (now - 1430 * kMinute - 25569.0) * 86400.0, 1.0);

    // Calls beyond the slot cap are refused, so the count stops at kMaxSlots however many stations
    // are offered.
    for (int i = 2; i < 12; ++i)
        graph.AddStation(i);
    EXPECT_EQ(graph.SlotCount(), LiveGraphDialog::kMaxSlots);  // no eleventh
    // New samples come in with the next refresh; the NTU naming follows the choice.
    clock.Advance(25 * 60 * 1000);
    // The rewrite holds samples up to the new now with turbidity 3.75; the refresh only adds those
    // newer than the last point shown.
    WriteSamples(table[0].S.Folder, "P0", clock.Now(), 30 * 60, 3.75);
    graph.SetTurbUnit(1);
    graph.RefreshAll();
    EXPECT_EQ(graph.SlotLabel(0, 0)->text(), QStringLiteral("Turb: 3.75 NTU"));
    // Two points fell out of the day, three came in.
    EXPECT_EQ(graph.SlotGraph(0)->data()->size(), 145);
    // Hiding the graph removes every slot and every plotted series, so the next open starts empty.
    graph.hide();
    EXPECT_EQ(graph.SlotCount(), 0);
    EXPECT_EQ(graph.Plot()->graphCount(), 0);
}

TEST(LiveGraph, AReferenceBringsItsActiveSlaves) {
    test::TempDir dir;
    VirtualClock clock;
    StationTable table = {
        Station("Ref", StationRelation::Reference), Station("Slave1", StationRelation::Slave),
        Station("Alone", StationRelation::StandAlone), Station("Slave2", StationRelation::Slave)};
    // An inactive slave is not brought along with its reference.
    table[3].S.Active = false;
    for (auto& st : table)
        st.S.Folder = dir / "none/";
    LiveGraphDialog graph(clock, table);
    graph.OpenFor(0);
    ASSERT_EQ(graph.SlotCount(), 2);
    // Slot 1 holds table row 1, the active slave; the stand-alone row and the inactive slave get
    // no slot.
    EXPECT_EQ(graph.SlotStation(1), 1);
    // The data begin now: the time axis shows the last two minutes.
    const QCPRange x = graph.Plot()->xAxis->range();
    EXPECT_NEAR(x.upper - x.lower, 120.0, 1e-3);
    graph.hide();
}

// --- the alert settings dialog ----------------------------------------------------

struct DialogFixture {
    PortMap ports;
    RealWaiter waiter;
    SystemClock clock;
    // The dispatcher is what the dialog's test button sends through; the port map lets a port
    // number be bound to the simulated modem.
    AlertDispatcher dispatcher{ports, waiter, clock, nullptr};
    // The list {3, 200} fills the port combo after "Disabled": index 1 for port 3 and index 2 for
    // port 200, which the tests below rely on.
    AlertSetupDialog dlg{{3, 200}, AlertNamesFor(0), dispatcher};
    template <typename W>
    W* Get(const char* name) {
        return Child<W>(&dlg, name);
    }
};

TEST(AlertSetup, TheSendersAreOfferedOnlyWithUsableSettings) {
    struct Case {
        const char *numbers, *pin;
        int port;
        bool sms;
    };
    // SMS settings need a nonzero port, a PIN that is empty or all digits, and numbers that pass
    // the check; semicolons may separate numbers. "47-912", an empty list and "000" are refused.
    for (const Case& k :
         {Case{"+47 912 34 567;4798765432", "1234", 200, true}, Case{"4791234567", "", 3, true},
          Case{"4791234567", "12a", 3, false}, Case{"4791234567", "1234", 0, false},
          Case{"47-912", "", 3, false}, Case{"", "", 3, false}, Case{"000", "", 3, false}}) {
        SCOPED_TRACE(k.numbers);
        EXPECT_EQ(
            SmsSettingsUsable(QString::fromLatin1(k.numbers), k.port, QString::fromLatin1(k.pin)),
            k.sms);
    }
    struct MailCase {
        const char *server, *from, *to, *port;
        bool mail;
    };
    // Mail settings need a dotted server name not starting with a dot (plain "localhost" is
    // refused), a sender with a part before "@", recipients with "@" that may be comma separated,
    // and a port that is not negative.
    for (const MailCase& k :
         {MailCase{"mail.example.org", "a@b.example", "c@d.example,e@f.example", "25", true},
          MailCase{".example", "a@b.example", "c@d.example", "25", false},
          MailCase{"localhost", "a@b.example", "c@d.example", "25", false},
          MailCase{"mail.example.org", "@b.example", "c@d.example", "25", false},
          MailCase{"mail.example.org", "a@b.example", "cd.example", "25", false},
          MailCase{"mail.example.org", "a@b.example", "c@d.example", "-1", false}}) {
        SCOPED_TRACE(k.server);
        EXPECT_EQ(MailSettingsUsable(k.server, k.from, k.to, k.port), k.mail);
    }

    DialogFixture f;
    AlertConfig c;
    // Asked for, but with no port and no numbers the SMS sender cannot be offered.
    c.SendSms = c.SendMail = true;  // not usable as they stand
    f.dlg.Load(c);
    auto* sms = f.Get<QCheckBox>("cbSendSMS");
    EXPECT_FALSE(sms->isEnabled());
    EXPECT_FALSE(sms->isChecked());
    f.Get<QComboBox>("cbSMSPort")->setCurrentIndex(2);
    f.Get<QLineEdit>("edtNumbers")->setText(QStringLiteral("+47 912 34 567; 4798765432"));
    // Usability is checked again on a tab change, not on each edit, so the tab switch is what
    // enables the box.
    f.Get<QTabWidget>("pcAlert")->setCurrentIndex(3);  // a page change looks again
    EXPECT_TRUE(sms->isEnabled());
    sms->setChecked(true);
    const AlertConfig out = f.dlg.Settings();
    EXPECT_TRUE(out.SendSms);
    EXPECT_EQ(out.SmsPort, 200);
    // Spaces are dropped and separators become commas when the numbers are stored.
    EXPECT_EQ(out.SmsNumbers, "+4791234567,4798765432");
}

TEST(AlertSetup, OkStoresTheFieldsWithTheirDefaults) {
    DialogFixture f;
    AlertConfig c;
    c.MaxDepth = 1e100;
    c.Rules.Max = {12.5, 60, 140};
    c.SmsBaud = 19200;
    f.dlg.Load(c);
    // Limits load with two decimals; a maximum depth of 1e100 is shown as "All".
    EXPECT_EQ(f.Get<QLineEdit>("edtMaxT")->text(), QStringLiteral("12.50"));
    EXPECT_EQ(f.Get<QLineEdit>("edtMaxDepth")->text(), QStringLiteral("All"));
    EXPECT_EQ(f.Get<QComboBox>("cbSMSBaud")->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(f.Get<QComboBox>("cbSMSPort")->itemText(0), QStringLiteral("Disabled"));
    EXPECT_EQ(f.Get<QComboBox>("cbSMSPort")->itemText(2), QStringLiteral("Com200"));
    EXPECT_EQ(f.Get<QLineEdit>("edtNumbers")->toolTip(), QStringLiteral("Comma separated"));
    EXPECT_EQ(f.Get<QCheckBox>("cbSendAll")->toolTip(),
              QStringLiteral("Include all active values in alert messages"));
    // Unreadable or empty entries fall back to defaults on the way out: maximum T 10, difference
    // 1, minimum depth 0.5, alarm minutes 20, mail port 25. A decimal comma is read, so "55,5"
    // gives 55.5.
    f.Get<QLineEdit>("edtMaxT")->setText(QStringLiteral("x"));
    f.Get<QLineEdit>("edtMinO2")->setText(QStringLiteral("55,5"));
    f.Get<QLineEdit>("edtMaxDiffF")->setText(QString());
    f.Get<QLineEdit>("edtMinDepth")->setText(QStringLiteral("?"));
    f.Get<QLineEdit>("edtMaxDepth")->setText(QStringLiteral("40"));
    f.Get<QLineEdit>("edtWarnMinutes")->setText(QStringLiteral("5"));
    f.Get<QLineEdit>("edtAlarmMinutes")->setText(QStringLiteral("soon"));
    f.Get<QLineEdit>("edtMailPort")->setText(QString());
    // A semicolon between recipients is stored as a comma.
    f.Get<QLineEdit>("edtMailTo")->setText(QStringLiteral("a@b.example;c@d.example"));
    f.Get<QCheckBox>("cbActiveMaxO2")->setChecked(true);
    const AlertConfig out = f.dlg.Settings();
    EXPECT_EQ(out.Rules.Max[0], 10);
    EXPECT_EQ(out.Rules.Min[2], 55.5);
    EXPECT_EQ(out.Rules.MaxDiff[1], 1);
    EXPECT_EQ(out.MinDepth, 0.5);
    EXPECT_EQ(out.MaxDepth, 40);
    EXPECT_EQ(out.Rules.WarnMinutes, 5);
    EXPECT_EQ(out.Rules.AlarmMinutes, 20);
    EXPECT_EQ(out.MailServerPort, 25);
    EXPECT_EQ(out.MailTo, "a@b.example,c@d.example");
    EXPECT_TRUE(out.Rules.ActiveMax[2]);
    // The baud rate loaded is kept when the combo is not touched.
    EXPECT_EQ(out.SmsBaud, 19200);
}

TEST(AlertSetup, TheTestAlertReachesTheMailServer) {
    test::TempDir dir;
    test::SmtpSink sink(dir.Path());
    ASSERT_GT(sink.Port(), 0);
    DialogFixture f;
    AlertConfig c;
    c.MailServer = "127.0.0.1";
    c.MailServerPort = sink.Port();
    c.MailFrom = "alerts@vessel.example";
    c.MailTo = "duty@shore.example";
    c.SendMail = true;
    f.dlg.Load(c);
    f.Get<QPushButton>("btnTest")->click();
    EXPECT_EQ(f.Get<QLabel>("lblTestResult")->text(), QStringLiteral("Test alert sent by e-mail."));
    // The sink stores each received message as a numbered file, the first being 1.eml.
    const std::string mail = test::ReadBytes(dir / "1.eml");
    EXPECT_NE(mail.find("Subject: Testmelding"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Fra VX800W alarmsender."), std::string::npos) << mail;
    // A server that is not there: the reason shows.
    f.Get<QLineEdit>("edtMailPort")->setText(QStringLiteral("1"));
    f.Get<QPushButton>("btnTest")->click();
    EXPECT_TRUE(f.Get<QLabel>("lblTestResult")->text().startsWith(QStringLiteral("mail not sent")))
        << f.Get<QLabel>("lblTestResult")->text().toStdString();
}

TEST(AlertSetup, TheTestAlertReachesTheModem) {
    test::TempDir dir;
    test::SimProcess modem(VX800SIM_PATH, {"gsm", "--pty", "--log", dir / "sms.log"});
    const auto pty = modem.Announced("pty");
    ASSERT_TRUE(pty);
    DialogFixture f;
    // Binds port 200 to the simulated modem's terminal, so the dialog's port number reaches it.
    f.ports.Bind(200, *pty);
    AlertConfig c;
    c.SmsPort = 200;
    c.SmsNumbers = "4791234567";
    c.SendSms = true;
    f.dlg.Load(c);
    ASSERT_TRUE(f.Get<QCheckBox>("cbSendSMS")->isChecked());
    f.Get<QPushButton>("btnTest")->click();
    EXPECT_EQ(f.Get<QLabel>("lblTestResult")->text(), QStringLiteral("Test alert sent by SMS."));
    // "Testmelding\r\nFra VX800W alarmsender." is 36 characters (0x24) in one
    // message to 4791234567, digits in swapped pairs.
    const std::string log = test::ReadBytes(dir / "sms.log");
    EXPECT_EQ(log.substr(0, 22), "0001000A91741932547600") << log;
    EXPECT_EQ(log.substr(22, 4), "0024") << log;
    // The log ends with its only newline, so exactly one message was sent.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
}

// --- the station page's buttons and popup ------------------------------------------

TEST(StationPageWindows, AlertsOpensTheSettingsAndViewGraphTheGraph) {
    test::TempDir dir;
    VirtualClock clock;
    // One station of each popup kind: a reference, its slave and a QMS2 buoy.
    StationTable table = {Station("Ref", StationRelation::Reference),
                           Station("Slave", StationRelation::Slave),
                           Station("Buoy", StationRelation::StandAlone, StationType::QMS2)};
    for (auto& st : table)
        st.S.Folder = dir / "data/";
    std::string error;
    ASSERT_TRUE(SaveStationFile(dir / "VX800TCPdb.DBS", table, error));
    const AlertPlace place{dir / "user.conf", dir / "machine.conf", false};
    StationPage page(clock, dir / "VX800TCPdb.DBS", nullptr, place);

    page.Button(QStringLiteral("btnAlerts"))->click();
    AlertSetupDialog* dlg = page.AlertSetup();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Alert settings"));
    dlg->findChild<QLineEdit*>(QStringLiteral("edtWarnMinutes"))->setText(QStringLiteral("3"));
    dlg->accept();
    // Accepting the dialog updates the page's alert settings and writes them to the user file
    // under the key as stored; the machine file is not created.
    EXPECT_EQ(page.Alerts().Config().Rules.WarnMinutes, 3);
    const FileSettingsStore user(dir / "user.conf");
    EXPECT_EQ(user.ReadInteger(kAlertSection, "WarmMinutes", 0), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "machine.conf"));

    // Selects a row and returns the popup's first action, whose text and effect follow the
    // selected station's relation and type.
    const auto popupFor = [&](int row) {
        page.List()->setCurrentItem(page.List()->topLevelItem(row));
        return page.Popup()->actions().front();
    };
    EXPECT_EQ(popupFor(0)->text(), QStringLiteral("View graph (ref+slave)"));
    EXPECT_EQ(popupFor(1)->text(), QStringLiteral("View graph"));
    EXPECT_EQ(popupFor(2)->text(), QStringLiteral("Open file"));
    // The reference's action opens the graph with two slots, the reference and its active slave.
    popupFor(0)->trigger();
    ASSERT_TRUE(page.LiveGraph()->isVisible());
    EXPECT_EQ(page.LiveGraph()->SlotCount(), 2);
    page.Stop();
}

}  // namespace
}  // namespace vx
