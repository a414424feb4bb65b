// The station page on the offscreen platform: the hold-off, a read of a
// simulated station over HTTP shown in the list and the lamp, a copy that
// left the schedule to another program keeping that program's changes, the
// file rows of a buoy station, and alerts of a read sent to the simulated
// GSM modem and a real mail server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/stations/AlertSetupDialog.h"
#include "app/stations/StationPage.h"
#include "link/Waiter.h"
#include "support/SimProcess.h"
#include "support/SmtpSink.h"
#include "support/TempDir.h"

namespace vx {
namespace {

std::vector<QStringList> Rows(const QTreeWidget* list) {
    std::vector<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList r;
        for (int c = 1; c < list->columnCount(); ++c)
            r << list->topLevelItem(i)->text(c);
        rows.push_back(r);
    }
    return rows;
}

TEST(StationPage, ASimulatedStationIsReadOnScheduleAndShown) {
    test::SimProcess sim(VX800SIM_PATH, {"station", "--t55", "--http", "0"});
    const auto host = sim.Announced("http");
    ASSERT_TRUE(host);
    test::TempDir dir;
    StationTable table(1);
    table[0].S.Name = "Fjord";
    table[0].S.Prefix = "F";
    table[0].S.Host = *host;
    table[0].S.Folder = dir / "fjord/";
    table[0].S.Active = true;
    table[0].S.Interval = kAutoInterval;
    std::string error;
    ASSERT_TRUE(SaveStationFile(dir / "VX800TCPdb.DBS", table, error));

    VirtualClock clock(SystemClock().Now());
    StationPage page(clock, dir / "VX800TCPdb.DBS", nullptr,
                     {dir / "user.conf", dir / "machine.conf", false});
    QSignalSpy notices(&page, &StationPage::notice);
    EXPECT_EQ(Rows(page.List()).front(),
              (QStringList{"", "Fjord", "T55", "Yes", "Never", "NA", "NA", ""}));
    for (int i = 0; i < 4; ++i) {
        clock.Advance(1000);
        page.Tick();
    }
    EXPECT_FALSE(page.Button(QStringLiteral("btnAdd"))->isEnabled());
    ASSERT_EQ(notices.count(), 4);
    EXPECT_EQ(notices.back().at(0).toInt(), 10);
    clock.Advance(1000);
    page.Tick();
    EXPECT_TRUE(page.Button(QStringLiteral("btnReadAll"))->isEnabled());
    EXPECT_EQ(notices.back().at(0).toInt(), 11);
    EXPECT_EQ(page.Reader().Reading(), 0);
    EXPECT_EQ(Rows(page.List()).front().at(5), QStringLiteral("ReadCTS"));
    EXPECT_EQ(page.Label()->text(), QStringLiteral("Fjord"));
    // The fetch thread works in real time; the page ticks until the read is done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (page.Reader().Reading() >= 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        page.Tick();
    }
    const QStringList row = Rows(page.List()).front();
    EXPECT_EQ(row.at(5), QStringLiteral("OK"));
    EXPECT_NE(row.at(4), QStringLiteral("Never"));
    EXPECT_EQ(page.Reader().Lamp(), StationLamp::Green);
    EXPECT_EQ(StationLampColour(StationLamp::Orange, Qt::gray), QColor(0xFF, 0x80, 0x27));
    // The table was written, and the other copies told so.
    bool written = false;
    for (const QList<QVariant>& n : notices)
        written |= n.at(0).toInt() == 13;
    EXPECT_TRUE(written);
    EXPECT_GT(LoadStationFile(dir / "VX800TCPdb.DBS").Table.at(0).S.LastRead, 0);
    page.Stop();
}

