// The station page on the offscreen platform: the hold-off, a read of a
// simulated station over HTTP shown in the list and the lamp, and the file
// rows of a buoy station.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/stations/StationPage.h"
#include "link/Waiter.h"
#include "support/SimProcess.h"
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
    TTCPlogStnArr table(1);
    table[0].S.Name = "Fjord";
    table[0].S.Prefix = "F";
    table[0].S.Host = *host;
    table[0].S.Folder = dir / "fjord/";
    table[0].S.Active = true;
    table[0].S.Interval = kAutoInterval;
    std::string error;
    ASSERT_TRUE(SaveStationFile(dir / "VX800TCPdb.DBS", table, error));

    VirtualClock clock(SystemClock().Now());
    StationPage page(clock, dir / "VX800TCPdb.DBS", nullptr);
    QSignalSpy notices(&page, &StationPage::notice);
    EXPECT_EQ(Rows(page.List()).front(),
              (QStringList{"", "Fjord", "T55", "Yes", "Never", "NA", "NA"}));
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

TEST(StationPage, ABuoysFilesShowTenAtATime) {
    test::TempDir dir;
    TTCPlogStnArr table(1);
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
    StationPage page(clock, dir / "VX800TCPdb.DBS", nullptr);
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

}  // namespace
}  // namespace vx