TEST(StationPage, ACopyThatLeftTheScheduleWritesNoStaleTable) {
    test::TempDir dir;
    const std::string db = dir / "VX800TCPdb.DBS";
    StationTable table(1);
    table[0].S.Name = "Fjord";
    table[0].S.Host = "10.0.0.1";
    table[0].S.Folder = dir / "fjord/";
    std::string error;
    ASSERT_TRUE(SaveStationFile(db, table, error));
    VirtualClock clock(SystemClock().Now());
    StationPage page(clock, db, nullptr, {dir / "user.conf", dir / "machine.conf", false});
    for (int i = 0; i < 6; ++i) {
        clock.Advance(1000);
        page.Tick();
    }
    // Another program schedules now; this copy only announces itself.
    page.Noticed(QCoreApplication::applicationPid() - 1, kNoticeScheduling);
    page.Tick();
    ASSERT_TRUE(page.Reader().Passive());
    // That program (not told of, as from cron in another session) moves
    // Fjord and adds Bay; then "Read all" is pressed here.
    table[0].S.Host = "10.0.0.9";
    table.push_back(table[0]);
    table[1].S.Name = "Bay";
    ASSERT_TRUE(SaveStationFile(db, table, error));
    page.Button(QStringLiteral("btnReadAll"))->click();
    const StationTable file = LoadStationFile(db).Table;
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].S.Host, "10.0.0.9");
    EXPECT_EQ(file[0].S.NextRead, clock.Now());
    EXPECT_EQ(file[1].S.Name, "Bay");
    EXPECT_EQ(file[1].S.NextRead, clock.Now());
    EXPECT_EQ(Rows(page.List()).size(), 2u);
    page.Stop();
}

TEST(StationPage, ABuoysFilesShowTenAtATime) {
    test::TempDir dir;
    StationTable table(1);
    table[0].S.Name = "Buoy";
    table[0].S.Type = StationType::QMS2;
    table[0].S.Prefix = "B";
    table[0].S.Host = "127.0.0.1:1";
    table[0].S.Folder = dir / "buoy/";
    std::filesystem::create_directories(dir / "buoy");
    VirtualClock clock;  // 2025-01-01 12:00
    for (int i = 0; i < 12; ++i)
        test::WriteBytes(dir / ("buoy/B_20250101_" + std::to_string(100000 + i) + ".txt"), "#\r\n");
    std::string error;
    ASSERT_TRUE(SaveStationFile(dir / "VX800TCPdb.DBS", table, error));
    StationPage page(clock, dir / "VX800TCPdb.DBS", nullptr,
                     {dir / "user.conf", dir / "machine.conf", false});
    QTreeWidget* list = page.List();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("+"));
    emit list->itemClicked(list->topLevelItem(0), 1);
    std::vector<QStringList> rows = Rows(list);
    ASSERT_EQ(rows.size(), 1u + 1 + 10 + 1);
    EXPECT_EQ(rows[0].at(0), QStringLiteral("-"));
    EXPECT_EQ(rows[1].at(1), QStringLiteral("--"));
    EXPECT_EQ(rows[2].at(1), QStringLiteral("B_20250101_100011.txt"));  // newest first
    EXPECT_EQ(rows[12].at(1), QString::fromUtf8("--\u00BB"));
    emit list->itemDoubleClicked(list->topLevelItem(12), 1);
    rows = Rows(list);
    ASSERT_EQ(rows.size(), 1u + 1 + 2 + 1);
    EXPECT_EQ(rows[1].at(1), QString::fromUtf8("\u00AB--"));
    EXPECT_EQ(rows[3].at(1), QStringLiteral("B_20250101_100000.txt"));
    QSignalSpy open(&page, &StationPage::openProfile);
    emit list->itemDoubleClicked(list->topLevelItem(3), 1);
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.front().at(0).toString().toStdString(), dir / "buoy/B_20250101_100000.txt");
    page.Stop();
}

// Ticks the page until the read under way has ended (the fetch thread and
// the modem work in real time).
void FinishRead(StationPage& page) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (page.Reader().Reading() >= 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        page.Tick();
    }
    ASSERT_LT(page.Reader().Reading(), 0);
}

TEST(StationPage, ALimitCrossedAtAReadSendsTheWarningBySmsAndMail) {
    test::SimProcess station(VX800SIM_PATH, {"station", "--t55", "--http", "0"});
    const auto host = station.Announced("http");
    ASSERT_TRUE(host);
    test::TempDir dir;
    test::SimProcess modem(VX800SIM_PATH, {"gsm", "--pty", "--log", dir / "sms.log"});
    const auto pty = modem.Announced("pty");
    ASSERT_TRUE(pty);
    std::filesystem::create_directories(dir / "mail");
    test::SmtpSink sink(dir / "mail");
    ASSERT_GT(sink.Port(), 0);

    StationTable table(1);
    table[0].S.Name = "Fjord";
    table[0].S.Prefix = "F";
    table[0].S.Host = *host;
    table[0].S.Folder = dir / "fjord/";
    table[0].S.Active = true;
    table[0].S.Interval = kAutoInterval;
    std::string error;
    ASSERT_TRUE(SaveStationFile(dir / "VX800TCPdb.DBS", table, error));
    // The simulated turbidity stays between 1 and 2: above a maximum of 0.5.
    // The mail server's port is wrong at first.
    test::WriteBytes(dir / "user.conf",
                     "[AlertParameters]\nActiveDiffT:int=0\nActiveMaxT:int=1\n"
                     "MaxT:bin=3fe0000000000000\nWarmMinutes:int=2\nDoSendSMS:int=1\n"
                     "DoSendMail:int=1\nSMSport:int=200\nSMSnumber:str=+47 912 34 567\n"
                     "MailServer:str=127.0.0.1\nMailServerPort:int=1\n"
                     "MailFrom:str=alerts@vessel.example\nMailTo:str=duty@shore.example\n");
    PortMap ports;
    ports.Bind(200, *pty);
    VirtualClock clock(SystemClock().Now());
    StationPage page(clock, dir / "VX800TCPdb.DBS", nullptr,
                     {dir / "user.conf", dir / "machine.conf", false}, &ports);
    for (int i = 0; i < 6; ++i) {
        clock.Advance(1000);
        page.Tick();
    }
    FinishRead(page);
    EXPECT_EQ(Rows(page.List()).front().at(5), QStringLiteral("Abs Above"));

    // Five minutes on: the warning is due; the SMS goes, the mail does not.
    clock.Advance(5 * 60 * 1000);
    page.Button(QStringLiteral("btnReadAll"))->click();
    page.Tick();
    FinishRead(page);
    EXPECT_EQ(Rows(page.List()).front().at(5), QStringLiteral("Abs Warn"));
    EXPECT_NE(
        page.AlertError()->text().indexOf(QStringLiteral("Fjord: First warning. mail not sent")),
        -1)
        << page.AlertError()->text().toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "mail/1.eml"));

    // The port put right in the alert settings: after the next read the
    // mail way delivers the warning it owes, as it was raised, and the SMS
    // is not sent again.
    page.Button(QStringLiteral("btnAlerts"))->click();
    ASSERT_NE(page.AlertSetup(), nullptr);
    page.AlertSetup()
        ->findChild<QLineEdit*>(QStringLiteral("edtMailPort"))
        ->setText(QString::number(sink.Port()));
    page.AlertSetup()->accept();
    clock.Advance(5 * 60 * 1000);
    page.Button(QStringLiteral("btnReadAll"))->click();
    page.Tick();
    FinishRead(page);
    EXPECT_TRUE(page.AlertError()->text().isEmpty()) << page.AlertError()->text().toStdString();
    const std::string mail = test::ReadBytes(dir / "mail/1.eml");
    EXPECT_NE(mail.find("Subject: Fjord: First warning."), std::string::npos) << mail;
    EXPECT_NE(mail.find("Alarm: Max T (FTU) limit: 0.50. Meassured maximum: 1."), std::string::npos)
        << mail;
    EXPECT_NE(mail.find("have been exceeding the limit for 5 minutes."), std::string::npos) << mail;
    EXPECT_FALSE(std::filesystem::exists(dir / "mail/2.eml"));
    // One text of more than 160 characters: two concatenated parts to
    // +47 912 34 567 in international format (digits in swapped pairs).
    std::istringstream sms(test::ReadBytes(dir / "sms.log"));
    std::vector<std::string> pdus;
    for (std::string line; std::getline(sms, line);)
        if (!line.empty())
            pdus.push_back(line);
    ASSERT_EQ(pdus.size(), 2u);
    for (const std::string& pdu : pdus)
        EXPECT_EQ(pdu.substr(0, 20), "0041000A917419325476") << pdu;
    page.Stop();
}

}  // namespace
}  // namespace vx
